// The colour editor: the lines it shows for each writing method, the keys
// that move and cycle, the border's limits and the attributes recomputed
// at once.
#include "config/colours.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/settings.h"
#include "config/menus.h"
#include "console/keyboard.h"
#include "console/menu.h"
#include "console/screen.h"
#include "support/snooping_keys.h"
#include "support/vpc.h"

namespace vlr {
namespace {

// Role r is shown on row 7 + r, so the five roles take rows 7 to 11.
constexpr int kFirstRow = 7;

// The text must not be longer than the width, as the unsigned subtraction would wrap round. The
// longest value, "bold+blink", has 10 characters and the columns are 12 wide.
std::string pad(const std::string& text, std::size_t width) { return text + std::string(width - text.size(), ' '); }

class ColoursTest : public testing::VirtualPcTest {
 protected:
  void SetUp() override {
    VirtualPcTest::SetUp();
    snoop_ = &testing::SnoopingKeys::install();
  }

  // Queues the whole script, adds the Enter that ends the editor and only then runs it. Hooks must
  // be set before this call, because it returns when the editor is done.
  void run(ScreenMethod method, std::initializer_list<std::uint16_t> codes) {
    settings.method_setting = method;
    for (std::uint16_t c : codes) {
      // First the set holds how many bytes were queued before each key. Once the total is known
      // these are turned into bytes still left, which is what a hook can see.
      key_starts_.insert(snoop_->pending());
      snoop_->push_code(c);
    }
    key_starts_.insert(snoop_->pending());
    snoop_->push_code(kEnter);
    // Bytes left in the script when the editor waits for each key.
    std::set<std::size_t> left;
    // For kRight, '-' and Enter the keys start at bytes 0, 2 and 3 of 4, as an arrow takes two
    // bytes. The editor waits for them with 4, 2 and 1 left; a wait with 3 left is in the middle
    // of the arrow and does not count.
    for (std::size_t start : key_starts_) left.insert(snoop_->pending() - start);
    key_starts_ = left;
    set_colours();
  }

  // Calls `look` each time the editor waits for a key (not between the two
  // bytes of an extended key).
  void at_each_key(std::function<void()> look) {
    // `look` is copied into the hook, which outlives this call. key_starts_ is read through `this`
    // at each wait, so it may be filled later by run().
    snoop_->on_wait = [this, look] {
      if (key_starts_.count(snoop_->pending())) look();
    };
  }

