// The printer's words: the status line's states and the retry question, byte for byte.

#include "desk/printertexts.h"

#include <gtest/gtest.h>

#include "core/cp866.h"
#include "print/printerstate.h"

namespace desk {

namespace {

TEST(PrinterTexts, TheStatesAndTheirQuestions) {
    EXPECT_EQ(PrinterStateText(print::kPrinterNotReady), " Неготов"_cp);
    EXPECT_EQ(PrinterStateText(print::kPrinterReady), "  Готов"_cp);
    EXPECT_EQ(PrinterStateText(print::kPrinterTimeOut), " Таймаут"_cp);
    EXPECT_EQ(PrinterStateText(print::kPrinterNoPaper), "Нет бумаги"_cp);
    EXPECT_EQ(PrinterStateText(print::kPrinterOff), " Выключен"_cp);
    EXPECT_EQ(PrinterStateText(9), " Неготов"_cp);

    EXPECT_EQ(PrinterRetryMessage(print::kPrinterTimeOut), "Таймуат при печати"_cp);
    EXPECT_EQ(PrinterRetryMessage(print::kPrinterNoPaper), "Нет бумаги на принтере"_cp);
    EXPECT_EQ(PrinterRetryMessage(print::kPrinterOff), "Принтер выключен"_cp);
    EXPECT_EQ(PrinterRetryMessage(print::kPrinterNotReady), "Принтер неготов"_cp);
    EXPECT_EQ(PrinterRetryMessage(print::kPrinterReady), "Принтер неготов"_cp);

    std::string expected = "\x03~";
    expected += "Нет бумаги на принтере"_cp;
    expected += "~,\r\r\x03";
    expected += "Продолжать ?"_cp;
    EXPECT_EQ(PrinterRetryText(print::PrinterTrouble{print::kPrinterNoPaper, {}}), expected);
}

// The destination's problem on a line of its own between the state and the question; a "~" of
// the file's name shown as "-", so that it highlights nothing.
TEST(PrinterTexts, TheProblemStandsOnALineOfItsOwn) {
    const std::string problem = core::cp866::FromUtf8("/tmp/~a/x.prn: нет такой папки");
    EXPECT_EQ(core::cp866::ToUtf8(PrinterRetryText(print::PrinterTrouble{print::kPrinterNotReady, problem})),
              "\x03~Принтер неготов~,\r\x03/tmp/-a/x.prn: нет такой папки\r\r\x03Продолжать ?");
}

}  // namespace

}  // namespace desk
