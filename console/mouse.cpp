#include "console/mouse.h"

#include <cstdlib>

#include "base/settings.h"
#include "console/dialog.h"
#include "console/keyboard.h"
#include "platform/machine.h"

namespace vlr {
namespace {

constexpr std::uint16_t kDriverPresent = 0xFFFF;
constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;
constexpr std::uint8_t kScanRight = 0x4D, kScanLeft = 0x4B, kScanDown = 0x50, kScanUp = 0x48;
// Horizontal motion needs this many times the sensitivity per key.
constexpr unsigned kHorizontalFactor = 3;

// Adds motion to an accumulator without wrapping around.
void accumulate(std::int16_t& total, std::int16_t delta) {
  int sum = total + delta;
  if (sum > INT16_MAX) sum = INT16_MAX;
  if (sum < INT16_MIN) sum = INT16_MIN;
  total = static_cast<std::int16_t>(sum);
}

unsigned magnitude(std::int16_t value) { return static_cast<unsigned>(std::abs(static_cast<int>(value))); }

// The scan code of the arrow key the accumulated motion makes, or 0.
std::uint8_t motion_key() {
  unsigned sensitivity = settings.word(kWordMouseSensitivity);
  if (magnitude(keyboard.mouse_dx) > kHorizontalFactor * sensitivity) {
    std::uint8_t scan = keyboard.mouse_dx > 0 ? kScanRight : kScanLeft;
    keyboard.mouse_dx = 0;
    return scan;
  }
  if (magnitude(keyboard.mouse_dy) > sensitivity) {
    std::uint8_t scan = keyboard.mouse_dy > 0 ? kScanDown : kScanUp;
    keyboard.mouse_dy = 0;
    return scan;
  }
  return 0;
}

// Resets the driver on first use; false (and "Use Mouse" off) without one.
bool mouse_ready() {
  if (keyboard.mouse_ready != 0) return true;
  platform::MouseDriver* driver = platform::machine().mouse.get();
  if (driver == nullptr || driver->reset() != kDriverPresent) {
    settings.flag(kFlagUseMouse) = 0;
    message("Mouse driver not installed", 0);
    return false;
  }
  keyboard.mouse_ready = true;
  return true;
}

}  // namespace

int mouse_key_byte() {
  platform::Machine& pc = platform::machine();
  if (!mouse_ready()) return pc.keys->read_wait();
  platform::MouseDriver& driver = *pc.mouse;
  for (;;) {
    if (pc.keys->wait_key_or_mouse(driver)) return pc.keys->read_wait();
    if (driver.presses(kLeftButton) != 0) return ' ';
    if (driver.presses(kRightButton) != 0) return '\r';
    std::int16_t dx = 0;
    std::int16_t dy = 0;
    driver.motion(dx, dy);
    accumulate(keyboard.mouse_dx, dx);
    accumulate(keyboard.mouse_dy, dy);
    if (std::uint8_t scan = motion_key()) {
      push_key(0);
      push_key(scan);
      return -1;
    }
  }
}

}  // namespace vlr
