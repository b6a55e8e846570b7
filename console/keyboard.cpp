// The key reader, the type-ahead buffer, the keyboard poll of report
// output, Alt+letter decoding and the Ctrl-Break handler.
#include "console/keyboard.h"

#include <cstring>

#include "base/settings.h"
#include "console/mouse.h"
#include "console/screen.h"
#include "platform/machine.h"

namespace vlr {

KeyboardState keyboard;

const char* const abort_key_text = "ESC to abort";
const char* const macro_key_text = "Alt";

namespace {

constexpr std::uint16_t kTypeaheadSize = sizeof keyboard.typeahead;
// The poll leaves room for both bytes of an extended key.
constexpr std::uint16_t kPollLimit = kTypeaheadSize - 1;
// Report loops poll once a line, thousands of times a second, and every
// look at the host's input is a system call. After a look that found
// nothing the input is left alone this long: a key typed meanwhile is
// still seen within a few milliseconds, which no one can tell from at
// once. After a look that found a key the next poll looks again, so that
// keys typed ahead are taken in their order as before.
constexpr std::uint64_t kQuietPollMs = 4;

// Letters of the IBM PC keyboard's letter keys by scan code, from 0x10;
// '-' marks the keys in that range that are not letters.
constexpr std::uint8_t kFirstLetterScan = 0x10;
constexpr char kLetterKeys[] = "QWERTYUIOP----ASDFGHJKL-----ZXCVBNM";
constexpr std::uint8_t kLastLetterScan = kFirstLetterScan + sizeof kLetterKeys - 2;

// "Function Key layout matching IBM": the codes delivered for F2 to F9.
constexpr std::uint16_t kIbmLayout[] = {kF6, kF2, kF7, kF3, kF8, kF4, kF9, kF5};

platform::KeyInput& keys() { return *platform::machine().keys; }

void on_break() { keyboard.interrupt_request = 1; }

// One byte read during output; returns after handling it.
void poll_byte(std::uint8_t byte) {
  switch (byte) {
    case 0:
      if (keyboard.paused != 0) {
        keyboard.paused = false;
        keys().read_wait();
      } else {
        push_key(0);
        push_key(keys().read_wait());
      }
      break;
    case kCtrlC:
      keyboard.interrupt_request = 1;
      keyboard.count = 0;
      keyboard.paused = false;
      break;
    case kCtrlS: keyboard.paused = !keyboard.paused; break;
    default:
      if (keyboard.paused != 0) {
        keyboard.paused = false;
      } else {
        push_key(byte);
      }
      break;
  }
}

}  // namespace

std::uint8_t read_key_byte() {
  show_cursor();
  for (;;) {
    if (keyboard.count > 0) {
      std::uint8_t byte = keyboard.typeahead[0];
      --keyboard.count;
      std::memmove(keyboard.typeahead, keyboard.typeahead + 1, keyboard.count);
      return byte;
    }
    if (settings.flag(kFlagUseMouse) == 0) return keys().read_wait();
    int byte = mouse_key_byte();
    if (byte >= 0) return static_cast<std::uint8_t>(byte);
  }
}

std::uint16_t get_key() {
  std::uint8_t byte = read_key_byte();
  if (byte != 0) return byte;
  auto code = static_cast<std::uint16_t>(read_key_byte() << 8);
  if (settings.flag(kFlagInvertedPaging) != 0) {
    if (code == kPgUp) {
      code = kPgDn;
    } else if (code == kPgDn) {
      code = kPgUp;
    }
  }
  if (settings.flag(kFlagIbmFunctionKeys) != 0 && code > kF1 && code < kF10) {
    return kIbmLayout[(code >> 8) - (kF2 >> 8)];
  }
  return code;
}

void push_key(std::uint8_t byte) {
  if (keyboard.count < kTypeaheadSize) keyboard.typeahead[keyboard.count++] = byte;
}

int alt_letter(std::uint16_t code) {
  if ((code & 0xFF) != 0) return -1;
  int scan = code >> 8;
  if (scan < kFirstLetterScan || scan > kLastLetterScan) return -1;
  char letter = kLetterKeys[scan - kFirstLetterScan];
  return letter == '-' ? -1 : letter - 'A';
}

void poll_keyboard() {
  if (keyboard.count >= kPollLimit) return;
  const std::uint64_t now = platform::machine().clock->milliseconds();
  if (keyboard.poll_found_nothing && now - keyboard.polled_at < kQuietPollMs) return;
  int byte = keys().read_nowait();
  keyboard.polled_at = now;
  keyboard.poll_found_nothing = byte < 0;
  if (byte < 0) return;
  poll_byte(static_cast<std::uint8_t>(byte));
  // While paused nothing else happens, so the next key is waited for.
  while (keyboard.paused) poll_byte(keys().read_wait());
}

void empty_typeahead() { keyboard.count = 0; }

void install_break_handler() { platform::set_break_handler(on_break); }

}  // namespace vlr
