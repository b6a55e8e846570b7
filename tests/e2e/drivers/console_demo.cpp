// A small program on the host machine for the end-to-end tests of the
// screen and the keyboard: it draws with the console routines in the
// writing method that VLRDISP chooses, then shows the code of every key it
// reads and whether a Ctrl-Break arrived since the key before. Enter ends
// it with status 0. With the argument "mouse" the mouse is in use as well.
#include <cstdio>
#include <cstring>

#include "base/settings.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "platform/machine.h"

namespace {

using vlr::put_str;

constexpr int kBoxRow = 3;
constexpr int kBoxCol = 2;
constexpr int kBoxInner = 18;

void box_line(int row, char left, char fill, char right) {
  vlr::gotoxy(kBoxCol, row);
  vlr::put_char(static_cast<std::uint8_t>(left), vlr::kToScreen);
  for (int i = 0; i < kBoxInner; ++i) vlr::put_char(static_cast<std::uint8_t>(fill), vlr::kToScreen);
  vlr::put_char(static_cast<std::uint8_t>(right), vlr::kToScreen);
}

void draw() {
  vlr::clear_screen(vlr::kToScreen);
  vlr::gotoxy(2, 1);
  put_str("Demo: \fH\tighlighted letter", vlr::kToScreen);

  box_line(kBoxRow, '\xC9', '\xCD', '\xBB');
  box_line(kBoxRow + 1, '\xBA', ' ', '\xBA');
  box_line(kBoxRow + 2, '\xC8', '\xCD', '\xBC');
  vlr::gotoxy(kBoxCol + 2, kBoxRow + 1);
  put_str("Inside", vlr::kToScreen);

  static const char* const kRoleNames[] = {"Normal text", "Highlights", "Status info", "Selector bar"};
  for (int role = 0; role < 4; ++role) {
    vlr::gotoxy(2, 8 + role);
    vlr::set_role(role);
    put_str(kRoleNames[role], vlr::kToScreen);
    vlr::set_role(vlr::kRoleNormal);
  }
  vlr::gotoxy(2, 14);
  put_str("Press keys; Enter ends.", vlr::kToScreen);
}

void show_key(std::uint16_t code) {
  vlr::gotoxy(2, 16);
  char line[48];
  std::snprintf(line, sizeof line, "Key %04X break %u", code, vlr::keyboard.interrupt_request);
  vlr::keyboard.interrupt_request = 0;
  put_str(line, vlr::kToScreen);
  vlr::clear_to_eol(vlr::kToScreen);
}

}  // namespace

int main(int argc, char** argv) {
  vlr::platform::boot_host();
  if (argc > 1 && std::strcmp(argv[1], "mouse") == 0) vlr::settings.flag(vlr::kFlagUseMouse) = 1;
  vlr::set_display(-1);
  vlr::install_break_handler();
  draw();
  for (;;) {
    std::uint16_t code = vlr::get_key();
    if (code == vlr::kEnter) vlr::platform::exit_program(0);
    show_key(code);
  }
}
