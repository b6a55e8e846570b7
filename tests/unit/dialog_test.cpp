// Messages and questions on the virtual PC.
#include "console/dialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "console/keyboard.h"
#include "console/lineedit.h"
#include "console/screen.h"
#include "support/vpc.h"

namespace vlr {
namespace {

using testing::reset_all;

// Runs the dialog calls on the virtual PC: keys are scripted before each call, and the result is
// read from the screen, the bell count and the keys left over. The globals screen, edit, dialog
// and keyboard carry what a return value cannot, such as whether Esc ended the input.
class DialogTest : public testing::VirtualPcTest {
 protected:
  int bells() { return pc().console.bells(); }
};

TEST_F(DialogTest, MessageBelowAMenuAlarmsWaitsAndStacksRows) {
  gotoxy(0, 3);
  keys().push_text("xy");
  // The wait takes one key, the x. The y stays queued and answers the second message, which is why
  // nothing is pending at the end.
  EXPECT_EQ(message("Disk full", 0), 'x');
  EXPECT_EQ(bells(), 1);
  EXPECT_EQ(row_trimmed(3), "Disk full - hit any key");
  EXPECT_EQ(attr_at(3, 0), role_attribute(kRoleHighlight));
  EXPECT_TRUE(screen.output_below_menu);

  message("Second", kMsgNoAlarm);
  EXPECT_EQ(row_trimmed(4), "Second - hit any key");
  EXPECT_EQ(bells(), 1);
  EXPECT_EQ(keys().pending(), 0u);
  // The cursor fields in screen are brought up to date by this call before they are read. Two
  // messages on rows 3 and 4 leave the cursor on row 5.
  where_cursor();
  EXPECT_EQ(screen.cursor_row, 5);
}

TEST_F(DialogTest, MessageOnTheBottomRowWithoutWaitLeavesTheKey) {
  keys().push_text("k");
  // Without a wait the result is 0 and the k stays queued for the next reader.
  EXPECT_EQ(message("Status", kMsgBottomRow | kMsgNoAlarm | kMsgNoWait), 0);
  EXPECT_EQ(row_trimmed(24), "Status");
  EXPECT_EQ(bells(), 0);
  EXPECT_EQ(keys().pending(), 1u);
}

TEST_F(DialogTest, MessageOnTheBottomRowReturnsTheKeyWithoutALineBreak) {
  keys().push_code(kHome);
  EXPECT_EQ(message("Bottom", kMsgBottomRow | kMsgNoAlarm), kHome);
  EXPECT_EQ(row_trimmed(24), "Bottom - hit any key");
  where_cursor();
  // A line break on row 24, the last row of a 25-row screen, would scroll the page, so the cursor
  // must still be on it.
  EXPECT_EQ(screen.cursor_row, 24);
  EXPECT_GT(screen.cursor_col, 0);
}

TEST_F(DialogTest, MessageInPlaceWritesAtTheCursorAndClearsTheRest) {
  gotoxy(0, 6);
  put_str("0123456789ABCDEFGHIJ", kToScreen);
  gotoxy(5, 6);
  // The text covers columns 5 and 6 of a 20-character row. Everything from column 7 on must go, or
  // the old "789ABC..." would follow it.
  message("ok", kMsgInPlace | kMsgNoAlarm | kMsgNoWait);
  EXPECT_EQ(row_trimmed(6), "01234ok");
}

TEST_F(DialogTest, EveryRowOfAMessageHoldsItAlone) {
  set_display(kMethodCga);
  for (int row : {4, 5}) {
    gotoxy(0, row);
    // This text is longer than either line of the message, so anything the message failed to clear
    // would show up in the comparison.
    put_str("Enter/edit output configuration file name or ESC to abort:", kToScreen);
  }
  gotoxy(0, 4);
  message("Size limits cannot be changed.\nErase data? ", kMsgInPlace | kMsgNoAlarm | kMsgNoWait);
  EXPECT_EQ(row_trimmed(4), "Size limits cannot be changed.");
  EXPECT_EQ(row_trimmed(5), "Erase data?");
}

TEST_F(DialogTest, CtrlCAtHitAnyKeyRaisesTheInterruptRequest) {
  keys().push_code(kCtrlC);
  message("Stop", kMsgNoAlarm);
  // The wait itself just ends; the flag is left for other code to act on.
  EXPECT_EQ(keyboard.interrupt_request, 1);
}

TEST_F(DialogTest, NextMessageLineStartsBelowAHalfWrittenRow) {
  gotoxy(0, 2);
  put_str("text", kToScreen);
  // Row 2 already holds text, so both the cursor and message_row move to row 3.
  next_message_line();
  where_cursor();
  EXPECT_EQ(screen.cursor_row, 3);
  EXPECT_EQ(screen.message_row, 3);
}

TEST_F(DialogTest, MessagesAtTheBottomScrollAndStayOnTheLastRow) {
  set_display(kMethodCga);
  gotoxy(0, 24);
  put_str("last", kToScreen);
  // Row 24 is taken, so the screen scrolls by one: "last" moves up to row 23 and the message gets
  // the bottom row.
  message("one", kMsgNoAlarm | kMsgNoWait);
  EXPECT_EQ(row_trimmed(23), "last");
  EXPECT_EQ(row_trimmed(24), "one");
}

TEST_F(DialogTest, GetnameReturnsTheTypedTextUpperCased) {
  gotoxy(0, 4);
  keys().push_text("abc\r");
  // The nonzero second argument asks for upper case; the next test passes 0 and its letters stay
  // small.
  OwnedText name = getname(8, 1, nullptr);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name.get(), "ABC");
  EXPECT_TRUE(screen.output_below_menu);
}

TEST_F(DialogTest, GetnameCutsTheDefaultAndKeepsItOnEnter) {
  gotoxy(0, 4);
  keys().push_text("\r");
  OwnedText name = getname(4, 0, "abcdefg");
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name.get(), "abcd");
  EXPECT_EQ(row_trimmed(4), "abcd");
}

