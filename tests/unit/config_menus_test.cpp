// The configuration menu tables: their structure, checked over the whole
// menu tree, and a few settings edited through the menu engine.
#include "config/menus.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/settings.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "support/vpc.h"

namespace vlr {
namespace {

// Counts from slot 1, because slot 0 is the menu's header, up to the first item whose last is
// nonzero. Nothing else stops the scan, so a table must end in such an item before it is handed to
// any helper here.
int item_count(const MenuItem* menu) {
  int n = 1;
  while (!menu[n].last) ++n;
  return n;
}

// Every menu reachable from the primary menu, the primary menu first.
std::vector<MenuItem*> menu_tree() {
  std::vector<MenuItem*> menus = {primary_config_menu};
  // The vector doubles as the queue: submenus found in menu m are appended and scanned in a later
  // round. It is indexed, not iterated, because push_back may move the elements. Entries are not
  // checked for repeats, so the walk ends only while no submenu leads back to a menu above it.
  for (std::size_t m = 0; m < menus.size(); ++m)
    for (int i = 1; i <= item_count(menus[m]); ++i)
      if (menus[m][i].kind == kMenuSubMenu) menus.push_back(menus[m][i].target.submenu);
  return menus;
}

// A missing title is reported as a failure, but the primary menu is still returned so that the
// caller goes on with a valid table.
MenuItem* find_menu(const std::string& title) {
  for (MenuItem* m : menu_tree())
    if (title == m[0].text) return m;
  ADD_FAILURE() << "no menu " << title;
  return primary_config_menu;
}

// The first matching text wins. On a miss the result is 0, the header's slot, so indexing the
// table with it stays in bounds.
int find_item(const MenuItem* menu, const std::string& text) {
  for (int i = 1; i <= item_count(menu); ++i)
    if (text == menu[i].text) return i;
  ADD_FAILURE() << "no item " << text;
  return 0;
}

// Cells a value field takes on the screen.
int shown_width(const MenuItem& item) {
  // Yes/no fields are fixed at three cells, enough for "YES" and the padded " NO". A result of 0
  // means the item shows no value, and the layout check then skips it.
  switch (item.kind) {
    case kMenuYesNo:
    case kMenuInvYesNo: return 3;
    case kMenuLetter:
    case kMenuHiLetter:
    case kMenuNumber:
    case kMenuNumber2:
    case kMenuString:
    case kMenuChoice: return item.value_width;
    default: return 0;
  }
}

// Whether an item has what its kind works on.
bool has_target(const MenuItem& it) {
  const MenuTarget& t = it.target;
  switch (it.kind) {
    case kMenuLetter:
    case kMenuHiLetter: return t.letter != nullptr;
    case kMenuNumber:
    case kMenuNumber2:
    case kMenuYesNo:
    case kMenuInvYesNo: return t.word != nullptr;
    case kMenuString: return t.text != nullptr;
    case kMenuList: return t.list != nullptr;
    // A choice needs two targets at once: the texts to show and the word that records which one is
    // selected.
    case kMenuChoice: return t.choices != nullptr && t.word != nullptr;
    case kMenuSubMenu: return t.submenu != nullptr;
    case kMenuAction: return t.action != nullptr;
    default: return true;  // returns and labels work on nothing
  }
}

TEST(ConfigMenuTables, TreeHoldsTheNineMenus) {
  std::set<std::string> titles;
  // A set drops order and repeats, so this pins down which titles are reachable, not how often or
  // in what sequence.
  for (MenuItem* m : menu_tree()) titles.insert(m[0].text);
  EXPECT_EQ(titles,
            (std::set<std::string>{"Primary Configuration Menu", "Printer configuration menu", "Database size limits",
                                   "Indexing configuration menu", "Screen, keyboard and miscellaneous configuration",
                                   "Video board configuration", "Default Sorting and Selection Options",
                                   "Output fields configuration menu", "Output format configuration menu"}));
}

TEST(ConfigMenuTables, EveryMenuIsWellFormed) {
  for (MenuItem* menu : menu_tree()) {
    const MenuItem& h = menu[0];
    SCOPED_TRACE(h.text);
    const int n = item_count(menu);
    // In the header slot the four link fields hold the frame instead: link_up the left column,
    // link_down the top row, link_left the right column and link_right the bottom row.
    const int left = h.link_up, top = h.link_down, right = h.link_left, bottom = h.link_right;
    EXPECT_EQ(h.kind, kMenuLabel);
    EXPECT_EQ(h.last, 0);
    EXPECT_LT(left, h.text_col);
    EXPECT_LT(h.text_col + h.text_width, right);
    // Opens on its return item.
    ASSERT_GE(h.bar_offset, 1);
    // Both bounds are asserted, not just expected, because the next line indexes the table with
    // bar_offset.
    ASSERT_LE(h.bar_offset, n);
    EXPECT_EQ(menu[h.bar_offset].kind, kMenuReturn);
    EXPECT_EQ(menu[n].kind, kMenuReturn);

    // The set is new for each menu, so letters may repeat between menus but not within one.
    std::set<int> hot_keys;
    for (int i = 1; i <= n; ++i) {
      const MenuItem& it = menu[i];
      SCOPED_TRACE(it.text);
      const int len = static_cast<int>(std::strlen(it.text));
      EXPECT_EQ(it.text_width, len);
      EXPECT_GT(it.row, top);
      EXPECT_LT(it.row, bottom);
      EXPECT_GT(it.text_col, left);
      // The sum is the column after the text, so it may equal the right frame column: the last
      // letter then sits just inside the frame.
      EXPECT_LT(it.text_col + it.text_width, right + 1);
      if (it.kind == kMenuLabel) {
        EXPECT_EQ(it.hot_key, 0);
        EXPECT_EQ(it.hot_len, 0);
        // OR-ing the links tests all four for zero at once. Zero links are also what marks a label
        // as not selectable in the link check below.
        EXPECT_EQ(it.link_up | it.link_down | it.link_left | it.link_right, 0);
        continue;
      }
      // Links stay inside the table and reach a selectable item or itself.
      for (int link : {it.link_up, it.link_down, it.link_left, it.link_right}) {
        ASSERT_GE(link, 1);
        ASSERT_LE(link, n);
        // A selectable item's links are all at least 1, so a nonzero link_right tells it from a
        // label. A link to the item itself means that the arrow key does not move the bar.
        EXPECT_TRUE(link == i || menu[link].link_right != 0) << "link to " << link;
      }
      EXPECT_NE(it.hot_key, 0);
      EXPECT_TRUE(hot_keys.insert(it.hot_key).second) << "hot key " << char(it.hot_key) << " twice";
      EXPECT_EQ(it.hot_len, 1);
      // Keeps the highlighted letter inside the text; the next test reads text[hot_prefix] relying
      // on it.
      ASSERT_LE(it.hot_prefix + it.hot_len, len);
      EXPECT_TRUE(has_target(it)) << "kind " << int(it.kind);
      // The value fills w cells from value_col. A yes/no field at column 64 covers 64 to 66, so
      // the right frame may stand no further left than column 67.
      if (int w = shown_width(it); w > 0) {
        EXPECT_GE(it.value_col, it.text_col + it.text_width) << "value over the label";
        EXPECT_LE(it.value_col + w, right) << "value over the frame";
      }
      EXPECT_EQ(it.last, i == n ? 1 : 0);
    }
  }
}

TEST(ConfigMenuTables, HighlightedLetterIsTheHotKeyExceptForSnow) {
  for (MenuItem* menu : menu_tree())
    for (int i = 1; i <= item_count(menu); ++i) {
      const MenuItem& it = menu[i];
      // Labels have no highlighted letter, so there is nothing to compare.
      if (it.hot_len == 0) continue;
      char shown = it.text[it.hot_prefix];
      if (std::string(it.text) == "Suppress snoW on CGA") {
        EXPECT_EQ(shown, 'W');
        // This item lights its W but answers to U. The video test below shows both sides: W rings
        // the bell and U sets the flag.
        EXPECT_EQ(it.hot_key, 'U');
      } else {
        EXPECT_EQ(shown, it.hot_key) << it.text;
      }
    }
}

TEST(ConfigMenuTables, ArrowLinksOfTheIndexingColumns) {
  struct Move {
    const char* from;
    // A pointer to member lets each row name the link it checks, so one loop covers all four
    // directions.
    std::int8_t MenuItem::*link;
    const char* to;
  };
  // Rows that lead back to their own item mark the edge of a column, where the arrow has nowhere
  // to go: ZOO has nothing below it and LZS nothing to its right.
  const Move moves[] = {
      {"ZOO", &MenuItem::link_down, "ZOO"},
      {"PAK", &MenuItem::link_up, "PAK"},
      {"LZS", &MenuItem::link_down, "Return to primary configuration menu"},
      {"Return to primary configuration menu", &MenuItem::link_up, "LZS"},
      {"ARK", &MenuItem::link_right, "PKA"},
      {"ZIP", &MenuItem::link_left, "LBR"},
      {"LZS", &MenuItem::link_right, "LZS"},
  };
  MenuItem* menu = find_menu("Indexing configuration menu");
  for (const Move& m : moves) {
    SCOPED_TRACE(std::string(m.from) + " -> " + m.to);
    const MenuItem& from = menu[find_item(menu, m.from)];
    EXPECT_EQ(from.*m.link, find_item(menu, m.to));
  }
}

class ConfigMenuTest : public testing::VirtualPcTest {
 protected:
  void SetUp() override {
    // The override hides the base version, so it has to be called by hand, and before the display
    // method is set on the machine.
    VirtualPcTest::SetUp();
    set_display(kMethodCga);
  }
  // The whole script is queued before the menu starts reading. It needs one Esc for every menu
  // level it opens, plus one for the primary menu, whose Esc comes back as 27.
  int run(const std::string& script) {
    keys().push_text(script);
    return menu_do(primary_config_menu, MenuRole::sub);
  }
  // Runs one menu of the tree on its own; its page stays for reading.
  int run_menu(const std::string& title, const std::string& script) {
    keys().push_text(script);
    return menu_do(find_menu(title), MenuRole::sub);
  }
  int bells() { return pc().console.bells(); }
  std::string at(int row, int col, int len) const { return row_text(row).substr(col, len); }
};

TEST_F(ConfigMenuTest, PrimaryMenuOpensOnItsReturnItem) {
  EXPECT_EQ(run("\x1b"), 27);
  EXPECT_EQ(at(1, 27, 26), "Primary Configuration Menu");
  EXPECT_EQ(at(4, 24, 11), "SiZe limits");
  // The text starts at column 24, so the hot letter Z is at 26 and gets the highlight, while the S
  // before it stays normal.
  EXPECT_EQ(attr_at(4, 26), role_attribute(kRoleHighlight));  // Z
  EXPECT_EQ(attr_at(4, 24), role_attribute(kRoleNormal));
  EXPECT_EQ(at(16, 24, 23), "Return to previous menu");
  EXPECT_EQ(attr_at(16, 25), role_attribute(kRoleBar));
  // 0xC9 and 0xBC are the double-line top left and bottom right corners of code page 437.
  EXPECT_EQ(char_at(0, 22), 0xC9);
  EXPECT_EQ(char_at(17, 59), 0xBC);
}

TEST_F(ConfigMenuTest, YesNoAndInvertedItemsToggleTheirSettings) {
  ASSERT_EQ(settings.flag(kFlagFormFeeds), 1);
  // P opens the printer menu, F toggles the flag, and the two Escs leave first that menu and then
  // the primary one.
  EXPECT_EQ(run("PF\x1b\x1b"), 27);
  EXPECT_EQ(settings.flag(kFlagFormFeeds), 0);

  const std::string screen_menu = "Screen, keyboard and miscellaneous configuration";
  ASSERT_EQ(settings.flag(kFlagAlarmOff), 0);
  // Opening and leaving the menu at once draws its page without changing a setting. The flag
  // stores "off", so 0 has to read as YES.
  run_menu(screen_menu, "\x1b");
  EXPECT_EQ(at(7, 64, 3), "YES");
  run_menu(screen_menu, "A\x1b");
  EXPECT_EQ(settings.flag(kFlagAlarmOff), 1);
  EXPECT_EQ(at(7, 64, 3), " NO");
}

TEST_F(ConfigMenuTest, NumberItemStoresTheTypedNumber) {
  EXPECT_EQ(run("PW132\r\x1b\x1b"), 27);
  EXPECT_EQ(settings.word(kWordPaperWidth), 132);
  // 40000 does not fit a signed 16-bit number, so this fails if the value is narrowed that way
  // anywhere between typing and reading it back.
  EXPECT_EQ(run("ZF40000\r\x1b\x1b"), 27);
  EXPECT_EQ(settings.word(kWordMaxFiles), 40000);
}

TEST_F(ConfigMenuTest, DriveItemsTakeALetterIntoRootAndPattern) {
  // Item 1 takes the d as drive D:. Item 2 is then given a 5, which is no letter, so the bell
  // rings once and its root stays A:\.
  EXPECT_EQ(run("I1d25\x1b\x1b"), 27);
  EXPECT_STREQ(settings.drive_root[0], "D:\\");
  EXPECT_STREQ(settings.drive_pattern[0], "D:\\*.*");
  EXPECT_STREQ(settings.drive_root[1], "A:\\");
  EXPECT_EQ(bells(), 1);
}

TEST_F(ConfigMenuTest, VideoMethodChangesOnlyWhenTheSubMenuIsLeft) {
  set_display(kMethodDos);
  // Run on its own, the menu records the choice in method_setting while the word in use keeps the
  // DOS method.
  run_menu("Video board configuration", "WUS\x1b");
  EXPECT_EQ(bells(), 1);  // W selects nothing
  EXPECT_EQ(settings.flag(kFlagSuppressSnow), 1);
  EXPECT_EQ(settings.method_setting, kMethodMda);
  EXPECT_EQ(settings.word(kWordScreenMethod), kMethodDos);

  // Reached through its parent, the same menu passes the pending choice on when it is left. Three
  // Escs are needed, for the video, screen and primary menus.
  EXPECT_EQ(run("MV\x1b\x1b\x1b"), 27);
  EXPECT_EQ(settings.word(kWordScreenMethod), kMethodMda);
}

TEST_F(ConfigMenuTest, ChoiceItemsCycleAndWrap) {
  // 3 is the last date style, so a single step has to wrap to 0.
  settings.word(kWordDateStyle) = 3;
  EXPECT_EQ(run("FD\x1b\x1b"), 27);
  EXPECT_EQ(settings.word(kWordDateStyle), 0);
  EXPECT_EQ(run("FMM\x1b\x1b"), 27);
  EXPECT_EQ(settings.word(kWordCategoryDelimiter), 2);
  run_menu("Output format configuration menu", "\x1b");
  EXPECT_EQ(at(16, 62, 5), "<...>");
}

TEST_F(ConfigMenuTest, StringItemEditsTheSetting) {
  EXPECT_EQ(run("DSname 3\r\x1b\x1b"), 27);
  EXPECT_STREQ(settings.selection_list, "name 3");
  run_menu("Default Sorting and Selection Options", "\x1b");
  EXPECT_EQ(at(3, 32, 6), "name 3");
  EXPECT_EQ(at(4, 32, 6), "(none)");
}

TEST_F(ConfigMenuTest, LoadAndSaveItemsAskForTheFileName) {
  // The first Esc aborts the file name prompt and the second leaves the primary menu.
  EXPECT_EQ(run("L\x1b\x1b"), 27);
  bool asked = false;
  for (int row = 0; row < 25; ++row)
    asked = asked || row_trimmed(row) == "Enter/edit input configuration file name or ESC to abort:";
  EXPECT_TRUE(asked);
  EXPECT_EQ(run("S\x1b\x1b"), 27);
  // Cleared so that the first prompt's result cannot pass for the second. The wording differs too,
  // input against output, so a leftover row does not match either.
  asked = false;
  for (int row = 0; row < 25; ++row)
    asked = asked || row_trimmed(row) == "Enter/edit output configuration file name or ESC to abort:";
  EXPECT_TRUE(asked);
}

TEST_F(ConfigMenuTest, MenusReopenOnTheLastItemUntilReset) {
  EXPECT_EQ(run("PL\r\x1b\x1b"), 27);
  MenuItem* printer = find_menu("Printer configuration menu");
  // A number chosen by its hot key moves the bar down afterwards.
  EXPECT_EQ(printer[0].bar_offset, find_item(printer, "Left Margin"));
  reset_menus();
  // The bar position lives in the menu table itself and so outlasts menu_do; reset_menus puts back
  // the opening positions, 8 here and 12 in the primary menu.
  EXPECT_EQ(printer[0].bar_offset, 8);
  EXPECT_EQ(primary_config_menu[0].bar_offset, 12);
}

}  // namespace
}  // namespace vlr
