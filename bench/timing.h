// Timing helpers of the benchmarks that time two things side by side.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <ctime>
#include <utility>
#include <vector>

namespace vlr::bench {

// The seconds fn() takes.
inline double seconds_of(auto&& fn) {
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The processor seconds this process spends in fn() (waits for the disk
// left out).
inline double cpu_seconds_of(auto&& fn) {
  const std::clock_t t0 = std::clock();
  fn();
  return static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC;
}

// The time that `fraction` of the times do not exceed (0.5: the median).
inline double percentile(std::vector<double> times, double fraction) {
  if (times.empty()) return 0;
  const auto rank = static_cast<std::ptrdiff_t>(fraction * static_cast<double>(times.size() - 1) + 0.5);
  auto at = times.begin() + rank;
  std::nth_element(times.begin(), at, times.end());
  return *at;
}

inline double median(std::vector<double> times) { return percentile(std::move(times), 0.5); }

}  // namespace vlr::bench
