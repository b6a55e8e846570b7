// The keyboard macros: their table, the editor (answers, Esc, the save
// question) and a macro typed with Alt+letter once it is defined.
#include "config/macros.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/settings.h"
#include "config/configfile.h"
#include "config/menus.h"
#include "console/dialog.h"
#include "console/keyboard.h"
#include "console/lineedit.h"
#include "console/menu.h"
#include "console/screen.h"
#include "support/scratch_dir.h"
#include "support/snooping_keys.h"
#include "support/vpc.h"

namespace vlr {
namespace {

// Alt+letter as the key reader delivers it: the letter key's scan code.
std::uint16_t alt(char letter) {
  // The index in this string plus 0x10 is the scan code, and the dashes stand for the codes
  // between the letter rows. A is at index 14, giving 0x1E, and the result is 0x1E00 with a zero
  // low byte. The letter must be an upper-case one, because strchr returns null for a character
  // that is not in the string.
  static constexpr char kRows[] = "QWERTYUIOP----ASDFGHJKL-----ZXCVBNM";
  return static_cast<std::uint16_t>((0x10 + (std::strchr(kRows, letter) - kRows)) << 8);
}

// The argument of `macros` picks the job: 0 empties the table, 1 runs the editor and 2 only draws
// the table. An editor script must supply a key that is no macro key to end it, and then a Y or N
// if a macro was changed.
class MacrosTest : public testing::VirtualPcTest {
 protected:
  void SetUp() override {
    VirtualPcTest::SetUp();
    // With the other drives unmapped and this one mapped to the scratch directory, the
    // configuration files the tests write land in `dir_`, where they can be read back.
    pc().dos.unmap_all();
    pc().dos.map_drive(2, dir_.path());
  }

  void press(std::uint16_t code) { keys().push_code(code); }
  void type(const std::string& text) { keys().push_text(text); }

