// The line editor on the virtual PC: scripted keys in, the edited text, the
// returned key and the page's cells out.
#include "console/lineedit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/settings.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "support/vpc.h"

namespace vlr {
namespace {

using testing::reset_all;

// Runs edit_line against scripted keys and checks four results: the edited buffer, the returned
// key, the cells on the page and the bell count. The fixture's edit() queues the key codes, calls
// edit_line on a junk-filled buffer and hands back key and text, while field_shown() reads the
// same field from the page. Table tests reset the machine for each case and then queue that case's
// keys ahead of the ones edit() appends. Insert mode and the escape flag live in the global
// vlr::edit, so consecutive edits within a test can see each other's state.
constexpr int kCol = 10;
constexpr int kRow = 5;
constexpr std::uint16_t kAltA = 0x1E00;
constexpr std::uint16_t kAltZ = 0x2C00;

struct EditResult {
  std::uint16_t key;
  std::string text;
};

class LineEditTest : public testing::VirtualPcTest {
 protected:
  // Edits `initial` at (kCol, kRow) with the keys given as key codes. The
  // buffer behind the terminator holds junk, as a caller's buffer may.
  EditResult edit(const char* initial, int width, std::uint16_t options, std::initializer_list<std::uint16_t> codes) {
    // The codes go behind whatever is already queued, so a test can push its moves first and pass
    // only the closing keys here.
    for (std::uint16_t code : codes) keys().push_code(code);
    // One byte beyond the width holds the terminator. `initial` must therefore be no longer than
    // `width`, or the copy below would overrun the buffer.
    std::vector<char> buffer(static_cast<std::size_t>(width) + 1, 'Q');
    std::memcpy(buffer.data(), initial, std::strlen(initial) + 1);
    const std::uint16_t key = edit_line(width, kCol, kRow, buffer.data(), options);
    EXPECT_EQ(keys().exhausted(), 0) << "the edit wanted more keys than scripted";
    return {key, std::string(buffer.data())};
  }

