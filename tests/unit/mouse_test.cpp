// The mouse as a source of keys: buttons, motion thresholds, priority of
// the keyboard, and a missing driver.
#include <utility>
#include <vector>

#include "base/settings.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "support/vpc.h"

namespace vlr {
namespace {

// A mouse that reports one motion per look, in the order given; once they
// are used up it reports a left click, so that every read ends.
class ScriptedMouse : public platform::MouseDriver {
 public:
  explicit ScriptedMouse(std::vector<std::pair<int, int>> moves) : moves_(std::move(moves)) {}
  std::uint16_t reset() override { return 0xFFFF; }
  std::uint16_t presses(int button) override { return button == 0 && next_ >= moves_.size() ? 1 : 0; }
  void motion(std::int16_t& dx, std::int16_t& dy) override {
    dx = dy = 0;
    if (next_ >= moves_.size()) return;
    dx = static_cast<std::int16_t>(moves_[next_].first);
    dy = static_cast<std::int16_t>(moves_[next_].second);
    ++next_;
  }
  bool has_event() const override { return true; }  // a motion or, at the end, a click

 private:
  std::vector<std::pair<int, int>> moves_;
  std::size_t next_ = 0;
};

class MouseTest : public testing::VirtualPcTest {
 protected:
  void SetUp() override {
    VirtualPcTest::SetUp();
    settings.flag(kFlagUseMouse) = 1;
    settings.flag(kFlagInvertedPaging) = 0;
    settings.flag(kFlagIbmFunctionKeys) = 0;
    settings.word(kWordMouseSensitivity) = 50;
    set_display(kMethodCga);
  }
  platform::FakeMouse& mouse() { return *pc().fake_mouse; }
  void script_mouse(std::vector<std::pair<int, int>> moves) {
    pc().fake_mouse = nullptr;
    pc().mouse = std::make_unique<ScriptedMouse>(std::move(moves));
  }
};

TEST_F(MouseTest, MotionBecomesArrowKeysPastTheThresholds) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> moves;
    std::uint16_t key;
  };
  const Case cases[] = {
      {"60 down", {{0, 60}}, kDown},
      {"40 down", {{0, 40}}, kSpace},
      {"40 then 11 down", {{0, 40}, {0, 11}}, kDown},
      {"exactly 50 down", {{0, 50}}, kSpace},
      {"51 up", {{0, -51}}, kUp},
      {"120 right", {{120, 0}}, kSpace},
      {"151 right", {{151, 0}}, kRight},
      {"151 left", {{-151, 0}}, kLeft},
      {"100 then 51 right", {{100, 0}, {51, 0}}, kRight},
  };
  for (const Case& c : cases) {
    testing::reset_all();
    SetUp();
    script_mouse(c.moves);
    EXPECT_EQ(get_key(), c.key) << c.what;
  }
}

TEST_F(MouseTest, LeftoverMotionIsKeptForTheNextKey) {
  script_mouse({{151, 60}, {0, 0}, {0, -20}});
  EXPECT_EQ(get_key(), kRight);  // horizontal first; the vertical motion stays
  EXPECT_EQ(keyboard.mouse_dx, 0);
  EXPECT_EQ(keyboard.mouse_dy, 60);
  EXPECT_EQ(get_key(), kDown);
  EXPECT_EQ(get_key(), kSpace);  // the -20 alone makes no key
  EXPECT_EQ(keyboard.mouse_dy, -20);
}

TEST_F(MouseTest, KeyboardBeforeButtonsBeforeMotion) {
  mouse().pending_dy = 100;
  mouse().pending_presses[0] = 3;
  mouse().pending_presses[1] = 1;
  keys().push_text("a");
  EXPECT_EQ(get_key(), 'a');
  EXPECT_EQ(get_key(), kSpace);  // three presses give one key
  EXPECT_EQ(get_key(), kEnter);
  EXPECT_EQ(get_key(), kDown);
  EXPECT_EQ(mouse().resets, 1);
  EXPECT_EQ(keys().exhausted(), 0);
}

TEST_F(MouseTest, MissingDriverIsReportedOnceAndTheKeyboardTakesOver) {
  mouse().present = false;
  keys().push_text("xyz");  // x dismisses the message
  EXPECT_EQ(get_key(), 'y');
  EXPECT_EQ(settings.flag(kFlagUseMouse), 0);
  EXPECT_EQ(mouse().resets, 1);
  bool shown = false;
  for (int row = 0; row < 25; ++row)
    shown = shown || row_text(row).find("Mouse driver not installed") != std::string::npos;
  EXPECT_TRUE(shown);
  EXPECT_EQ(get_key(), 'z');
  EXPECT_EQ(mouse().resets, 1);
  EXPECT_EQ(keys().exhausted(), 0);
}

TEST_F(MouseTest, SwitchingTheMouseOnAgainRetriesTheReset) {
  mouse().present = false;
  keys().push_text("xy");
  EXPECT_EQ(get_key(), 'y');
  mouse().present = true;
  settings.flag(kFlagUseMouse) = 1;
  mouse().pending_presses[1] = 1;
  EXPECT_EQ(get_key(), kEnter);
  EXPECT_EQ(mouse().resets, 2);
}

}  // namespace
}  // namespace vlr
