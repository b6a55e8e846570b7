/*
 * Adds up terminal mouse reports until the driver takes them; a take returns what has gathered and
 * zeroes it.
 */
#include "platform/internal/hostmouse.h"

#include <algorithm>
#include <limits>

namespace vlr::platform {

namespace {

constexpr int kLeftButton = 1;
constexpr int kRightButton = 3;

std::int16_t clamp16(long v) {
  return static_cast<std::int16_t>(
      std::clamp<long>(v, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

void MouseCounters::report(Event event, int button, int line, int col) {
  if (line_ != 0) {
    dx_ += static_cast<long>(col - col_) * kMickeysPerCol;
    dy_ += static_cast<long>(line - line_) * kMickeysPerRow;
  }
  line_ = line;
  col_ = col;
  if (event != Event::press) return;
  // Other buttons move the position but are not counted.
  int index = button == kLeftButton ? 0 : button == kRightButton ? 1 : -1;
  // A full count stays at 65535 instead of wrapping to 0.
  if (index >= 0 && presses_[index] < std::numeric_limits<std::uint16_t>::max()) ++presses_[index];
}

std::uint16_t MouseCounters::take_presses(int button) {
  if (button < 0 || button > 1) return 0;
  std::uint16_t n = presses_[button];
  presses_[button] = 0;
  return n;
}

void MouseCounters::take_motion(std::int16_t& dx, std::int16_t& dy) {
  dx = clamp16(dx_);
  dy = clamp16(dy_);
  dx_ = dy_ = 0;
}

void MouseCounters::clear() { *this = MouseCounters{}; }

MouseCounters& host_mouse_counters() {
  static MouseCounters counters;
  return counters;
}

}  // namespace vlr::platform