  // What the field's row shows from the field's first column on.
  std::string field_shown() const {
    // Trailing blanks are cut, so a text ending in spaces looks the same as a shorter one, while
    // leftovers of an old value still show.
    std::string shown = row_text(kRow).substr(kCol);
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    return shown;
  }
  int bells() { return pc().console.bells(); }
};

// The cursor position after a sequence of movements, shown by typing a
// marker there in overwrite mode.
struct MoveCase {
  const char* text;
  std::vector<std::uint16_t> moves;
  const char* marked;
};

// The marker replaces the character under the cursor or extends the text at its end. Ctrl-Right
// stops after a separator and Ctrl-Left on it: in "abc def" the first goes from 0 to 4 and marks
// the 'd', the second goes from 7 to 3 and marks the space.
TEST_F(LineEditTest, MovementKeysPlaceTheCursor) {
  const MoveCase cases[] = {
      {"abc def", {kEnd, kCtrlLeft}, "abc#def"},
      {"abc def", {kEnd, kCtrlLeft, kCtrlLeft}, "#bc def"},
      {"abc def", {kCtrlRight}, "abc #ef"},
      {"abc def", {kCtrlRight, kCtrlRight}, "abc def#"},
      {"a.b", {kCtrlRight}, "a.#"},
      {"ab, cd", {kCtrlRight}, "ab,#cd"},
      {"ab, cd", {kEnd, kCtrlLeft}, "ab,#cd"},
      {"ab, cd", {kEnd, kCtrlLeft, kCtrlLeft}, "#b, cd"},
      {"C:\\WORK\\X.DIR", {kEnd, kCtrlLeft, kCtrlLeft}, "C:\\WORK#X.DIR"},
      {"x;y-z/w", {kCtrlRight, kCtrlRight, kCtrlRight}, "x;y-z/#"},
      {"abc", {kLeft}, "#bc"},
      {"abc", {kEnd, kRight}, "abc#"},
      {"abc", {kRight, kRight, kHome}, "#bc"},
      {"abc", {kEnd, kLeft}, "ab#"},
      {"abc", {kCtrlLeft}, "#bc"},
  };
  for (const MoveCase& c : cases) {
    reset_all();
    for (std::uint16_t code : c.moves) keys().push_code(code);
    const EditResult r = edit(c.text, 20, 0, {'#', kEnter});
    EXPECT_EQ(r.text, c.marked) << "moves over \"" << c.text << "\"";
    EXPECT_EQ(r.key, kEnter);
  }
}

// With the cursor on 'A' and all five places taken, inserting 'X' pushes the 'E' out instead of
// sounding the alarm. The fixture's own edit() hides the global of that name, hence the qualified
// vlr::edit.
TEST_F(LineEditTest, InsertModeShiftsAndDropsTheLastCharacterOfAFullText) {
  EditResult r = edit("ABCDE", 5, 0, {kIns, 'X', kEsc});
  EXPECT_EQ(r.text, "XABCD");
  EXPECT_EQ(field_shown(), "XABCD");
  EXPECT_TRUE(vlr::edit.insert_mode);

  // The mode lasts into the next edit; the junk behind the terminator of a
  // short text never enters it.
  clear_rows(kRow, kRow);
  // No kIns here, as a second one would switch the mode off again. A 'Q' in the result would mean
  // that the shift had pulled in bytes from behind the terminator.
  r = edit("ABC", 5, 0, {kRight, 'X', kEsc});
  EXPECT_EQ(r.text, "AXBC");
  EXPECT_EQ(field_shown(), "AXBC");
}

TEST_F(LineEditTest, InsToggleShowsTheIndicatorInTheStatusRole) {
  for (int method : {kMethodDos, kMethodMda, kMethodCga}) {
    reset_all();
    set_display(method);
    // Read after set_display, since the expected attribute is that of the display method just
    // chosen.
    const std::uint8_t status = role_attribute(kRoleStatus);
    edit("", 10, 0, {kIns, 'a', kEsc});
    EXPECT_EQ(row_text(24).substr(67, 12), " INSERT  ON ") << "method " << method;
    for (int col = 67; col < 79; ++col) EXPECT_EQ(attr_at(24, col), status) << "method " << method;
    // The typed character after the indicator is back in the normal role.
    EXPECT_EQ(char_at(kRow, kCol), 'a');
    EXPECT_EQ(attr_at(kRow, kCol), role_attribute(kRoleNormal)) << "method " << method;

    // Relies on insert mode still being on from the edit above: there is no reset between them, so
    // this kIns switches it off.
    edit("", 10, 0, {kIns, kEsc});
    EXPECT_EQ(row_text(24).substr(67, 12), " INSERT OFF ");
    EXPECT_FALSE(vlr::edit.insert_mode);
  }
}

TEST_F(LineEditTest, OverwriteReplacesAndExtendsAtTheEnd) {
  EXPECT_EQ(edit("ABC", 5, 0, {kEnd, 'D', kEsc}).text, "ABCD");
  clear_rows(kRow, kRow);
  EXPECT_EQ(edit("ABC", 5, 0, {kRight, 'x', kEsc}).text, "AxC");
  EXPECT_EQ(field_shown(), "AxC");
}

// At the end of a full text there is nothing behind the cursor to push out, so insert mode refuses
// the key just as overwrite mode does.
TEST_F(LineEditTest, TypingAtTheWidthSoundsTheAlarmAndChangesNothing) {
  for (int insert : {0, 1}) {
    reset_all();
    vlr::edit.insert_mode = insert != 0;
    const EditResult r = edit("ABCDE", 5, 0, {kEnd, 'Z', kEsc});
    EXPECT_EQ(r.text, "ABCDE");
    EXPECT_EQ(bells(), 1);
    EXPECT_EQ(field_shown(), "ABCDE");
  }
}

TEST_F(LineEditTest, MacroIsAppendedUpToTheWidth) {
  std::strcpy(settings.macros[0], "12345678");
  // The macro makes "abc123" with the cursor at 6. kLeft moves it to 5, and '#' overwrites the
  // '3'.
  const EditResult r = edit("abc", 6, kEditMacros, {kAltA, kLeft, '#', kEsc});
  // Three of the eight characters fit; the cursor went to the end.
  EXPECT_EQ(r.text, "abc12#");
  EXPECT_EQ(field_shown(), "abc12#");
}

TEST_F(LineEditTest, MacroIsUpperCasedWithTheUpperCaseOption) {
  std::strcpy(settings.macros[25], "dir\\*.x");
  EXPECT_EQ(edit("a:", 20, kEditMacros | kEditUpper, {kAltZ, 'b', kEsc}).text, "a:DIR\\*.XB");
}

TEST_F(LineEditTest, AltLetterWithoutTheMacroOptionIsAnUnhandledKey) {
  std::strcpy(settings.macros[0], "macro");
  EditResult r = edit("x", 10, 0, {kAltA});
  EXPECT_EQ(r.key, kAltA);
  EXPECT_EQ(r.text, "x");

  // With the alarm option each of the three unhandled keys rings once and the edit goes on to
  // Enter. The count of 3 also shows that the first edit, which returned kAltA, rang no bell.
  r = edit("x", 10, kEditAlarmUnhandled, {kAltA, kF1, kCtrlA, kEnter});
  EXPECT_EQ(r.key, kEnter);
  EXPECT_EQ(r.text, "x");
  EXPECT_EQ(bells(), 3);
}

// kCtrlR ends the edit even with the alarm option set, unlike kCtrlA, and none of the four edits
// rings.
TEST_F(LineEditTest, UnhandledKeysEndTheEditWithoutTheAlarmOption) {
  EXPECT_EQ(edit("x", 10, 0, {kF1}).key, kF1);
  EXPECT_EQ(edit("x", 10, 0, {kCtrlA}).key, kCtrlA);
  EXPECT_EQ(edit("x", 10, 0, {kCtrlR}).key, kCtrlR);
  EXPECT_EQ(edit("x", 10, kEditAlarmUnhandled, {kCtrlR}).key, kCtrlR);
  EXPECT_EQ(bells(), 0);
}

// `codes` holds the whole key sequence; its last key is the one expected to leave the field.
struct ExitCase {
  const char* text;
  std::vector<std::uint16_t> codes;
  std::uint16_t returned;
};

// A movement key is returned only when it cannot move any further: in "ab" two kRight reach the
// end and the third comes back. kUp and kDown leave from any position tried here, and in an empty
// text the first kRight already does.
TEST_F(LineEditTest, EdgeExitsReturnMovementKeysAtTheEdges) {
  const ExitCase cases[] = {
      {"ab", {kRight, kRight, kRight}, kRight},
      {"ab", {kEnd, kCtrlRight}, kCtrlRight},
      {"ab", {kEnd, kEnd}, kEnd},
      {"ab", {kLeft}, kLeft},
      {"ab", {kRight, kLeft, kLeft}, kLeft},
      {"ab", {kHome}, kHome},
      {"ab", {kCtrlLeft}, kCtrlLeft},
      {"ab", {kRight, kUp}, kUp},
      {"ab", {kDown}, kDown},
      {"", {kRight}, kRight},
  };
  for (const ExitCase& c : cases) {
    reset_all();
    for (std::uint16_t code : c.codes) keys().push_code(code);
    const EditResult r = edit(c.text, 10, kEditEdgeExits, {});
    EXPECT_EQ(r.key, c.returned) << "after " << c.codes.size() << " keys";
    // An empty queue proves that the last key ended the edit and not an earlier equal one, which
    // the returned key alone could not tell.
    EXPECT_EQ(keys().pending(), 0u);
  }
}

// The third kRight runs against the end of the text without a sound, so both bells belong to kUp
// and kDown.
TEST_F(LineEditTest, UpAndDownSoundTheAlarmWithoutEdgeExits) {
  const EditResult r = edit("ab", 10, 0, {kUp, kDown, kRight, kRight, kRight, kEnter});
  EXPECT_EQ(r.key, kEnter);
  EXPECT_EQ(bells(), 2);
}

TEST_F(LineEditTest, EscKeepsTheTextAndSetsTheEscapeFlag) {
  EditResult r = edit("old", 10, 0, {kEnd, 'x', kEsc});
  EXPECT_EQ(r.key, kEsc);
  EXPECT_EQ(r.text, "oldx");
  EXPECT_TRUE(vlr::edit.escape);

  // The next edit starts with the flag cleared.
  r = edit("", 10, 0, {'y', kLineFeed});
  // A line feed ends the edit too and is reported as kEnter.
  EXPECT_EQ(r.key, kEnter);
  EXPECT_FALSE(vlr::edit.escape);
}

TEST_F(LineEditTest, EnterMovesTheCursorToTheNextRow) {
  edit("abc", 10, 0, {kEnter});
  where_cursor();
  EXPECT_EQ(screen.cursor_row, kRow + 1);
  EXPECT_EQ(screen.cursor_col, 0);
}

// With column -1 the row argument is ignored as well: the 0 passed here must leave row 0 empty.
TEST_F(LineEditTest, NegativeColumnStartsTheFieldAtTheCursor) {
  gotoxy(30, 7);
  keys().push_code(kEnter);
  char text[11] = "xy";
  edit_line(10, -1, 0, text, 0);
  EXPECT_EQ(row_trimmed(7).substr(30), "xy");
  EXPECT_EQ(row_trimmed(0), "");
}

// The old value is only on the screen, the buffer being empty. With the option the first key
// clears all eight cells; without it only the first cell changes.
TEST_F(LineEditTest, FirstKeyBlanksAnOldValueOnlyWithTheOption) {
  gotoxy(kCol, kRow);
  put_str("OLDVALUE", kToScreen);
  edit("", 8, kEditBlankFirst, {'7', kEnter});
  EXPECT_EQ(field_shown(), "7");

  gotoxy(kCol, kRow);
  put_str("OLDVALUE", kToScreen);
  edit("", 8, 0, {'7', kEnter});
  EXPECT_EQ(field_shown(), "7LDVALUE");
}

// A non-empty default switches the blanking off. "ab" is drawn over "OL", 'c' lands on the 'D',
// and the rest of the old value stays.
TEST_F(LineEditTest, BlankOnFirstKeyLeavesAShownDefaultAlone) {
  gotoxy(kCol, kRow);
  put_str("OLDVALUE", kToScreen);
  edit("ab", 8, kEditBlankFirst, {kEnd, 'c', kEnter});
  EXPECT_EQ(field_shown(), "abcVALUE");
}

struct DeleteCase {
  std::vector<std::uint16_t> codes;
  const char* text;
};

// kDel at the end and kBackspace at the start do nothing. In the last case kCtrlEnd leaves "ab",
// 'X' makes it "abX", and kHome with kDel removes the 'a'.
TEST_F(LineEditTest, DeletionKeysRemoveTextAndClearTheScreen) {
  const DeleteCase cases[] = {
      {{kRight, kRight, kDel}, "abdef"},
      {{kEnd, kDel}, "abcdef"},
      {{kEnd, kBackspace}, "abcde"},
      {{kRight, kBackspace}, "bcdef"},
      {{kBackspace}, "abcdef"},
      {{kRight, kRight, kCtrlEnd}, "ab"},
      {{kCtrlEnd}, ""},
      {{kRight, kRight, kCtrlEnd, 'X', kHome, kDel}, "bX"},
  };
  for (const DeleteCase& c : cases) {
    reset_all();
    for (std::uint16_t code : c.codes) keys().push_code(code);
    const EditResult r = edit("abcdef", 10, 0, {kEsc});
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(field_shown(), c.text) << "the screen shows the edited text and nothing more";
  }
}

// The byte 0x84 must pass through unchanged, as only the letters a to z are folded here.
TEST_F(LineEditTest, UpperCaseOptionAppliesToTypedLetters) {
  EXPECT_EQ(edit("", 10, kEditUpper, {'a', 'z', '1', 0x84, kEsc}).text, "AZ1\x84");
}

// Calls edit_line directly because edit() would copy nine bytes into a buffer of five.
TEST_F(LineEditTest, ADefaultLongerThanTheWidthIsCut) {
  keys().push_code(kEnter);
  char text[] = "ABCDEFGH";
  edit_line(4, kCol, kRow, text, 0);
  EXPECT_STREQ(text, "ABCD");
  EXPECT_EQ(field_shown(), "ABCD");
}

}  // namespace
}  // namespace vlr
