// LISTMAKR on terminals of other sizes and kinds: a window smaller than
// 80 x 25 shows a note until it grows; a DEC terminal (TERM=vt100) and a
// locale without UTF-8 get the page in ASCII, the DEC terminal without
// colours or xterm's private modes (the mouse among them).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/config_writer.h"
#include "support/listmakr_fixture.h"

namespace vlr::testing {
namespace {

constexpr const char* kTitle = "Listmakr Main Menu";
constexpr const char* kNote = "VOLARIUM needs at least 80 x 25";
constexpr int kUseMouseFlag = 29;

class TerminalKinds : public ListmakrFixture {
 protected:
  // LISTMAKR on the samples, loaded without a question.
  void start_sized(int window_rows, int window_cols, std::vector<std::pair<std::string, std::string>> env = {}) {
    make_samples();
    rows = window_rows;
    cols = window_cols;
    start({"*", "="}, std::move(env));
  }
  // The main menu drawn in ASCII, its frame of look-alikes from column 4.
  void expect_ascii_main_menu() {
    ASSERT_TRUE(program->wait_for_text(kTitle));
    EXPECT_TRUE(all_ascii());
    EXPECT_EQ(program->row_text(0).find("+====="), 4u);
    EXPECT_EQ(program->row_text(1).find("|"), 4u);
  }
  bool all_ascii() const {
    for (int row = 0; row < program->rows(); ++row)
      for (unsigned char c : program->row_text(row))
        if (c >= 0x80) return false;
    return true;
  }
};

TEST_F(TerminalKinds, SmallWindowShowsTheNoteAndTheMenuOnceItIsLargeEnough) {
  start_sized(20, 60);
  ASSERT_TRUE(program->wait_for_text("This window is 60 x 20."));
  EXPECT_GE(program->find_row(kNote), 0);
  EXPECT_GE(program->find_row("please make the window larger."), 0);
  EXPECT_LT(program->find_row(kTitle), 0);
  program->resize(25, 80);
  ASSERT_TRUE(program->wait_for_text(kTitle));
  EXPECT_LT(program->find_row(kNote), 0);
  EXPECT_EQ(program->row_text(0).find("\u2554\u2550\u2550"), 4u);  // the frame's corner, column 4
  // Smaller again, in one direction only.
  program->resize(25, 79);
  ASSERT_TRUE(program->wait_for_text("This window is 79 x 25."));
}

TEST_F(TerminalKinds, KeysTypedWhileTheWindowIsTooSmallAreIgnored) {
  start_sized(20, 60);
  ASSERT_TRUE(program->wait_for_text("This window is 60 x 20."));
  // Q would ask "Return to DOS?"; the program reads it and sleeps again.
  const long switches = program->voluntary_switches();
  program->type("q");
  ASSERT_TRUE(program->wait_until(
      [&] { return program->voluntary_switches() > switches && program->process_state() == 'S'; },
      "the key read"));
  program->resize(25, 80);
  ASSERT_TRUE(program->wait_for_text(kTitle));
  EXPECT_LT(program->find_row("Return to DOS?"), 0) << program->screen_dump();
  // Shown again, the page takes keys.
  program->type("q");
  EXPECT_TRUE(program->wait_for_text("Return to DOS?"));
}

TEST_F(TerminalKinds, DecTerminalGetsAsciiWithoutColoursOrTheAlternateScreen) {
  start_sized(25, 80, {{"TERM", "vt100"}});
  expect_ascii_main_menu();
  EXPECT_FALSE(program->alt_screen());
  // The bar stands out in reverse video rather than in colour.
  const int row = program->find_row("Multi-column printing");
  const PtyCell bar = program->cell(row, program->find_in_row(row, "Multi"));
  EXPECT_TRUE(bar.reverse);
  EXPECT_TRUE(bar.fg.is_default);
  EXPECT_TRUE(bar.bg.is_default);
}

TEST_F(TerminalKinds, DecTerminalHasNoMouse) {
  ConfigFile config;
  config.flags[kUseMouseFlag] = 'Y';
  config.write(dir.path("VOLARIUM.CNF"));
  start({}, {{"TERM", "vt100"}});
  // As DOS without a mouse driver, where an xterm would report the mouse.
  ASSERT_TRUE(program->wait_for_text("Mouse driver not installed - hit any key"));
  EXPECT_EQ(program->mouse_mode(), 0);
}

TEST_F(TerminalKinds, LocaleWithoutUtf8GetsLookAlikes) {
  start_sized(25, 80, {{"LC_ALL", "C"}});
  expect_ascii_main_menu();
  EXPECT_TRUE(program->alt_screen());
}

}  // namespace
}  // namespace vlr::testing
