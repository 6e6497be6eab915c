// The printer's words: the status line's states and the retry question, byte for byte.

#include "desk/printertexts.h"

#include <gtest/gtest.h>

#include "core/cp866.h"
#include "print/printerstate.h"

namespace {

TEST(PrinterTexts, TheStatesAndTheirQuestions) {
    EXPECT_EQ(PrinterStateText(kPrinterNotReady), " Неготов"_cp);
    EXPECT_EQ(PrinterStateText(kPrinterReady), "  Готов"_cp);
    EXPECT_EQ(PrinterStateText(kPrinterTimeOut), " Таймаут"_cp);
    EXPECT_EQ(PrinterStateText(kPrinterNoPaper), "Нет бумаги"_cp);
    EXPECT_EQ(PrinterStateText(kPrinterOff), " Выключен"_cp);
    EXPECT_EQ(PrinterStateText(9), " Неготов"_cp);

    EXPECT_EQ(PrinterRetryMessage(kPrinterTimeOut), "Таймуат при печати"_cp);
    EXPECT_EQ(PrinterRetryMessage(kPrinterNoPaper), "Нет бумаги на принтере"_cp);
    EXPECT_EQ(PrinterRetryMessage(kPrinterOff), "Принтер выключен"_cp);
    EXPECT_EQ(PrinterRetryMessage(kPrinterNotReady), "Принтер неготов"_cp);
    EXPECT_EQ(PrinterRetryMessage(kPrinterReady), "Принтер неготов"_cp);

    std::string expected = "\x03~";
    expected += "Нет бумаги на принтере"_cp;
    expected += "~,\r\r\x03";
    expected += "Продолжать ?"_cp;
    EXPECT_EQ(PrinterRetryText(PrinterTrouble{kPrinterNoPaper, {}}), expected);
}

// The destination's problem on a line of its own between the state and the question; a "~" of
// the file's name shown as "-", so that it highlights nothing.
TEST(PrinterTexts, TheProblemStandsOnALineOfItsOwn) {
    const std::string problem = cp866::fromUtf8("/tmp/~a/x.prn: нет такой папки");
    EXPECT_EQ(cp866::toUtf8(PrinterRetryText(PrinterTrouble{kPrinterNotReady, problem})),
              "\x03~Принтер неготов~,\r\x03/tmp/-a/x.prn: нет такой папки\r\r\x03Продолжать ?");
}

}  // namespace