  // The text of a role's value column (0 style, 1 foreground, 2 background).
  std::string value(int role, int column) const {
    // The columns start at 19, 31 and 43, the same places where the cursor stops.
    const auto col = static_cast<std::size_t>(19 + 12 * column);
    std::string s = row_text(kFirstRow + role).substr(col, column == 2 ? 10 : 12);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  // Cursor (column, row) at every key wait.
  void track_cursor() {
    at_each_key([this] { cursors_.emplace_back(page().cursor_col(), page().cursor_row()); });
  }
  const std::vector<std::pair<int, int>>& cursors() const { return cursors_; }

  // Must point at the keyboard now installed; a test that calls reset_all() has to install it
  // again and renew this pointer.
  testing::SnoopingKeys* snoop_ = nullptr;
  std::set<std::size_t> key_starts_;
  std::vector<std::pair<int, int>> cursors_;
};

TEST_F(ColoursTest, DefaultColoursShowEveryRoleInItsOwnAttribute) {
  run(kMethodCga, {});
  EXPECT_EQ(row_trimmed(0), "Use + and - keys to cycle forward and backward through colors,");
  EXPECT_EQ(row_trimmed(2), "when done.  On a monochrome system, blue on black will give underline.");
  EXPECT_EQ(row_trimmed(5), std::string(19, ' ') + "Attribute   Foreground  Background");

  struct Line {
    const char* label;
    const char* style;
    const char* fg;
    const char* bg;
    std::uint8_t label_attr;
  };
  const Line lines[] = {
      {"  Normal text  ", "none", "white", "black", 0x07}, {"  Highlights   ", "bold", "white", "black", 0x0F},
      {"  Status info  ", "none", "black", "white", 0x70}, {"  Selector bar ", "none", "black", "magenta", 0x50},
      {"  Border color ", "none", "black", "", 0x07},
  };
  for (int role = 0; role < 5; ++role) {
    SCOPED_TRACE(role);
    const Line& l = lines[role];
    // The label has 15 characters and the four blanks bring the style to column 19. The border has
    // no background, so the blanks at its end are cut off as row_trimmed() does.
    std::string expected = std::string(l.label) + "    " + pad(l.style, 12) + pad(l.fg, 12) + l.bg;
    while (expected.back() == ' ') expected.pop_back();
    EXPECT_EQ(row_trimmed(kFirstRow + role), expected);
    EXPECT_EQ(attr_at(kFirstRow + role, 0), l.label_attr);
    // Columns 0 and 14 are the two ends of the label, so the whole label carries the role's
    // attribute, while the values from column 19 on are in normal text.
    EXPECT_EQ(attr_at(kFirstRow + role, 14), l.label_attr);
    EXPECT_EQ(attr_at(kFirstRow + role, 19), 0x07);
  }
}

TEST_F(ColoursTest, ChangeIsAppliedAtOnceToTheLabelAndTheScreen) {
  std::vector<std::uint8_t> label_attr;
  at_each_key([&] { label_attr.push_back(attr_at(kFirstRow, 2)); });
  // Four keys and Enter give five waits. A change shows at the wait after its key, so 0x03 first
  // appears at the third and 0x43 at the fifth.
  run(kMethodCga, {kRight, '-', kRight, '+'});
  // white on black, cyan on black, cyan on red: adapter bits 0x07, 0x03, 0x43.
  EXPECT_EQ(label_attr, (std::vector<std::uint8_t>{0x07, 0x07, 0x03, 0x03, 0x43}));
  EXPECT_EQ(value(0, 1), "cyan");
  EXPECT_EQ(value(0, 2), "red");
  // The adapter's bits are not the stored numbers: red is stored as 1 but is 4 in the attribute,
  // and cyan is stored as 6 but is 3.
  EXPECT_EQ(screen.normal_attr, 0x43);
  EXPECT_EQ(attr_at(kFirstRow, 19), 0x43);  // the value columns are normal text
}

TEST_F(ColoursTest, ValuesWrapAtBothEndsOfEachColumn) {
  struct Case {
    const char* what;
    std::initializer_list<std::uint16_t> keys;
    int role, column;
    const char* shown;
  };
  const Case cases[] = {
      {"style below none", {'-'}, 0, 0, "bold+blink"},
      {"style above bold+blink", {'-', '+'}, 0, 0, "none"},
      {"space cycles forward", {kSpace, kSpace}, 0, 0, "blink"},
      {"colour above white", {kRight, '+'}, 0, 1, "black"},
      {"colour below black", {kRight, kRight, '-'}, 0, 2, "white"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so each starts from fresh settings and a new keyboard;
    // otherwise a change from one case would shift the next.
    testing::reset_all();
    snoop_ = &testing::SnoopingKeys::install();
    run(kMethodCga, c.keys);
    EXPECT_EQ(value(c.role, c.column), c.shown);
  }
}

TEST_F(ColoursTest, ArrowsStopAtTheEdgesAndHomeGoesBackToTheFirstCell) {
  track_cursor();
  // Ten keys and Enter give the eleven positions below. Up and Left do nothing in the first cell,
  // and the third Right does nothing in the last column.
  run(kMethodCga, {kUp, kLeft, kRight, kRight, kRight, kDown, kDown, kDown, kDown, kHome});
  const std::vector<std::pair<int, int>> expected = {
      {19, 7}, {19, 7}, {19, 7}, {31, 7},  {43, 7},
      {43, 7}, {43, 8}, {43, 9}, {43, 10}, {43, 10},  // the border has no background column
      {19, 7},
  };
  EXPECT_EQ(cursors(), expected);
  // A row is 80 cells of two bytes, so row 12 starts at offset 12 * 160.
  EXPECT_EQ(screen.cursor_offset, 12 * 160);  // Enter leaves the cursor at column 0, row 12
}

TEST_F(ColoursTest, RightFromTheBordersForegroundStays) {
  track_cursor();
  run(kMethodCga, {kDown, kDown, kDown, kDown, kRight, kRight, '+'});
  // Entry n is the position after n keys: 5 follows the first Right and 6 the second, which has no
  // background cell to go to. The '+' then still changes the foreground.
  EXPECT_EQ(cursors()[5], (std::pair<int, int>{31, 11}));
  EXPECT_EQ(cursors()[6], (std::pair<int, int>{31, 11}));
  EXPECT_EQ(settings.colour_fg[kRoleBorder], 1u);
  EXPECT_EQ(settings.colour_bg[kRoleBorder], 0u);
  EXPECT_EQ(value(4, 1), "red");
}

TEST_F(ColoursTest, OtherKeysSoundTheAlarmAndChangeNothing) {
  auto table = [] {
    std::vector<std::uint16_t> t(std::begin(settings.colour_style), std::end(settings.colour_style));
    t.insert(t.end(), std::begin(settings.colour_fg), std::end(settings.colour_fg));
    t.insert(t.end(), std::begin(settings.colour_bg), std::end(settings.colour_bg));
    return t;
  };
  const std::vector<std::uint16_t> before = table();
  run(kMethodCga, {'x', kF1, kEsc});
  // One bell for each of the three keys. Esc does not leave the editor; the Enter added by run()
  // does.
  EXPECT_EQ(pc().console.bells(), 3);
  EXPECT_EQ(table(), before);
}

TEST_F(ColoursTest, BorderStyleCyclesBetweenNoneAndBoldAndReachesTheAdapter) {
  // Only the bold bit counts for the border: 3 is shown as "bold", and the first '+' turns it to
  // "none".
  settings.colour_style[kRoleBorder] = 3;  // bold+blink from a configuration file
  std::vector<std::string> styles;
  std::vector<std::uint8_t> colour_select;
  at_each_key([&] {
    styles.push_back(value(4, 0));
    colour_select.push_back(page().cga_colour());
  });
  run(kMethodCga, {kDown, kDown, kDown, kDown, '+', '+', '+', '-'});
  EXPECT_EQ(styles, (std::vector<std::string>{"bold", "bold", "bold", "bold", "bold", "none", "bold", "none", "bold"}));
  // Black border: 0x30 plus the intensity bit when bold.
  EXPECT_EQ(colour_select, (std::vector<std::uint8_t>{0x38, 0x38, 0x38, 0x38, 0x38, 0x30, 0x38, 0x30, 0x38}));
}

TEST_F(ColoursTest, MonochromeHidesTheBorderAndStopsAtTheSelectorBar) {
  track_cursor();
  // Three Downs reach the selector bar on row 10 and two more do nothing, so the '+' changes the
  // bar's style and not the hidden border's.
  run(kMethodMda, {kDown, kDown, kDown, kDown, kDown, '+'});
  EXPECT_EQ(row_trimmed(11), "");
  EXPECT_EQ(value(3, 0), "bold");
  EXPECT_EQ(settings.colour_style[kRoleBar], 1u);
  EXPECT_EQ(settings.colour_style[kRoleBorder], 0u);
  EXPECT_EQ(cursors().back(), (std::pair<int, int>{19, 10}));
}

TEST_F(ColoursTest, DosHidesTheSelectorBarLineButItCanBeChanged) {
  track_cursor();
  // The bar's row is blank but still a stop on the way down: the first '+' changes the bar on row
  // 10, the second the border on row 11.
  run(kMethodDos, {kDown, kDown, kDown, '+', kDown, '+'});
  EXPECT_EQ(row_trimmed(10), "");
  EXPECT_EQ(settings.colour_style[kRoleBar], 1u);
  EXPECT_EQ(settings.colour_style[kRoleBorder], 1u);
  EXPECT_EQ(value(4, 0), "bold");
  EXPECT_EQ(cursors()[4], (std::pair<int, int>{19, 10}));
  EXPECT_EQ(cursors()[5], (std::pair<int, int>{19, 11}));
}

TEST_F(ColoursTest, EditorSwitchesToTheMethodChosenInTheMenu) {
  // The old method is still in the word when the editor starts, while run() sets only
  // method_setting, so the editor itself must carry the choice over.
  settings.words[kWordScreenMethod] = kMethodDos;
  run(kMethodCga, {});
  EXPECT_EQ(settings.words[kWordScreenMethod], kMethodCga);
}

TEST_F(ColoursTest, SetColorsItemRunsTheEditorAndTheMenuKeepsTheNewColours) {
  set_display(kMethodCga);
  settings.method_setting = kMethodCga;
  // Screen menu, Set Colors, selector bar background one on, Enter; leave.
  const std::initializer_list<std::uint16_t> script = {'M', 'C', kDown, kDown, kDown, kRight, kRight, '+', kEnter};
  for (std::uint16_t code : script) snoop_->push_code(code);
  std::uint8_t bar_in_menu = 0;
  // One byte left means that only the closing Esc is still to be read, so the editor has ended and
  // the menu is drawn again. The test for 0 keeps the first such sample.
  snoop_->on_wait = [&] {
    // The first wait back in the screen menu, with the bar on "Set Colors".
    if (snoop_->pending() == 1 && bar_in_menu == 0) bar_in_menu = attr_at(14, 15);
  };
  snoop_->push_code(kEsc);
  menu_do(primary_config_menu, MenuRole::sub);
  EXPECT_EQ(settings.colour_bg[kRoleBar], 6u);
  EXPECT_EQ(bar_in_menu, 0x30);  // black on cyan
}

TEST_F(ColoursTest, StoredValuesOutOfRangeAreShownMaskedAndCycleBackIntoRange) {
  settings.colour_fg[0] = 9;
  settings.colour_style[1] = 200;
  // '-' takes the 200 to 3, the last style. '+' takes the 9 to 0, not to the 2 that a step on from
  // its masked value, 9 & 7 = 1, would give.
  run(kMethodCga, {kDown, '-', kUp, kRight, '+'});
  EXPECT_EQ(settings.colour_style[1], 3u);
  EXPECT_EQ(settings.colour_fg[0], 0u);
  EXPECT_EQ(value(1, 0), "bold+blink");
  EXPECT_EQ(value(0, 1), "black");
}

}  // namespace
}  // namespace vlr
