// Pacing of screen flushes during long output. The text page and the ANSI
// console call maybe_flush() on every change, often and cheaply; every
// 64th call reads a monotonic clock and, when the page last reached the
// terminal a frame interval (50 ms) ago or more, calls the flush hook: a
// listing that scrolls for seconds shows its progress about twenty times a
// second. The interval counts from the last flush of any kind and from the
// end of the last wait for input (restart_flush_interval), so the few
// changes a key press causes are never split by a paced flush: they reach
// the terminal whole, in the one write of the next key wait's flush.
// Without a hook (the virtual machine) nothing happens.
#pragma once

#include <chrono>

namespace vlr::platform {

struct FlushPacing {
  using Clock = std::chrono::steady_clock;
  static constexpr unsigned kCallsPerClockRead = 64;
  static constexpr std::chrono::milliseconds kFrameInterval{50};

  void (*hook)() = nullptr;
  Clock::time_point (*now)() = Clock::now;  // tests put their own clock
  unsigned calls = 0;
  Clock::time_point interval_start{};
};

// The pacing of the running program.
extern FlushPacing flush_pacing;

void maybe_flush();
// Sets the hook (nullptr: no pacing) and starts the interval.
void set_flush_hook(void (*flush)());
// The next paced flush is a whole interval from now.
void restart_flush_interval();

}  // namespace vlr::platform
