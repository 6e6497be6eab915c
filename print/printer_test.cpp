#include "print/printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cp866.h"
#include "print/printerstate.h"

namespace print {

namespace {

// A printer that refuses a given number of bytes, or takes a byte and then reports an error for
// a given number of status reads.
class FakeDestination : public PrintDestination {
public:
    std::string sent;
    int refuse = 0;          // bytes still to refuse
    int errorAfterSend = 0;  // status reads still to answer with an error after a byte went out
    uint8_t errorState = kPrinterNoPaper;
    int puts = 0;

    bool Put(uint8_t byte) override {
        ++puts;
        if (refuse > 0) {
            --refuse;
            refused_ = true;
            return false;
        }
        refused_ = false;
        sent.push_back(static_cast<char>(byte));
        return true;
    }
    uint8_t Status() override {
        if (refused_) return StatusOfState(errorState);
        if (errorAfterSend > 0) {
            --errorAfterSend;
            return StatusOfState(errorState);
        }
        return StatusOfState(kPrinterReady);
    }

private:
    bool refused_ = false;
};

struct PrinterWithFake : ::testing::Test {
    FakeDestination* fake = nullptr;
    std::vector<PrinterTrouble> questions;
    bool answer = true;
    std::unique_ptr<Printer> printer;

    void SetUp() override {
        auto d = std::make_unique<FakeDestination>();
        fake = d.get();
        printer = std::make_unique<Printer>(std::move(d), [this](const PrinterTrouble& trouble) {
            questions.push_back(trouble);
            return answer;
        });
    }
};

TEST_F(PrinterWithFake, EmptyStringSendsNothingAndSucceeds) {
    EXPECT_TRUE(printer->PrintStr(""));
    EXPECT_EQ(fake->puts, 0);
    EXPECT_TRUE(questions.empty());
}

TEST_F(PrinterWithFake, EveryByteGoesOutInOrder) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_TRUE(printer->PrintStr(all));
    EXPECT_EQ(fake->sent, all);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(printer->PrinterState(), kPrinterReady);
}

TEST_F(PrinterWithFake, EachYesSendsTheRefusedByteAgainWithoutLimit) {
    ASSERT_TRUE(printer->PrintChar('a'));
    fake->refuse = 1000;
    EXPECT_TRUE(printer->PrintStr("bc"));
    EXPECT_EQ(fake->sent, "abc");
    EXPECT_EQ(fake->puts, 1 + 1001 + 1);
    ASSERT_EQ(questions.size(), 1000u);
    EXPECT_EQ(questions.front(), (PrinterTrouble{kPrinterNoPaper, {}}));
}

TEST_F(PrinterWithFake, NoStopsTheStringAtTheFailedByte) {
    fake->errorState = kPrinterOff;
    ASSERT_TRUE(printer->PrintChar('a'));
    fake->refuse = 1;
    answer = false;
    EXPECT_FALSE(printer->PrintStr("bcd"));
    EXPECT_EQ(fake->sent, "a");
    EXPECT_EQ(fake->puts, 2);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], (PrinterTrouble{kPrinterOff, {}}));
}

TEST_F(PrinterWithFake, AByteTakenBeforeTheErrorIsNotSentTwice) {
    fake->errorState = kPrinterTimeOut;
    ASSERT_TRUE(printer->PrintChar('a'));
    fake->errorAfterSend = 3;  // one for the check, two read again by the questions
    EXPECT_TRUE(printer->PrintStr("bc"));
    EXPECT_EQ(fake->sent, "abc");
    ASSERT_FALSE(questions.empty());
    EXPECT_EQ(questions[0], (PrinterTrouble{kPrinterTimeOut, {}}));
}

TEST(Printer, WithoutAQuestionTheAnswerIsNo) {
    auto d = std::make_unique<FakeDestination>();
    d->refuse = 1;
    Printer printer(std::move(d));
    EXPECT_FALSE(printer.PrintChar('x'));
    EXPECT_FALSE(printer.AskPrinterRetry());
}

TEST(Printer, NoDestinationIsSwitchedOff) {
    std::vector<PrinterTrouble> questions;
    Printer printer(nullptr, [&](const PrinterTrouble& trouble) {
        questions.push_back(trouble);
        return questions.size() < 3;
    });
    EXPECT_EQ(printer.PrinterState(), kPrinterOff);
    EXPECT_FALSE(printer.PrintStr("x"));
    ASSERT_EQ(questions.size(), 3u);
    EXPECT_EQ(questions[0], (PrinterTrouble{kPrinterOff, {}}));
}

}  // namespace

}  // namespace print
