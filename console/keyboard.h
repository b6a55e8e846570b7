// Keyboard input: one key reader, the type-ahead buffer, the keyboard poll
// of report output, Alt+letter decoding and the Ctrl-Break handler. The
// mouse, when "Use Mouse" is on, is a second source of keys.
#pragma once

#include <cstdint>

namespace vlr {

// Key codes: character keys are their character code; extended keys are
// the scan code * 256.
enum Key : std::uint16_t {
  kCtrlA = 1,
  kCtrlC = 3,
  kCtrlE = 5,
  kCtrlG = 7,
  kBackspace = 8,
  kTab = 9,
  kLineFeed = 10,
  kEnter = 13,
  kCtrlQ = 17,
  kCtrlR = 18,
  kCtrlS = 19,
  kCtrlV = 22,
  kEsc = 27,
  kSpace = 32,
  kF1 = 0x3B00,
  kF2 = 0x3C00,
  kF3 = 0x3D00,
  kF4 = 0x3E00,
  kF5 = 0x3F00,
  kF6 = 0x4000,
  kF7 = 0x4100,
  kF8 = 0x4200,
  kF9 = 0x4300,
  kF10 = 0x4400,
  kHome = 0x4700,
  kUp = 0x4800,
  kPgUp = 0x4900,
  kLeft = 0x4B00,
  kRight = 0x4D00,
  kEnd = 0x4F00,
  kDown = 0x5000,
  kPgDn = 0x5100,
  kIns = 0x5200,
  kDel = 0x5300,
  kCtrlLeft = 0x7300,
  kCtrlRight = 0x7400,
  kCtrlEnd = 0x7500,
};

struct KeyboardState {
  std::uint8_t typeahead[19] = {};
  std::uint16_t count = 0;
  bool paused = false;
  // The keyboard poll of report output: when it last looked at the input
  // (the machine clock's milliseconds) and whether it found nothing then.
  std::uint64_t polled_at = 0;
  bool poll_found_nothing = false;
  // Raised by Ctrl-Break, by Ctrl-C during output and at a message wait.
  volatile std::uint16_t interrupt_request = 0;
  // Mouse (Part of the key reader when "Use Mouse" is on).
  bool mouse_ready = false;
  std::int16_t mouse_dx = 0;
  std::int16_t mouse_dy = 0;
};

extern KeyboardState keyboard;

extern const char* const abort_key_text;  // "ESC to abort"
extern const char* const macro_key_text;  // "Alt"

std::uint16_t get_key();
std::uint8_t read_key_byte();
void push_key(std::uint8_t byte);
int alt_letter(std::uint16_t code);
void poll_keyboard();
void empty_typeahead();
// Installs the Ctrl-Break handler (raises the interrupt-request flag).
void install_break_handler();

}  // namespace vlr
