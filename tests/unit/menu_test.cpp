// The menu engine on a small test menu: bar movement, the ways of choosing
// an item, the value fields, the frame and sub-menus.
#include "console/menu.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/settings.h"
#include "console/keyboard.h"
#include "console/listedit.h"
#include "console/screen.h"
#include "support/snooping_keys.h"
#include "support/vpc.h"

namespace vlr {
namespace {

// The menu calls its action through a plain function pointer, so the results are left in globals,
// which SetUp resets for each test.
int action_calls = 0;
int action_arg = -1;
int action_row = -1;

void test_action(std::uint16_t arg) {
  ++action_calls;
  action_arg = arg;
  // Brings screen.cursor_row up to date before it is read on the next line.
  where_cursor();
  action_row = screen.cursor_row;
}

int check_calls = 0;
void count_check() { ++check_calls; }

constexpr std::uint16_t kActionArg = 7;
// The empty string ends the list. Stepping on from index 2 reaches it and wraps to 0.
const char* const kChoices[] = {"DOS", "MDA", "CGA", ""};

// Rows of the test menu's items; item i stands on row i + 2, the label
// (item 6) cannot carry the bar.
constexpr int kFrameLeft = 5, kFrameTop = 0, kFrameRight = 40, kFrameBottom = 12;
constexpr int kTextCol = 7, kValueCol = 30;

// The items point at this fixture's variables, so a test sets a variable, runs a key script and
// reads the variable back. menu[0] is the header, and its bar_offset holds the current item
// between runs. The table is rebuilt for each test because tests overwrite its items.
class MenuTest : public testing::VirtualPcTest {
 protected:
  std::uint16_t flag = 0;
  std::uint16_t number = 123;
  char text[9] = "";
  // The last valid index, so a single step already has to wrap.
  std::uint16_t choice = 2;
  char letter1 = 'C';
  char letter2 = 'C';
  // A letter item is given the address of a pointer, not of the character, hence these two extra
  // variables.
  char* letter1_ref = &letter1;
  char* letter2_ref = &letter2;
  std::vector<MenuItem> menu;

  void SetUp() override {
    VirtualPcTest::SetUp();
    action_calls = 0;
    action_arg = -1;
    action_row = -1;
    check_calls = 0;
    menus.main_menu_check = nullptr;
    // The cast is needed because a braced initializer does not accept a narrowing conversion from
    // a run-time int.
    auto row = [](int i) { return static_cast<std::int8_t>(i + 2); };
    // The header's 2 makes the bar open on the number item. In each item the four numbers after
    // the zero that follows the attribute are the links up, down, left and right. Item 5 has 4, 7,
    // 5, 6: Down passes over the label at 6, while Right points straight at it, to test that the
    // label refuses the bar.
    menu = {
        {"Test Menu", 0, 0, 10, 0, 1, 9, 2, kFrameLeft, kFrameTop, kFrameRight, kFrameBottom, 0, 0, 0, kMenuLabel, {}},
        {"Yes flag", 0, 'Y', kTextCol, kValueCol, row(1), 10, 0, 1, 2, 1, 1, 0, 1, 3, kMenuYesNo, {.word = &flag}},
        {"Number", 0, 'N', kTextCol, kValueCol, row(2), 10, 0, 1, 3, 2, 2, 0, 1, 5, kMenuNumber, {.word = &number}},
        {"String", 0, 'S', kTextCol, kValueCol, row(3), 10, 0, 2, 4, 3, 3, 0, 1, 8, kMenuString, {.text = text}},
        {"Choice",
         0,
         'C',
         kTextCol,
         kValueCol,
         row(4),
         10,
         0,
         3,
         5,
         4,
         4,
         0,
         1,
         4,
         kMenuChoice,
         {.word = &choice, .choices = kChoices}},
        {"Action",
         0,
         'A',
         kTextCol,
         kValueCol,
         row(5),
         10,
         0,
         4,
         7,
         5,
         6,
         0,
         1,
         0,
         kMenuAction,
         {.action = test_action, .arg = kActionArg}},
        {"- label -", 0, 0, kTextCol, 0, row(6), 10, 0, 0, 0, 0, 0, 0, 0, 0, kMenuLabel, {}},
        {"Letter",
         0,
         'L',
         kTextCol,
         kValueCol,
         row(7),
         10,
         0,
         5,
         8,
         7,
         7,
         0,
         1,
         2,
         kMenuLetter,
         {.letter = &letter1_ref, .second_letter = &letter2_ref}},
        {"Return", 1, 'R', kTextCol, kValueCol, row(8), 10, 0, 7, 8, 8, 8, 0, 1, 0, kMenuReturn, {}},
    };
  }

