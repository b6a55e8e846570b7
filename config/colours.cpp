// The colour editor: style, foreground and background of each role, with
// the result shown at once.
#include "config/colours.h"

#include <cstdint>

#include "base/settings.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace vlr {
namespace {

const char* const kRoleLabels[5] = {
    "  Normal text  ", "  Highlights   ", "  Status info  ", "  Selector bar ", "  Border color ",
};
const char* const kStyleNames[4] = {"none", "bold", "blink", "bold+blink"};
const char* const kColourNames[8] = {"black", "red", "green", "yellow", "blue", "magenta", "cyan", "white"};

constexpr int kFirstRow = 7;
constexpr int kFirstCol = 19;
constexpr int kColWidth = 12;
constexpr int kBorder = kRoleBorder;
constexpr std::uint16_t kLargest[3] = {3, 7, 7};

std::uint16_t& value_of(int column, int role) {
  switch (column) {
    case 0: return settings.colour_style[role];
    case 1: return settings.colour_fg[role];
    default: return settings.colour_bg[role];
  }
}

std::uint16_t method() { return settings.words[kWordScreenMethod]; }

// The border carries no blink: bold or nothing.
void limit_border_style() {
  std::uint16_t& style = settings.colour_style[kBorder];
  if (style == 3)
    style = 1;
  else if (style == 2)
    style = 0;
}

void draw_role(int role) {
  gotoxy(0, kFirstRow + role, kToScreen);
  set_role(role == kBorder ? kRoleNormal : role);
  put_str(kRoleLabels[role], kToScreen);
  set_role(kRoleNormal);
  put_spaces(4, kToScreen);
  put_field(kColWidth, kStyleNames[settings.colour_style[role] & 3], kToScreen);
  put_field(kColWidth, kColourNames[settings.colour_fg[role] & 7], kToScreen);
  if (role != kBorder) put_field(10, kColourNames[settings.colour_bg[role] & 7], kToScreen);
}

void redraw() {
  if (method() != kMethodMda) limit_border_style();
  // Recomputing the attributes also sends the border colour to the CGA.
  apply_colours(ColourApply::attributes_only);
  for (int role = 0; role <= kBorder; ++role) {
    if (role == kRoleBar && method() == kMethodDos) continue;
    if (role == kBorder && method() == kMethodMda) continue;
    draw_role(role);
  }
}

// The screen of the editor: the help text and the column headings.
void draw_editor_screen() {
  set_display(settings.method_setting);
  if (settings.flags[kFlagUseColor] == 1 && method() != kMethodMda) apply_colours(ColourApply::with_mode_escape);
  set_role(kRoleNormal);
  clear_screen(kToScreen);
  put_str(
      "Use + and - keys to cycle forward and backward through colors,\n"
      "cursor arrow keys to select which item is to be changed, and ENTER\n"
      "when done.  On a monochrome system, blue on black will give underline.",
      kToScreen);
  new_line(kToScreen);
  gotoxy(kFirstCol, 5, kToScreen);
  put_str("Attribute   Foreground  Background", kToScreen);
  new_line(kToScreen);
}

// + and - (or Space) cycle the value under the cursor.
void step_value(int column, int role, bool forward) {
  std::uint16_t& v = value_of(column, role);
  if (forward)
    v = v >= kLargest[column] ? 0 : static_cast<std::uint16_t>(v + 1);
  else
    v = v == 0 || v > kLargest[column] ? kLargest[column] : static_cast<std::uint16_t>(v - 1);
}

// The cursor in the table: a column (style, foreground, background) of a
// role's row.
struct Cell {
  int column = 0;
  int role = 0;
};

// Where a cursor key moves the cursor; false for any other key.
bool moved(std::uint16_t key, Cell& to, int last_role) {
  switch (key) {
    case kUp:
      if (to.role > 0) --to.role;
      return true;
    case kDown:
      if (to.role < last_role) ++to.role;
      return true;
    case kLeft:
      if (to.column > 0) --to.column;
      return true;
    case kRight:
      if (to.column < 2) ++to.column;
      return true;
    case kHome: to = Cell{}; return true;
    default: return false;
  }
}

}  // namespace

void set_colours() {
  draw_editor_screen();
  const int last_role = method() == kMethodMda ? kRoleBar : kBorder;
  Cell at;
  for (;;) {
    redraw();
    gotoxy(kFirstCol + kColWidth * at.column, kFirstRow + at.role, kToScreen);
    const std::uint16_t key = get_key();
    Cell to = at;
    if (key == '+' || key == kSpace || key == '-') {
      step_value(at.column, at.role, key != '-');
    } else if (key == kEnter) {
      gotoxy(0, 12, kToScreen);
      return;
    } else if (!moved(key, to, last_role)) {
      alarm();
    }
    // The border has no background column.
    if (!(to.role == kBorder && to.column == 2)) at = to;
  }
}

}  // namespace vlr
