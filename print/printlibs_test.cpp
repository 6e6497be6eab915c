// The printing libraries' seam on the side of the CUPS queue: the queue taken from the module,
// or, when the module cannot be loaded, a destination that prints nothing and whose retry
// question says why.
#include "print/printlibs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cp866.h"
#include "print/cupsdestination.h"
#include "print/printer.h"
#include "print/printerstate.h"

namespace print {

namespace {

// This program links the CUPS queue in (its tests look into it): the queue comes from here.
const PrintLibsEntry kLinkedQueue = [] {
    PrintLibsEntry e;
    e.openCupsQueue = CupsDestination::Open;
    return e;
}();
[[maybe_unused]] const bool kQueueLinkedIn = (UsePrintLibsLinkedIn(&kLinkedQueue), true);

TEST(PrintLibs, WithoutTheModuleAQueuePrintsNothingAndTheQuestionSaysWhy) {
    ScopedPrintLibsModule missing("/nonexistent/desk-printlibs.so");
    for (const char* printer : {static_cast<const char*>(nullptr), "laser", "laser/draft", "pdf:out"}) {
        auto destination = OpenPrintDestination(
            printer, [](std::string_view, std::string_view, std::string&, std::string&) { return true; });
        ASSERT_NE(destination, nullptr);
        std::vector<PrinterTrouble> questions;
        Printer p(std::move(destination), [&](const PrinterTrouble& trouble) {
            questions.push_back(trouble);
            return false;
        });
        EXPECT_EQ(p.PrinterState(), kPrinterOff);
        EXPECT_FALSE(p.PrintChar('x'));
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0], (PrinterTrouble{kPrinterOff, PrintLibsProblem()}));
        EXPECT_NE(questions[0].problem.find("не загружены библиотеки печати"_cp), std::string::npos)
            << core::cp866::ToUtf8(questions[0].problem);
        EXPECT_NE(questions[0].problem.find("desk-printlibs.so"), std::string::npos);
        p.EndCopy();
    }
    // A PDF file needs the renderer's libraries too; files and devices need none.
    const PdfRenderer renderer = [](std::string_view, std::string_view, std::string&, std::string&) { return true; };
    EXPECT_EQ(OpenPrintDestination("out.pdf", renderer)->Problem(), PrintLibsProblem());
    EXPECT_EQ(OpenPrintDestination("./out.prn", renderer)->Problem(), "");
}

#ifdef DESK_PRINTLIBS_BUILT
TEST(PrintLibs, TheBuiltModuleGivesTheQueue) {
    ScopedPrintLibsModule built(DESK_PRINTLIBS_BUILT);
    ASSERT_NE(PrintLibs(), nullptr) << core::cp866::ToUtf8(PrintLibsProblem());
    EXPECT_EQ(PrintLibsProblem(), "");
    EXPECT_NE(PrintLibs(), &kLinkedQueue);
    ASSERT_NE(PrintLibs()->renderPdf, nullptr);
    auto queue = OpenPrintDestination("desk-no-such-queue", {});
    EXPECT_EQ(queue->Problem(), "");
}
#endif

}  // namespace

}  // namespace print
