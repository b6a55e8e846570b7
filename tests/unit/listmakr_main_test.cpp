// LISTMAKR's date check and main menu on the virtual PC: the menu as drawn,
// the bar's moves along the table's links, hot keys reaching their
// routines, Quit, and the check made before every key.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "catalog/catalog.h"
#include "config/startup.h"
#include "console/keyboard.h"
#include "console/menu.h"
#include "console/screen.h"
#include "listmakr/main_menu.h"
#include "listmakr/startup.h"
#include "support/vpc.h"

namespace vlr::listmakr {
namespace {

class DateCheck : public testing::VirtualPcTest {
 protected:
  void at(int year) {
    pc().fixed_clock->fixed_date = {year, 12, 31, 0};
    read_today();
  }
  bool asked() const {
    for (int r = 0; r < 25; ++r)
      if (row_trimmed(r).find("Do you want to continue (Y/N)?") != std::string::npos) return true;
    return false;
  }
};

TEST_F(DateCheck, A1990DateGoesOnWithoutAQuestion) {
  at(1990);
  keys().push('N');
  check_date();
  EXPECT_FALSE(asked());
  EXPECT_EQ(keys().pending(), 1u);
}

TEST_F(DateCheck, A1989DateAsksAndYGoesOn) {
  at(1989);
  keys().push_text("xY");
  check_date();
  EXPECT_TRUE(asked());
  EXPECT_EQ(row_trimmed(0), "You have not initialized the date properly.  The incorrect");
  EXPECT_EQ(row_trimmed(1), "date will be printed in the title if you print the database.");
  EXPECT_EQ(keys().pending(), 0u);
}

TEST_F(DateCheck, EnterOrNEndsTheProgram) {
  for (const char* answer : {"\r", "n"}) {
    at(1989);
    keys().push_text(answer);
    EXPECT_EXIT(check_date(), ::testing::ExitedWithCode(0), "") << "answer " << int(answer[0]);
  }
}

class MainMenu : public testing::VirtualPcTest {
 protected:
  void SetUp() override {
    testing::VirtualPcTest::SetUp();
    set_display(kMethodCga);
    menus.main_menu_check = check_main_menu;
  }

