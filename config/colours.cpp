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

}  // namespace

void set_colours() {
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

  const int last_role = method() == kMethodMda ? kRoleBar : kBorder;
  int column = 0;
  int role = 0;
  for (;;) {
    redraw();
    gotoxy(kFirstCol + kColWidth * column, kFirstRow + role, kToScreen);
    std::uint16_t key = get_key();
    int to_column = column;
    int to_role = role;
    switch (key) {
      case '+':
      case kSpace: {
        std::uint16_t& v = value_of(column, role);
        v = v >= kLargest[column] ? 0 : static_cast<std::uint16_t>(v + 1);
        break;
      }
      case '-': {
        std::uint16_t& v = value_of(column, role);
        v = v == 0 || v > kLargest[column] ? kLargest[column] : static_cast<std::uint16_t>(v - 1);
        break;
      }
      case kUp:
        if (role > 0) --to_role;
        break;
      case kDown:
        if (role < last_role) ++to_role;
        break;
      case kLeft:
        if (column > 0) --to_column;
        break;
      case kRight:
        if (column < 2) ++to_column;
        break;
      case kHome:
        to_column = 0;
        to_role = 0;
        break;
      case kEnter: gotoxy(0, 12, kToScreen); return;
      default: alarm(); break;
    }
    // The border has no background column.
    if (!(to_role == kBorder && to_column == 2)) {
      column = to_column;
      role = to_role;
    }
  }
}

}  // namespace vlr
