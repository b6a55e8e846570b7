// The screen and keyboard of the host machine as a user's terminal shows
// them: the console demo program in a pseudo-terminal, read through
// libvterm.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "support/pty_runner.h"

namespace vlr::testing {
namespace {

const std::string kDemo = std::string(VLR_BIN_DIR) + "/tests/console_demo";

constexpr int kBlack = 0, kMagenta = 5, kGrey = 7, kBrightWhite = 15;

bool colour_is(const PtyColour& c, int index) { return c.indexed && c.index == index; }

// What the terminal shows for a text cell: its colours and intensity.
::testing::AssertionResult shows(const PtyCell& cell, int fg, int bg, bool intense) {
  // Intensity reaches the terminal as bold in the bright colour.
  bool cell_intense = cell.bold && colour_is(cell.fg, kBrightWhite) && fg == kGrey;
  bool fg_ok = intense ? cell_intense : colour_is(cell.fg, fg) && !cell.bold;
  if (fg_ok && colour_is(cell.bg, bg) && !cell.reverse && !cell.blink) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cell \"" << cell.text << "\": fg " << (cell.fg.indexed ? "index " : "rgb ")
                                       << int(cell.fg.index) << ", bg " << (cell.bg.indexed ? "index " : "rgb ")
                                       << int(cell.bg.index) << (cell.bold ? ", bold" : "")
                                       << (cell.reverse ? ", reverse" : "") << (cell.blink ? ", blink" : "")
                                       << "; wanted fg " << fg << (intense ? " intense" : "") << ", bg " << bg;
}

class ScreenMethods : public ::testing::TestWithParam<const char*> {
 protected:
  PtyRunner demo{kDemo, PtyOptions{{}, {{"VLRDISP", GetParam()}}, {}}};
};

TEST_P(ScreenMethods, BoxHighlightAndRoleColours) {
  ASSERT_TRUE(demo.wait_for_text("Press keys; Enter ends."));

  EXPECT_EQ(demo.row_text(3).substr(0, 8), "  ╔═");
  EXPECT_EQ(demo.cell(3, 21).text, "╗");
  EXPECT_EQ(demo.cell(4, 2).text, "║");
  EXPECT_EQ(demo.cell(4, 21).text, "║");
  EXPECT_EQ(demo.cell(5, 2).text, "╚");
  EXPECT_EQ(demo.cell(5, 3).text, "═");
  EXPECT_EQ(demo.cell(5, 21).text, "╝");
  EXPECT_EQ(demo.find_in_row(4, "Inside"), 4);

  // The form feed and tab around the letter are not shown; only the
  // letter is highlighted.
  ASSERT_EQ(demo.find_in_row(1, "Demo: Highlighted letter"), 2);
  EXPECT_TRUE(shows(demo.cell(1, 8), kGrey, kBlack, true));
  EXPECT_TRUE(shows(demo.cell(1, 7), kGrey, kBlack, false));
  EXPECT_TRUE(shows(demo.cell(1, 9), kGrey, kBlack, false));

  EXPECT_EQ(demo.find_in_row(8, "Normal text"), 2);
  EXPECT_TRUE(shows(demo.cell(8, 2), kGrey, kBlack, false));
  EXPECT_EQ(demo.find_in_row(9, "Highlights"), 2);
  EXPECT_TRUE(shows(demo.cell(9, 2), kGrey, kBlack, true));
  EXPECT_EQ(demo.find_in_row(10, "Status info"), 2);
  EXPECT_TRUE(shows(demo.cell(10, 2), kBlack, kGrey, false));
  EXPECT_EQ(demo.find_in_row(11, "Selector bar"), 2);
  EXPECT_TRUE(shows(demo.cell(11, 2), kBlack, kMagenta, false));
  // Each role ends with its text: the rest of the row is plain again.
  EXPECT_TRUE(shows(demo.cell(11, 14), kGrey, kBlack, false));

  demo.enter();
  int status = -1;
  ASSERT_TRUE(demo.wait_for_exit(&status));
  EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Vlrdisp, ScreenMethods, ::testing::Values("DOS", "CGA"),
                         [](const auto& test) { return std::string(test.param); });

// Keys typed at the terminal arrive as DOS key codes.
TEST(HostKeys, TypedKeysReachTheProgram) {
  PtyRunner demo(kDemo);
  ASSERT_TRUE(demo.wait_for_text("Press keys"));
  struct {
    const char* bytes;
    const char* shown;
  } keys[] = {
      {"\x1b[A", "Key 4800"},    {"\x1bOB", "Key 5000"}, {"\x1bOP", "Key 3B00"},   {"\x1b[21~", "Key 4400"},
      {"\x1b[1;5D", "Key 7300"}, {"\x1bx", "Key 2D00"},  {"\xc3\xa9", "Key 0082"}, {"\x7f", "Key 0008"},
      {"\x03", "Key 0003"},      {"\x1b", "Key 001B"},   {"z", "Key 007A"},
  };
  for (const auto& k : keys) {
    demo.type(k.bytes);
    EXPECT_TRUE(demo.wait_for_text(std::string(k.shown) + " break 0")) << "typed " << k.shown;
  }
  demo.enter();
  int status = -1;
  ASSERT_TRUE(demo.wait_for_exit(&status));
  EXPECT_EQ(status, 0);
}

TEST(HostKeys, CtrlBreakFromTheKeyAndFromSigint) {
  PtyRunner demo(kDemo);
  ASSERT_TRUE(demo.wait_for_text("Press keys"));
  demo.type("\x1c");  // Ctrl-\: delivers no key of its own
  demo.type("a");
  ASSERT_TRUE(demo.wait_for_text("Key 0061 break 1"));
  demo.send_signal(SIGINT);
  demo.type("b");
  ASSERT_TRUE(demo.wait_for_text("Key 0062 break 1"));
  EXPECT_TRUE(demo.running());
  demo.type("c");
  EXPECT_TRUE(demo.wait_for_text("Key 0063 break 0"));
}

// The mouse as a second keyboard: reporting is switched on at the first
// key read, a left click is Space, a drag of four rows is Down, a right
// click is Enter; reporting is switched off again when the program ends.
TEST(HostMouse, ReportsBecomeKeys) {
  PtyRunner demo(kDemo, PtyOptions{{"mouse"}, {}, {}});
  ASSERT_TRUE(demo.wait_until([&] { return demo.mouse_mode() == 2; }, "mouse reporting with drags"));
  demo.type("\x1b[<0;10;5M\x1b[<0;10;5m");
  ASSERT_TRUE(demo.wait_for_text("Key 0020 break 0"));
  demo.type("\x1b[<32;10;6M\x1b[<32;10;7M\x1b[<32;10;9M");  // 64 mickeys down
  ASSERT_TRUE(demo.wait_for_text("Key 5000 break 0"));
  demo.type("k");
  ASSERT_TRUE(demo.wait_for_text("Key 006B break 0"));
  demo.type("\x1b[<2;10;9M");
  int status = -1;
  ASSERT_TRUE(demo.wait_for_exit(&status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(demo.mouse_mode(), 0);
}

// Keys from a script are decoded the same way; at the script's end the
// program backs out with Esc keys and then ends with status 1 instead of
// waiting. (The page stays on the terminal after the end.)
TEST(HostKeys, ScriptedStandardInput) {
  struct {
    const char* script;
    int status;
    const char* last_shown;
  } cases[] = {
      {"printf '\\033[C\\r'", 0, "Key 4D00 break 0"},
      {"printf 'q'", 1, "Key 001B break 0"},
  };
  for (const auto& c : cases) {
    PtyRunner demo("/bin/sh", PtyOptions{{"-c", std::string(c.script) + " | exec \"$0\"", kDemo}, {}, {}});
    int status = -1;
    ASSERT_TRUE(demo.wait_for_exit(&status)) << c.script;
    EXPECT_EQ(status, c.status) << c.script;
    EXPECT_GE(demo.find_row(c.last_shown), 0) << c.script << "\n" << demo.screen_dump();
  }
}

}  // namespace
}  // namespace vlr::testing
