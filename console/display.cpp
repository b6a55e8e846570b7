// The display set-up: the writing method, the colour roles and their
// attributes, the adapter's mode and border registers, raw console mode.

#include "base/settings.h"
#include "console/dialog.h"
#include "console/screen.h"
#include "console/video.h"
#include "platform/ascii.h"
#include "platform/page.h"
#include "platform/services.h"

namespace vlr {
namespace {

constexpr std::uint16_t kSegments[] = {0x0000, 0xB000, 0xB800};  // by method
constexpr int kRoleCount = 5;
// Attribute bits added by the styles none, bold, blink, bold+blink.
constexpr std::uint8_t kStyleBits[4] = {0x00, 0x08, 0x80, 0x88};
// The two SGR style parameters of each style.
constexpr unsigned kStyleSgr[4][2] = {{0, 0}, {1, 1}, {5, 5}, {1, 5}};
constexpr int kStandardOutput = 1;
constexpr std::uint16_t kRawBit = 0x20;

// Keeps the method within kSegments; anything unknown falls back to DOS output.
int valid_method(int method) { return method >= kMethodDos && method <= kMethodCga ? method : kMethodDos; }

// The attribute slot of roles 0 to 3, or nullptr.
std::uint8_t* role_slot(int role) {
  switch (role) {
    case kRoleNormal: return &screen.normal_attr;
    case kRoleHighlight: return &screen.highlight_attr;
    case kRoleStatus: return &screen.status_attr;
    case kRoleBar: return &screen.bar_attr;
    default: return nullptr;
  }
}

std::uint16_t use_color() { return settings.flag(kFlagUseColor) != 0 ? 1 : 0; }

// Only the first letter of VLRDISP counts, in either case, so "color" selects CGA. An unset or
// empty variable, or another letter, leaves the DOS method.
void choose_startup_method() {
  screen.cga_video_off = 0x01;
  screen.cga_video_on = 0x2D;
  screen.startup_method = kMethodDos;
  if (const char* value = platform::get_environment("VLRDISP")) {
    const char first = platform::upper_ascii(value[0]);
    if (first == 'C') screen.startup_method = kMethodCga;
    if (first == 'M') screen.startup_method = kMethodMda;
  }
  screen.startup_segment = kSegments[screen.startup_method];
}

}  // namespace

// A method of -1 means start-up: the environment is consulted and the result also kept in
// startup_method. Other values are used directly after the range check.
void set_display(int method) {
  if (method == -1) {
    choose_startup_method();
    method = screen.startup_method;
  }
  method = valid_method(method);
  // The method and segment are stored before apply_colours, which asks video::method() what to
  // program.
  settings.method_setting = static_cast<std::uint16_t>(method);
  settings.word(kWordScreenMethod) = static_cast<std::uint16_t>(method);
  settings.word(kWordVideoSegment) = kSegments[method];
  apply_colours(ColourApply::with_mode_escape);
  set_role(kRoleNormal);
}

std::uint8_t role_attribute(int role) {
  if (role < 0 || role >= kRoleCount) role = kRoleNormal;
  // The masks keep stored settings within the tables. Where the colour table gives 7 and 1, the
  // sum is 7 + 16 = 0x17, and the bold style makes it 0x1F.
  int attr = platform::kCgaAnsiColour[settings.colour_fg[role] & 7] +
             16 * platform::kCgaAnsiColour[settings.colour_bg[role] & 7];
  return static_cast<std::uint8_t>(attr | kStyleBits[settings.colour_style[role] & 3]);
}

// Must run again after a colour setting changes, because the attributes are cached in screen. It
// resets current_attr to normal but leaves current_role alone, which is why set_display follows it
// with set_role.
void apply_colours(ColourApply how) {
  screen.normal_attr = role_attribute(kRoleNormal);
  screen.current_attr = screen.normal_attr;
  screen.highlight_attr = role_attribute(kRoleHighlight);
  screen.status_attr = role_attribute(kRoleStatus);
  screen.bar_attr = role_attribute(kRoleBar);
  // A text cell holds the attribute in its high byte and the character in its low byte, so
  // attribute 0x07 gives 0x0720.
  screen.blank_cell = static_cast<std::uint16_t>(screen.normal_attr << 8 | 0x20);
  switch (video::method()) {
    case kMethodDos:
      if (how == ColourApply::with_mode_escape)
        video::dos_out().printf("\x1b[=%uh", static_cast<unsigned>(use_color() + 2));
      break;
    case kMethodCga:
      // With colour on, 0x2D becomes 0x29, which clears bit 2.
      screen.cga_video_on = static_cast<std::uint8_t>(0x2D - 4 * use_color());
      video::set_cga_registers(static_cast<std::uint8_t>(role_attribute(kRoleBorder) + 0x30), screen.cga_video_on);
      break;
    case kMethodMda: break;
  }
}

// With direct video only the attribute for later writes changes; otherwise the colours go out as
// an escape sequence. A role without a slot, such as the border, keeps the current attribute.
void set_role(int role) {
  screen.current_role = static_cast<std::uint16_t>(role);
  if (video::direct()) {
    if (std::uint8_t* slot = role_slot(role)) screen.current_attr = *slot;
    return;
  }
  if (role < 0 || role >= kRoleCount) return;
  const unsigned* style = kStyleSgr[settings.colour_style[role] & 3];
  // The leading 0 resets the previous role's style. Bold with foreground 3, background 4 and
  // border 0 gives the parameters 0;1;1;33;44;50.
  video::dos_out().printf(
      "\x1b[0;%u;%u;3%u;4%u;5%um", style[0], style[1], static_cast<unsigned>(settings.colour_fg[role]),
      static_cast<unsigned>(settings.colour_bg[role]), static_cast<unsigned>(settings.colour_fg[kRoleBorder]));
}

// Setting does nothing unless the raw-mode flag is on, and restoring does nothing until a first
// call has saved the original byte.
void raw_mode(RawMode mode) {
  if (mode == RawMode::set && settings.flag(kFlagRawMode) == 0) return;
  if (mode == RawMode::restore && !screen.raw_saved) return;
  std::uint16_t info = 0;
  if (!platform::ioctl_get_info(kStandardOutput, info)) {
    message("Error getting raw/cooked mode", 0);
    return;
  }
  // Saved once only, so a second call to set raw mode cannot replace the original state with the
  // raw one.
  if (!screen.raw_saved) {
    screen.raw_saved_byte = static_cast<std::uint8_t>(info & 0xFF);
    screen.raw_saved = true;
  }
  // Drops the high byte and the raw bit. If the device reports 0x80D3, setting writes 0xF3 and
  // restoring writes back the saved 0xD3.
  auto value = static_cast<std::uint16_t>(info & 0x00DF);
  value = mode == RawMode::set ? static_cast<std::uint16_t>(value | kRawBit) : screen.raw_saved_byte;
  if (!platform::ioctl_set_info(kStandardOutput, value)) message("Error setting raw/cooked mode", 0);
  show_cursor();
}

}  // namespace vlr
