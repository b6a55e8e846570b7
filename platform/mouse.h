// The mouse driver of the virtual PC (the standard mouse interrupt's
// functions 0, 5 and 11).
#pragma once

#include <cstdint>

namespace vlr::platform {

class MouseDriver {
 public:
  virtual ~MouseDriver() = default;
  // Function 0: 0xFFFF when a driver (a terminal that reports mouse events)
  // is present, else 0. Switches the terminal's mouse reporting on.
  virtual std::uint16_t reset() = 0;
  // Function 5: presses of button 0 (left) or 1 (right) since the last call.
  virtual std::uint16_t presses(int button) = 0;
  // Function 11: motion in mickeys since the last call (8 per cell across,
  // 16 per cell down); the counters are zeroed by the call.
  virtual void motion(std::int16_t& dx, std::int16_t& dy) = 0;
  // Whether a press or motion waits to be taken by the calls above (the
  // key reader sleeps until there is one or a key).
  virtual bool has_event() const = 0;
  // Switches the terminal's mouse reporting off (console handed back).
  virtual void release() {}
};

// Test double: presses and motion are set by the test.
class FakeMouse : public MouseDriver {
 public:
  bool present = true;
  int resets = 0;
  std::uint16_t pending_presses[2] = {0, 0};
  std::int16_t pending_dx = 0, pending_dy = 0;

  std::uint16_t reset() override {
    ++resets;
    return present ? 0xFFFF : 0;
  }
  std::uint16_t presses(int button) override {
    if (button < 0 || button > 1) return 0;
    std::uint16_t n = pending_presses[button];
    pending_presses[button] = 0;
    return n;
  }
  void motion(std::int16_t& dx, std::int16_t& dy) override {
    dx = pending_dx;
    dy = pending_dy;
    pending_dx = pending_dy = 0;
  }
  bool has_event() const override {
    return pending_presses[0] != 0 || pending_presses[1] != 0 || pending_dx != 0 || pending_dy != 0;
  }
};

}  // namespace vlr::platform