TEST_F(DialogTest, GetnameOfAnEmptyAnswerIsNone) {
  // One letter typed and rubbed out makes an empty answer. It gives nullptr just as Esc does, and
  // only edit.escape tells the two apart.
  keys().push_text("x");
  keys().push_code(kBackspace);
  keys().push_code(kEnter);
  EXPECT_EQ(getname(8, 0, nullptr), nullptr);
  EXPECT_FALSE(edit.escape);
}

TEST_F(DialogTest, GetnameEscNearTheRowEndAbortsOnTheNextRow) {
  // From column 70 an 80-column row has 10 cells left, too few for the 23 characters of the abort
  // text, so it goes to the next row. From column 10, in the next test, it fits.
  gotoxy(70, 10);
  keys().push_code(kEsc);
  EXPECT_EQ(getname(8, 1, "DEFAULT"), nullptr);
  EXPECT_TRUE(edit.escape);
  EXPECT_EQ(row_trimmed(11), "*** Command aborted ***");
}

TEST_F(DialogTest, GetnameEscWithRoomLeftAbortsOnTheSameRow) {
  gotoxy(10, 10);
  keys().push_code(kEsc);
  EXPECT_EQ(getname(8, 0, nullptr), nullptr);
  EXPECT_EQ(row_trimmed(10), "          *** Command aborted ***");
}

// One typed line and what get_number makes of it when the default is 10.
struct NumberCase {
  const char* typed;
  long result;
  int error;
  int bells;
};

TEST_F(DialogTest, GetNumberReadsALeadingNumber) {
  // Text after the digits is ignored, so "12abc" gives 12. Without any digit the default comes
  // back with the error flag and a bell, but a bare Enter takes the default silently. A number too
  // large is cut to 2147483647 and is no error.
  const NumberCase cases[] = {
      {"12abc\r", 12, 0, 0},
      {"abc\r", 10, 1, 1},
      {"\r", 10, 0, 0},
      {"  -7\r", -7, 0, 0},
      {"+42\r", 42, 0, 0},
      {"-\r", 10, 1, 1},
      {"99999999999\r", 2147483647L, 0, 0},
  };
  for (const NumberCase& c : cases) {
    // The bell count and the flags carry over between calls, so each case starts from a reset
    // machine.
    reset_all();
    keys().push_text(c.typed);
    EXPECT_EQ(get_number(10, 12), c.result) << c.typed;
    EXPECT_EQ(dialog.number_error, c.error != 0) << c.typed;
    EXPECT_EQ(bells(), c.bells) << c.typed;
  }
}

TEST_F(DialogTest, GetNumberEscReturnsTheDefaultAndLeavesTheEscapeFlag) {
  // Set beforehand to show that the call clears it even when Esc ends the input.
  dialog.number_error = true;
  keys().push_code(kEsc);
  EXPECT_EQ(get_number(33, 5), 33);
  EXPECT_TRUE(edit.escape);
  EXPECT_FALSE(dialog.number_error);
}

