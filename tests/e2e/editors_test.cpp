// The configuration editors of LISTMAKR on a terminal: the exception list
// edited full-screen and saved, a keyboard macro defined and typed, the
// selector-bar colour changed and shown.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/catalog_writer.h"
#include "support/config_writer.h"
#include "support/pty_runner.h"
#include "support/scratch_dir.h"

namespace vlr::testing {
namespace {

const std::string kListmakr = std::string(VLR_BIN_DIR) + "/listmakr";

constexpr int kWordScreenMethod = 5;
constexpr int kWordVideoSegment = 16;

class EditorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CatalogBuilder catalog;
    catalog.volumes.push_back(TestVolume{"WORK"});
    catalog.files.push_back(test_file("README", "TXT", 0, 0));
    catalog.volumes[0].files = 1;
    catalog.write(dir_.path("VOLARIUM.DIR"));
  }

  void write_config(const ConfigFile& config) const { config.write(dir_.path("VOLARIUM.CNF")); }

  PtyOptions options(const std::string& method = "DOS") const {
    return PtyOptions{{"VOLARIUM.CNF", "VOLARIUM.DIR"},
                      {{"VLRNOPAUSE", "1"}, {"VLRESCDELAY", "5"}, {"VLRDISP", method}},
                      dir_.path()};
  }

  // Types keys, then waits for the text they should bring up.
  static ::testing::AssertionResult step(PtyRunner& run, std::string_view keys, std::string_view then_shown) {
    run.type(keys);
    return run.wait_for_text(then_shown);
  }

  // From the main menu into the full-screen exception list.
  static ::testing::AssertionResult open_exception_list(PtyRunner& run) {
    if (auto shown = run.wait_for_text("Listmakr Main Menu"); !shown) return shown;
    if (auto shown = step(run, "O", "Primary Configuration Menu"); !shown) return shown;
    return step(run, "E", "F10 - done");
  }

  ScratchDir dir_;
};

TEST_F(EditorsTest, ExceptionListEditedFullScreenIsSavedAndReadAgain) {
  write_config(ConfigFile{});
  {
    PtyRunner run(kListmakr, options());
    ASSERT_TRUE(open_exception_list(run));
    EXPECT_EQ(run.find_in_row(0, "COMMAND.COM"), 0);
    run.type("*.BAK\r");
    run.function_key(10);
    ASSERT_TRUE(run.wait_for_text("Primary Configuration Menu"));
    ASSERT_TRUE(step(run, "S", "Enter/edit output configuration file name"));
    ASSERT_TRUE(step(run, "\r", "VOLARIUM.CNF saved"));
  }
  EXPECT_NE(read_host_file(dir_.path("VOLARIUM.CNF")).find("*\nBAK\n"), std::string::npos);

  PtyRunner again(kListmakr, options());
  ASSERT_TRUE(open_exception_list(again));
  EXPECT_EQ(again.find_in_row(0, "COMMAND.COM"), 0);
  EXPECT_EQ(again.find_in_row(1, "*.BAK"), 0);
}

TEST_F(EditorsTest, MacroDefinedInTheEditorIsTypedWithAltLetter) {
  write_config(ConfigFile{});
  PtyRunner run(kListmakr, options());
  ASSERT_TRUE(run.wait_for_text("Listmakr Main Menu"));
  ASSERT_TRUE(step(run, "K", "Keyboard macros (with Alt key)"));
  ASSERT_TRUE(step(run, "\x1bT", "Enter string for Alt-T:"));
  ASSERT_TRUE(step(run, "c:\\tmp\\x.dir\r", " T: c:\\tmp\\x.dir"));
  ASSERT_TRUE(step(run, "x", "Save configuration file (Y/N)?"));
  ASSERT_TRUE(step(run, "N", "Listmakr Main Menu"));

  // The database name prompt takes macros (and upper-cases them).
  ASSERT_TRUE(step(run, "G", "Enter/edit input database file name"));
  run.type("\x1b[1;5F");  // Ctrl-End: the offered name goes
  run.alt('T');
  ASSERT_TRUE(run.wait_for_text("C:\\TMP\\X.DIR"));
  const int prompt = run.find_row("Enter/edit input database file name");
  EXPECT_EQ(run.find_row("C:\\TMP\\X.DIR"), prompt + 1);
}

TEST_F(EditorsTest, SelectorBarColourChangeShowsOnTheTerminal) {
  ConfigFile config;
  config.words[kWordScreenMethod] = 2;  // CGA
  config.words[kWordVideoSegment] = 0xB800;
  write_config(config);
  PtyRunner run(kListmakr, options("CGA"));
  ASSERT_TRUE(run.wait_for_text("Listmakr Main Menu"));
  ASSERT_TRUE(step(run, "O", "Primary Configuration Menu"));
  ASSERT_TRUE(step(run, "M", "Screen, keyboard and miscellaneous configuration"));
  ASSERT_TRUE(step(run, "C", "Attribute   Foreground  Background"));
  const int bar_row = run.find_row("Selector bar");
  ASSERT_EQ(bar_row, 10);
  EXPECT_EQ(run.cell(bar_row, 2).bg.index, 5);  // magenta

  // Down to the selector bar, right to its background, one colour on.
  run.down();
  run.down();
  run.down();
  run.right();
  run.right();
  run.type("+");
  ASSERT_TRUE(run.wait_until([&] { return run.find_in_row(bar_row, "cyan") == 43; }, "background cyan"));
  EXPECT_TRUE(run.cell(bar_row, 2).bg.indexed);
  EXPECT_EQ(run.cell(bar_row, 2).bg.index, 6);

  // Back in the menu the bar over "Set Colors" has the new colour.
  run.enter();
  ASSERT_TRUE(run.wait_for_text("Video board configuration"));
  const int item_row = run.find_row("Set Colors");
  ASSERT_GE(item_row, 0);
  const int item_col = run.find_in_row(item_row, "Set Colors");
  ASSERT_TRUE(run.wait_until([&] { return run.cell(item_row, item_col).bg.index == 6; }, "cyan selector bar"));
  EXPECT_TRUE(run.cell(item_row, item_col).bg.indexed);
}

}  // namespace
}  // namespace vlr::testing
