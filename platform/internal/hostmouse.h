// The host mouse: the terminal's mouse reports, decoded by the keyboard,
// turned into the counters of the mouse driver (button presses, motion in
// mickeys).
#pragma once

#include <cstdint>

namespace vlr::platform {

// What happened to the mouse since the driver last asked. A text cell is
// 8 x 8 pixels; the driver counts 8 mickeys per cell across and 16 per
// cell down.
class MouseCounters {
 public:
  static constexpr int kMickeysPerCol = 8;
  static constexpr int kMickeysPerRow = 16;

  enum class Event { press, drag, release };

  // A report at a cell (1-based line and column, as the terminal sends
  // them). Buttons: 1 left, 2 middle, 3 right; others are ignored.
  void report(Event event, int button, int line, int col);

  // Presses of button 0 (left) or 1 (right) since the last call.
  std::uint16_t take_presses(int button);
  // Motion since the last call; zeroes the counters.
  void take_motion(std::int16_t& dx, std::int16_t& dy);
  // Whether a press or motion waits to be taken.
  bool has_event() const { return presses_[0] != 0 || presses_[1] != 0 || dx_ != 0 || dy_ != 0; }

  // Forgets counts and the last position (driver reset).
  void clear();

 private:
  std::uint16_t presses_[2] = {0, 0};
  long dx_ = 0;
  long dy_ = 0;
  int line_ = 0;  // 0: no position known yet
  int col_ = 0;
};

// The one set of counters that the host keyboard fills and the host mouse
// driver reads.
MouseCounters& host_mouse_counters();

}  // namespace vlr::platform