  // The tests start with the DOS method, so those that look for the bar by its attribute switch to
  // this one first.
  void use_cga() { set_display(kMethodCga); }
  int run(const std::string& script, MenuRole role = MenuRole::sub) {
    // The script is added behind keys already queued, so a test can push a special key first and
    // end with the Esc given here. A script has to leave the menu itself: Esc makes menu_do return
    // 27, a return item 1.
    keys().push_text(script);
    return menu_do(menu.data(), role);
  }
  int current() const { return menu[0].bar_offset; }
  // The row whose label carries the selector bar, or -1.
  int bar_row() const {
    for (int r = 0; r < 25; ++r)
      if (attr_at(r, kTextCol) == screen.bar_attr) return r;
    return -1;
  }
  std::string value_at(int item, int width) const {
    // The row is not trimmed, so the padding of the field is compared as well.
    return row_text(menu[item].row).substr(kValueCol, static_cast<std::size_t>(width));
  }
};

TEST_F(MenuTest, OpensOnTheHeaderItemAndReopensOnTheLastChosen) {
  use_cga();
  EXPECT_EQ(run("\x1b"), 27);
  EXPECT_EQ(bar_row(), menu[2].row);
  EXPECT_EQ(run("a\x1b"), 27);  // hot key of the action: the bar stays on it
  EXPECT_EQ(action_calls, 1);
  EXPECT_EQ(current(), 5);
  // No key moves the bar in this run, so finding it on item 5 shows that the position was kept in
  // the header.
  EXPECT_EQ(run("\x1b"), 27);
  EXPECT_EQ(bar_row(), menu[5].row);
}

TEST_F(MenuTest, ArrowHomeAndEndMoveTheBarAlongTheLinks) {
  use_cga();
  struct Case {
    int start;
    Key key;
    int expected;
  };
  const Case cases[] = {
      {8, kDown, 8},   // link_down is the item itself
      {5, kRight, 5},  // the label cannot take the bar
      {7, kUp, 5},     // Up skips the label through the links
      {2, kEnd, 8},    // the item with the last mark
      {4, kHome, 1},   // the first selectable item
      {3, kLeft, 3},
  };
  for (const Case& c : cases) {
    menu[0].bar_offset = static_cast<std::int8_t>(c.start);
    keys().push_code(c.key);
    EXPECT_EQ(run("\x1b"), 27);
    EXPECT_EQ(current(), c.expected) << "from item " << c.start;
    EXPECT_EQ(bar_row(), menu[c.expected].row) << "from item " << c.start;
  }
  // Keys that lead nowhere, such as Down on the last item, are silent.
  EXPECT_EQ(pc().console.bells(), 0);
}

TEST_F(MenuTest, EnterSpaceAndHotKeyToggleAYesNoItemAndMoveDown) {
  for (const char* how : {"\r", " ", "y"}) {
    flag = 0;
    menu[0].bar_offset = 1;
    EXPECT_EQ(run(std::string(how) + "\x1b"), 27);
    EXPECT_EQ(flag, 1) << how;
    EXPECT_EQ(current(), 2) << how;
    EXPECT_EQ(value_at(1, 3), "YES") << how;
  }
  menu[1].kind = kMenuInvYesNo;  // the inverted item shows YES for 0
  menu[0].bar_offset = 1;
  // The loop left the flag at 1, so Space turns it to 0, which the inverted kind shows as YES.
  run(" \x1b");
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(value_at(1, 3), "YES");
}

TEST_F(MenuTest, AnActionRunsBelowTheMenuAndSpaceKeepsTheBarOnIt) {
  use_cga();
  menu[0].bar_offset = 5;
  run(" \x1b");
  EXPECT_EQ(action_calls, 1);
  EXPECT_EQ(action_arg, kActionArg);
  EXPECT_EQ(action_row, kFrameBottom + 1);
  EXPECT_EQ(current(), 5);
  run("\r\x1b");
  EXPECT_EQ(action_calls, 2);
  // Enter follows the item's down link, which goes from 5 to 7 past the label.
  EXPECT_EQ(current(), 7);
}

TEST_F(MenuTest, AnActionBoundToNoRoutineDoesNothing) {
  use_cga();
  menu[5].target.action = nullptr;
  menu[0].bar_offset = 5;
  // Compared after the run to show that, without a routine, the area below the menu is left as it
  // was.
  const std::string below_before = row_text(kFrameBottom + 1);
  EXPECT_EQ(run("a\r\x1b"), 27);
  EXPECT_EQ(action_calls, 0);
  EXPECT_EQ(current(), 7);  // Enter still moves the bar on
  EXPECT_EQ(row_text(kFrameBottom + 1), below_before);
  EXPECT_EQ(pc().console.bells(), 0);
}

TEST_F(MenuTest, ACharacterTypedOnANumberItemStartsTheNumber) {
  menu[0].bar_offset = 2;
  // The typed digit replaces the old value instead of extending it: 123 becomes 7, not 1237, shown
  // right-aligned in five places.
  run("7\r\x1b");
  EXPECT_EQ(number, 7);
  EXPECT_EQ(value_at(2, 5), "    7");
  EXPECT_EQ(current(), 3);
}

TEST_F(MenuTest, RefusedEntriesSoundTheAlarmAndKeepTheValue) {
  use_cga();
  menu[0].bar_offset = 2;
  run("XYZ\r\x1b");  // a number field takes no letters: each one sounds the alarm
  EXPECT_EQ(number, 123);
  EXPECT_EQ(value_at(2, 5), "  123");
  EXPECT_EQ(pc().console.bells(), 3);

  menu[0].bar_offset = 2;
  // Digits are accepted while typing and the value is judged at Enter. The refusal adds one bell
  // to the three from the letters, and the bar stays on the item.
  run("99999\r\x1b");  // more than the 16-bit word holds
  EXPECT_EQ(number, 123);
  EXPECT_EQ(current(), 2);
  EXPECT_EQ(value_at(2, 6), "  123 ");  // the field redrawn whole
  EXPECT_EQ(pc().console.bells(), 4);

  const int bells = pc().console.bells();
  menu[0].bar_offset = 1;
  // The bar is put on the yes/no item because on a number or string item the x would count as
  // typing.
  run("x\x1b");  // no hot key, and a yes/no item takes no typing
  EXPECT_EQ(pc().console.bells(), bells + 1);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(current(), 1);

  menu[0].bar_offset = 7;
  run("l5\x1b");  // a letter item takes only A to Z
  EXPECT_EQ(letter1, 'C');
  EXPECT_EQ(current(), 7);
}

TEST_F(MenuTest, ANumberFieldHoldsAWholeUnsignedWord) {
  use_cga();
  menu[0].bar_offset = 2;
  // The first Enter opens the field and the second stores it. 65535 is the largest 16-bit value,
  // and 40000 below would turn negative if it were handled as signed.
  run("\r65535\r\x1b");
  EXPECT_EQ(number, 65535);
  EXPECT_EQ(value_at(2, 6), "65535 ");
  menu[0].bar_offset = 2;
  run("\r40000\r\x1b");
  EXPECT_EQ(number, 40000);
  EXPECT_EQ(value_at(2, 6), "40000 ");
}

TEST_F(MenuTest, ALetterItemStoresTheUpperCaseLetterInBothCharacters) {
  menu[0].bar_offset = 7;
  // No Enter is needed, since one letter is a complete answer. It is stored through both pointers,
  // which must stay equal.
  run("q\x1b");  // typed: answers the item at once and moves down
  EXPECT_EQ(letter1, 'Q');
  EXPECT_EQ(letter2, 'Q');
  EXPECT_EQ(current(), 8);
  EXPECT_EQ(value_at(7, 2), "Q ");
}

TEST_F(MenuTest, TheFirstKeyTypedOverNoneBlanksTheField) {
  std::vector<std::string> fields;  // the value field at each key wait
  // The hook is installed before `run` queues its keys. The first entry is the field before X is
  // read, the second the field before Y.
  testing::SnoopingKeys::install().on_wait = [&] { fields.push_back(value_at(3, 8)); };
  menu[0].bar_offset = 3;
  run("XY\r\x1b");
  EXPECT_STREQ(text, "XY");
  ASSERT_GE(fields.size(), 2u);
  EXPECT_EQ(fields[0], "(none)  ");
  EXPECT_EQ(fields[1], "X       ");  // waiting for Y: "(none)" is gone
  EXPECT_EQ(value_at(3, 8), "XY      ");
}

TEST_F(MenuTest, AChoiceWrapsToItsFirstTextAndAStrayIndexShowsTheFirst) {
  menu[0].bar_offset = 4;
  // From index 2 the next text is the empty end mark, so the choice goes back to 0.
  run("c\x1b");
  EXPECT_EQ(choice, 0);
  EXPECT_EQ(value_at(4, 4), "DOS ");
  EXPECT_EQ(current(), 4);  // a hot key on a choice leaves the bar there
  // Far past the three texts. Merely opening the menu must correct the variable itself, not just
  // what is displayed.
  choice = 9;
  run("\x1b");
  EXPECT_EQ(choice, 0);
  EXPECT_EQ(value_at(4, 4), "DOS ");
}

TEST_F(MenuTest, TheDirectMethodsDrawADoubleLineFrameAndHighlightHotLetters) {
  use_cga();
  run("\x1b");
  // These are the double-line box characters of code page 437: four corners here, then 0xCD for
  // the horizontal and 0xBA for the vertical sides. The loops leave out the corners.
  EXPECT_EQ(char_at(kFrameTop, kFrameLeft), 0xC9);
  EXPECT_EQ(char_at(kFrameTop, kFrameRight), 0xBB);
  EXPECT_EQ(char_at(kFrameBottom, kFrameLeft), 0xC8);
  EXPECT_EQ(char_at(kFrameBottom, kFrameRight), 0xBC);
  for (int c = kFrameLeft + 1; c < kFrameRight; ++c) {
    EXPECT_EQ(char_at(kFrameTop, c), 0xCD) << c;
    EXPECT_EQ(char_at(kFrameBottom, c), 0xCD) << c;
  }
  for (int r = kFrameTop + 1; r < kFrameBottom; ++r) {
    EXPECT_EQ(char_at(r, kFrameLeft), 0xBA) << r;
    EXPECT_EQ(char_at(r, kFrameRight), 0xBA) << r;
  }
  // The frame covers rows 0 to 12, so row 13 is the first one below it and 13 rows are protected.
  EXPECT_EQ(screen.first_row_below_menu, kFrameBottom + 1);
  EXPECT_EQ(screen.protected_rows, kFrameBottom + 1);
  EXPECT_EQ(row_text(1).substr(10, 9), "Test Menu");
  // Item 1 is used because the bar stands on item 2 and would hide the highlight there. Only the
  // first letter of the label, the hot key, is highlighted.
  EXPECT_EQ(attr_at(menu[1].row, kTextCol), screen.highlight_attr);
  EXPECT_EQ(attr_at(menu[1].row, kTextCol + 1), screen.normal_attr);
}

TEST_F(MenuTest, TheDosMethodDrawsNoFrame) {
  run("\x1b");
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c)
      for (int box : {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC}) ASSERT_NE(char_at(r, c), box) << r << "," << c;
  // The label's 6 characters and 17 blanks make the 23 columns from kTextCol to kValueCol.
  EXPECT_EQ(row_trimmed(menu[2].row).substr(kTextCol), "Number" + std::string(17, ' ') + "  123");
  EXPECT_EQ(screen.first_row_below_menu, kFrameBottom + 1);
}

TEST_F(MenuTest, ASubMenuThatChoosesCgaRedrawsTheParentWithAFrame) {
  // Its frame starts at row 13, just below the parent's, and its one item links to itself in all
  // directions.
  std::vector<MenuItem> sub = {
      {"Video", 0, 0, 50, 0, 14, 5, 1, 45, 13, 75, 17, 0, 0, 0, kMenuLabel, {}},
      {"Method",
       1,
       'M',
       47,
       60,
       15,
       6,
       0,
       1,
       1,
       1,
       1,
       0,
       1,
       3,
       kMenuChoice,
       {.word = &settings.method_setting, .choices = kChoices}},
  };
  // Takes over the place and links of item 4, so the rest of the menu still works. The item keeps
  // only a pointer, so `sub` must outlive the run.
  menu[4] = {"Video board", 0, 'V', kTextCol, 0, 6, 11, 0, 3, 5, 4, 4, 0, 1, 0, kMenuSubMenu, {.submenu = sub.data()}};
  ASSERT_EQ(settings.word(kWordScreenMethod), kMethodDos);
  // v opens the sub-menu, each m steps the choice once, from DOS over MDA to CGA, and the two Esc
  // leave the sub-menu and then the parent.
  run("vmm\x1b\x1b");
  EXPECT_EQ(settings.method_setting, kMethodCga);
  EXPECT_EQ(settings.word(kWordScreenMethod), kMethodCga);
  // The parent was opened under the DOS method without a frame, so these corners can only come
  // from drawing it again after the change.
  EXPECT_EQ(char_at(kFrameTop, kFrameLeft), 0xC9);
  EXPECT_EQ(char_at(kFrameBottom, kFrameRight), 0xBC);
  EXPECT_EQ(row_text(1).substr(10, 9), "Test Menu");
  EXPECT_EQ(row_trimmed(15), "");  // the sub-menu is gone
  EXPECT_EQ(current(), 4);
}

TEST_F(MenuTest, AListItemEditsItsListFullScreenAndRedrawsTheMenu) {
  SpecList list;
  menu[3] = {"Exceptions", 0, 'S', kTextCol, 0, 5, 10, 0, 2, 4, 3, 3, 0, 1, 0, kMenuList, {.list = &list}};
  // The s picks the item and the rest is one line for the list editor. F10 ends the editor, and
  // the Esc from `run` then leaves the menu.
  keys().push_text("s*.BAK\r");
  keys().push_code(kF10);
  EXPECT_EQ(run("\x1b"), 27);
  ASSERT_NE(list, nullptr);
  // The entry is split at the dot into name and extension, and the null `next` shows that just one
  // entry was made.
  EXPECT_STREQ(list->name, "*");
  EXPECT_STREQ(list->ext, "BAK");
  EXPECT_EQ(list->next, nullptr);
  EXPECT_EQ(row_text(1).substr(10, 9), "Test Menu");  // drawn again after the editor cleared the screen
  EXPECT_EQ(current(), 3);
}

TEST_F(MenuTest, ReturnItemsAndUndefinedKindsLeaveTheMenu) {
  EXPECT_EQ(run("r"), 1);
  // A kind menu_do has no case for: it prints a message and returns 1, like a return item, so
  // neither script here needs an Esc.
  menu[5].kind = 13;
  menu[0].bar_offset = 5;
  EXPECT_EQ(run(" "), 1);
  bool shown = false;
  for (int r = 0; r < 25; ++r) shown = shown || row_text(r).find("Undefined case in menu_do") != std::string::npos;
  EXPECT_TRUE(shown);
  EXPECT_EQ(keys().exhausted(), 0);
}

TEST_F(MenuTest, TheMainMenuCheckRunsOnlyForTheMainMenu) {
  menus.main_menu_check = count_check;
  // `run` uses the sub-menu role by default, for which the installed check must not be called.
  run("\x1b");
  EXPECT_EQ(check_calls, 0);
  run("\x1b", MenuRole::main);
  EXPECT_EQ(check_calls, 1);
}

}  // namespace
}  // namespace vlr