TEST_F(DialogTest, GetNumberLimitsTheTextToTheWidth) {
  keys().push_text("123456\r");
  EXPECT_EQ(get_number(0, 3), 123);
  // 4, 5 and 6 do not fit in the three cells, and each of them rings once.
  EXPECT_EQ(bells(), 3);
}

TEST_F(DialogTest, GetAnswerShowsTheDefaultAndControlKeys) {
  gotoxy(0, 8);
  keys().push_code(kEnter);
  // Every answer ends its row, so the four calls use rows 8 to 11 and the cursor finishes on row
  // 12.
  EXPECT_EQ(get_answer('Q'), 'Q');
  EXPECT_EQ(row_trimmed(8), "Q");

  keys().push_code(kCtrlA);
  EXPECT_EQ(get_answer(0xFF), 1);
  EXPECT_EQ(row_trimmed(9), "^A");

  keys().push_text("x");
  EXPECT_EQ(get_answer('Q'), 'X');
  EXPECT_EQ(row_trimmed(10), "X");

  keys().push_code(kEsc);
  EXPECT_EQ(get_answer(0xFF), kEsc);
  EXPECT_EQ(row_trimmed(11), "");
  where_cursor();
  EXPECT_EQ(screen.cursor_row, 12);
}

// asked_again tells whether the "Y or N answer required" prompt has to appear on the way to the
// result.
struct YesNoCase {
  YesNoDefault default_answer;
  const char* typed;
  bool result;
  bool asked_again;
};

TEST_F(DialogTest, YesNoNeedsAYOrNAnswer) {
  // Enter counts as an answer only when there is a default. Other keys are refused even with one:
  // in the last case x and Esc both fail, and the Y then overrides the default of no.
  const YesNoCase cases[] = {
      {YesNoDefault::yes, "\r", true, false},   {YesNoDefault::no, "\r", false, false},
      {YesNoDefault::none, "y", true, false},   {YesNoDefault::none, "n", false, false},
      {YesNoDefault::yes, "n", false, false},   {YesNoDefault::none, "\ry", true, true},
      {YesNoDefault::no, "x\x1bY", true, true},
  };
  for (const YesNoCase& c : cases) {
    reset_all();
    keys().push_text(c.typed);
    EXPECT_EQ(yes_no(c.default_answer), c.result) << c.typed;
    EXPECT_EQ(shown("Y or N answer required: "), c.asked_again) << c.typed;
    // No call may read past its script, which would mean that it wanted more keys than the case
    // provides.
    EXPECT_EQ(keys().exhausted(), 0);
  }
}

TEST_F(DialogTest, YesNoShowsTheDefaultAnswer) {
  gotoxy(20, 3);
  keys().push_text("\r");
  yes_no(YesNoDefault::yes);
  EXPECT_EQ(char_at(3, 20), 'Y');
}

TEST_F(DialogTest, ReadyPrinterWaitsWithoutAlarmAndClearsItsRow) {
  keys().push_text(" ");
  ready_printer();
  EXPECT_EQ(keys().pending(), 0u);
  EXPECT_EQ(bells(), 0);
  EXPECT_EQ(row_trimmed(24), "");
}

TEST_F(DialogTest, WaitForMenuShowsItsPromptAndReturnsTheKey) {
  keys().push_code(kPgDn);
  EXPECT_EQ(wait_for_menu(), kPgDn);
  EXPECT_EQ(row_trimmed(24), "Hit any key to return to menu...");
  EXPECT_EQ(bells(), 0);
}

TEST_F(DialogTest, WhatDropsTypedAheadAndWaitingKeysBeforeItsMessage) {
  // The two calls fill different queues, the program's own type-ahead and the console's. Both must
  // be emptied, or get_key below would return an old letter instead of z.
  push_key('a');
  keys().push_text("bcd");
  what(kMsgNoAlarm | kMsgNoWait);
  EXPECT_EQ(keys().pending(), 0u);
  EXPECT_TRUE(shown("What?"));
  keys().push_text("z");
  EXPECT_EQ(get_key(), 'z');
}

TEST_F(DialogTest, WhatWaitsForAKeyTypedAfterIt) {
  keys().push_text("bcd");
  what(0);
  // Every waiting key was dropped, so the wait found the script empty.
  EXPECT_EQ(keys().exhausted(), 1);
  EXPECT_EQ(bells(), 1);
}

}  // namespace
}  // namespace vlr