  testing::ScratchDir dir_;
};

TEST_F(MacrosTest, TableShowsThreeColumnsOfNineRowsWithIBesideR) {
  for (int m = 0; m < kMacroCount; ++m) {
    // Each macro is filled to its full length, leaving one byte for the terminator, with a letter
    // of its own, so a text in the wrong place or running into the next column is noticed.
    std::string text(kMacroSize - 1, static_cast<char>('a' + m));
    std::strcpy(settings.macros[m], text.c_str());
  }
  macros(2);

  struct Place {
    char letter;
    int row, col;
  };
  const Place places[] = {{'A', 14, 4},  {'H', 21, 4},  {'I', 22, 4}, {'J', 14, 30},
                          {'R', 22, 30}, {'S', 14, 56}, {'Z', 21, 56}};
  for (const Place& p : places) {
    SCOPED_TRACE(p.letter);
    const int m = p.letter - 'A';
    EXPECT_EQ(row_text(p.row).substr(static_cast<std::size_t>(p.col - 4), 4), std::string(" ") + p.letter + ": ");
    EXPECT_EQ(row_text(p.row).substr(static_cast<std::size_t>(p.col), 22), settings.macros[m]);
  }
  // The ninth row holds only I and R; nothing is written below the table.
  EXPECT_EQ(row_trimmed(22).size(), 52u);
  EXPECT_EQ(row_trimmed(23), "");
}

TEST_F(MacrosTest, ShortTextsArePaddedSoEveryColumnStartsInPlace) {
  std::strcpy(settings.macros[0], "dir");
  std::strcpy(settings.macros[9], "copy");
  macros(2);
  EXPECT_EQ(row_trimmed(14), " A: dir                    J: copy                   S:");
}

TEST_F(MacrosTest, EditorShowsTitleTableAndQuestion) {
  std::strcpy(settings.macros[17], "run it");
  type("x");
  macros(1);
  EXPECT_EQ(row_trimmed(0), std::string(22, ' ') + "Keyboard macros (with Alt key)");
  EXPECT_EQ(attr_at(0, 22), screen.highlight_attr);
  // The editor's table starts at row 2. R is the ninth entry of the middle column, so it stands on
  // row 10 with its label at column 26.
  EXPECT_EQ(row_text(10).substr(26, 10), " R: run it");
  EXPECT_EQ(row_trimmed(12), " Hit Alt+key to be changed, or any other to continue:");
}

TEST_F(MacrosTest, AnswerReplacesTheMacroAndTheTableShowsIt) {
  testing::SnoopingKeys& snoop = testing::SnoopingKeys::install();
  std::string prompt_row = "not looked at";
  // Impossible starting values make the checks fail if the hook never reaches the wait it looks
  // for.
  int cursor_col = -1, cursor_row = -1;
  snoop.on_wait = [&] {
    // Two keys left means that the answer has been taken and only "x" and "N" remain. Adding keys
    // to the script below changes this number.
    if (snoop.pending() != 2) return;  // waiting for the key after the answer
    prompt_row = row_trimmed(14);
    cursor_col = page().cursor_col();
    cursor_row = page().cursor_row();
  };
  std::strcpy(settings.macros[2], "old text");
  press(alt('C'));
  press(kCtrlEnd);  // empties the default from the cursor on
  type("new\r");
  type("x");  // not a macro key: the editor ends
  type("N");  // do not save
  macros(1);
  EXPECT_STREQ(settings.macros[2], "new");
  // Four label columns, 22 text columns and one more: the blanks show that nothing of "old text"
  // is left behind the shorter answer.
  EXPECT_EQ(row_text(4).substr(0, 27), " C: new                    ");
  // Ready for the next key: the prompt row cleared, the cursor after the question.
  EXPECT_EQ(prompt_row, "");
  // The question fills columns 0 to 52, so column 54 leaves one blank before the cursor.
  EXPECT_EQ(cursor_col, 54);
  EXPECT_EQ(cursor_row, 12);
  EXPECT_TRUE(shown("Save configuration file (Y/N)?"));
  EXPECT_EQ(keys().pending(), 0u);
  EXPECT_EQ(keys().exhausted(), 0);
}

TEST_F(MacrosTest, PromptForTheLetterShowsTheCurrentTextAsDefault) {
  testing::SnoopingKeys& snoop = testing::SnoopingKeys::install();
  std::vector<std::string> prompt_row;
  // The prompt row is cleared once the answer ends, so its text has to be collected while the
  // editor waits for keys.
  snoop.on_wait = [&] { prompt_row.push_back(row_trimmed(14)); };
  std::strcpy(settings.macros[6], "go");
  press(alt('G'));
  type("\x1b");  // abandon the answer
  type("x");
  macros(1);
  EXPECT_NE(std::find(prompt_row.begin(), prompt_row.end(), " Enter string for Alt-G: go"), prompt_row.end());
  EXPECT_STREQ(settings.macros[6], "go");
}

TEST_F(MacrosTest, TwentyTwoCharactersAreKeptWholeAndNoMore) {
  press(alt('A'));
  // 26 letters are typed and 22 fit, so W to Z are refused with a bell and the Enter after them
  // still stores the first 22.
  type("ABCDEFGHIJKLMNOPQRSTUVWXYZ\r");
  type("xN");
  macros(1);
  EXPECT_STREQ(settings.macros[0], "ABCDEFGHIJKLMNOPQRSTUV");
  EXPECT_GT(pc().console.bells(), 0);  // the keys past the width
  EXPECT_EQ(row_text(2).substr(4, 22), "ABCDEFGHIJKLMNOPQRSTUV");
}

TEST_F(MacrosTest, EscKeepsTheMacroAndLeavingAsksNothing) {
  std::strcpy(settings.macros[1], "keep");
  press(alt('B'));
  // Esc drops the typed text, so nothing has changed and the next plain key leaves without the
  // save question.
  type("zz\x1b");
  type("q");
  macros(1);
  EXPECT_STREQ(settings.macros[1], "keep");
  EXPECT_FALSE(shown("Save configuration file"));
  EXPECT_EQ(keys().exhausted(), 0);  // no Y/N answer was read
}

TEST_F(MacrosTest, LeavingAtOnceAsksNothing) {
  type("q");
  macros(1);
  EXPECT_FALSE(shown("Save configuration file"));
  EXPECT_EQ(keys().exhausted(), 0);
}

TEST_F(MacrosTest, EmptiedMacroStaysEmptyWhenNotSavedAndTheFileKeepsTheOldText) {
  std::strcpy(settings.macros[3], "old");
  // Enter accepts the offered file name. This first save gives the test a file to compare with
  // after the macro is emptied.
  keys().push_text("\r");
  save_config();
  const std::string saved = dir_.read("VOLARIUM.CNF");
  ASSERT_NE(saved.find("old\n"), std::string::npos);

  press(alt('D'));
  press(kCtrlEnd);
  // Enter on the emptied line stores an empty macro, while Esc would have kept "old".
  type("\r");
  type("xN");
  macros(1);
  EXPECT_STREQ(settings.macros[3], "");
  EXPECT_EQ(row_text(5).substr(0, 26), " D:" + std::string(23, ' '));
  EXPECT_EQ(dir_.read("VOLARIUM.CNF"), saved);
}

TEST_F(MacrosTest, YesRunsTheConfigurationWriter) {
  press(alt('M'));
  type("make all\r");
  type("x");
  type("Y");
  type("\r");  // the configuration file name as offered
  macros(1);
  EXPECT_TRUE(shown("Configuration file VOLARIUM.CNF saved"));

  // Clears the macro in memory, so the text checked at the end can only have come from the file.
  reset_settings_to_load_time();
  ASSERT_STREQ(settings.macros[12], "");
  ASSERT_EQ(getconf(ConfigName::current), Outcome::done);
  EXPECT_STREQ(settings.macros[12], "make all");
}

TEST_F(MacrosTest, MacroDefinedInTheEditorIsTypedWithAltLetter) {
  press(alt('P'));
  type("c:\\tools\r");
  type("xN");
  macros(1);

  // A prompt that takes macros and upper case: Alt+P, then more typing.
  char field[31] = "";
  // The macro's characters enter the field as if typed, so kEditUpper changes them too, and the
  // typing that follows is appended to them.
  press(alt('P'));
  type("\\x\r");
  edit_line(30, 0, 20, field, kEditMacros | kEditUpper);
  EXPECT_STREQ(field, "C:\\TOOLS\\X");
  EXPECT_EQ(row_trimmed(20), "C:\\TOOLS\\X");
}

TEST_F(MacrosTest, KeyboardMacrosItemOfTheConfigurationMenuRunsTheEditor) {
  // K picks the menu item, and Alt+K then picks the macro inside the editor. After "xN" control is
  // back in the menu, which needs its own Esc.
  type("K");
  press(alt('K'));
  type("config\r");
  type("xN");
  type("\x1b");  // leaves the primary menu
  menu_do(primary_config_menu, MenuRole::sub);
  EXPECT_STREQ(settings.macros[10], "config");
}

TEST_F(MacrosTest, ModeZeroEmptiesEveryMacro) {
  for (char* m : settings.macros) std::strcpy(m, "something");
  macros(0);
  for (const char* m : settings.macros) EXPECT_STREQ(m, "");
}

}  // namespace
}  // namespace vlr