  // Runs the menu on the scripted keys (an Esc ends it) and returns the
  // item that carries the bar afterwards.
  int run(std::uint16_t key, int start = 2) {
    main_menu[0].bar_offset = static_cast<std::int8_t>(start);
    keys().push_code(key);
    keys().push(kEsc);
    EXPECT_EQ(menu_do(main_menu, MenuRole::main), 27);
    return main_menu[0].bar_offset;
  }
  int row_of(const std::string& text) const {
    for (int r = 0; r < 25; ++r)
      if (row_trimmed(r).find(text) != std::string::npos) return r;
    return -1;
  }
};

TEST_F(MainMenu, FirstShownWithFrameTitleAndTheBarOnMultiColumnPrinting) {
  keys().push(kEsc);
  ASSERT_EQ(menu_do(main_menu, MenuRole::main), 27);
  EXPECT_EQ(char_at(0, 4), 0xC9);
  EXPECT_EQ(char_at(0, 76), 0xBB);
  EXPECT_EQ(char_at(16, 4), 0xC8);
  EXPECT_EQ(char_at(16, 76), 0xBC);
  EXPECT_EQ(char_at(8, 4), 0xBA);
  EXPECT_EQ(row_text(1).substr(31, 18), "Listmakr Main Menu");
  EXPECT_EQ(row_text(3).substr(6, 14), "Output options");
  EXPECT_EQ(row_text(3).substr(42, 21), "Configuration options");
  EXPECT_EQ(row_text(15).substr(44, 13), "^Q quick quit");
  EXPECT_EQ(row_text(9).substr(44, 31), "Read printer configuration file");
  // The bar covers exactly the text of "Multi-column printing".
  for (int c = 8; c < 8 + 21; ++c) EXPECT_EQ(attr_at(5, c), screen.bar_attr) << "column " << c;
  EXPECT_NE(attr_at(5, 29), screen.bar_attr);
  EXPECT_NE(attr_at(6, 8), screen.bar_attr);
  // Hot letters are lit: the B of "Backed", both characters of "^G".
  EXPECT_EQ(attr_at(6, 8 + 15), screen.highlight_attr);
  EXPECT_EQ(attr_at(6, 44), screen.highlight_attr);
  EXPECT_EQ(attr_at(6, 45), screen.highlight_attr);
  EXPECT_NE(attr_at(6, 46), screen.highlight_attr);
}

TEST_F(MainMenu, ArrowKeysFollowTheLinks) {
  struct Case {
    int start;
    std::uint16_t key;
    int expected;
  } cases[] = {
      {7, kRight, 7},                                   // "^V quick volume list" has no right neighbour
      {10, kDown, 10},                                  // "Push to DOS" is the last of its column
      {19, kDown, 19},                                  // so is "^Q quick quit"
      {18, kLeft, 9},                                   // "Quit" to "Display statistics"
      {9, kRight, 18},                                  // and back
      {2, kUp, 2},     {2, kRight, 12}, {7, kDown, 9},  // over the "Other options" label
      {16, kDown, 18},                                  // over "Program exit options"
      {14, kLeft, 4},  {2, kEnd, 19},   {19, kHome, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.key, c.start), c.expected) << "from " << c.start;
}

TEST_F(MainMenu, GetDatabaseHotKeysAskForTheirFileNames) {
  catalog.name_given = false;
  keys().push('g');
  keys().push(kEsc);  // leaves the name prompt
  keys().push(kEsc);
  ASSERT_EQ(menu_do(main_menu, MenuRole::main), 27);
  EXPECT_GE(row_of("Enter/edit input database file name"), 17);
  EXPECT_EQ(main_menu[0].bar_offset, 12);

  keys().push(kCtrlG);
  keys().push(kEsc);
  keys().push(kEsc);
  ASSERT_EQ(menu_do(main_menu, MenuRole::main), 27);
  EXPECT_GE(row_of("Enter/edit input configuration file name"), 17);
  EXPECT_EQ(main_menu[0].bar_offset, 13);
}

TEST_F(MainMenu, DisplayStatisticsShowsTheCountsBelowTheFrame) {
  keys().push('D');
  keys().push(kEsc);
  ASSERT_EQ(menu_do(main_menu, MenuRole::main), 27);
  EXPECT_EQ(row_of("files          ("), 17);
  EXPECT_GT(row_of("Current database name:"), 17);
}

TEST_F(MainMenu, QuitAnsweredNoComesBackToTheMenu) {
  keys().push_text("QN");
  keys().push(kEsc);
  ASSERT_EQ(menu_do(main_menu, MenuRole::main), 27);
  EXPECT_GE(row_of("Return to DOS?"), 17);
  EXPECT_EQ(main_menu[0].bar_offset, 18);
}

TEST_F(MainMenu, QuitAnsweredWithEnterAndQuickQuitEndTheProgram) {
  keys().push_text("Q\r");
  EXPECT_EXIT(menu_do(main_menu, MenuRole::main), ::testing::ExitedWithCode(0), "");
  keys().clear();
  keys().push(kCtrlQ);
  EXPECT_EXIT(menu_do(main_menu, MenuRole::main), ::testing::ExitedWithCode(0), "");
}

TEST_F(MainMenu, LowMemoryIsWarnedOnTheBottomRowAndTheInterruptFlagCleared) {
  struct Case {
    std::uint32_t free;
    bool warned;
  } cases[] = {{4095, true}, {4096, false}};
  for (const Case& c : cases) {
    testing::reset_all();
    set_display(kMethodCga);
    menus.main_menu_check = check_main_menu;
    pc().fixed_memory->figure = c.free;
    keyboard.interrupt_request = 1;
    keys().push(kEsc);
    ASSERT_EQ(menu_do(main_menu, MenuRole::main), 27);
    EXPECT_EQ(row_trimmed(24), c.warned ? "Warning, only 4095 bytes of memory left" : "") << c.free;
    EXPECT_EQ(keyboard.interrupt_request, 0) << c.free;
  }
}

}  // namespace
}  // namespace vlr::listmakr
