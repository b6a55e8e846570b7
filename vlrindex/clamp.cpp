/*
 * Fits sizes, times and counts into the narrow fields of catalog records; Unix seconds first
 * become local calendar fields, then pass the same year check as any other time.
 */
#include "vlrindex/clamp.h"

#include <limits>

#include "base/dosdate.h"
#include "platform/hostdir.h"

namespace vlr::index {
namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2107;

}  // namespace

std::uint32_t clamp_size(std::uint64_t size, bool& clamped) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  // Set on both outcomes, so a caller can reuse one flag if it counts each result before the next
  // call.
  clamped = size > kMax;
  return static_cast<std::uint32_t>(clamped ? kMax : size);
}

DosStamp clamp_stamp(int year, int month, int day, int hour, int minute, int second, bool& clamped) {
  clamped = false;
  if (year < kFirstYear) {
    clamped = true;
    return {dos_date(0, 1, 1), dos_time(0, 0, 0)};
  }
  if (year > kLastYear) {
    clamped = true;
    return {dos_date(kLastYear - kFirstYear, 12, 31), dos_time(23, 59, 58)};
  }
  // The year is stored from 1980, 2024 as 44; month, day and time are not range-checked here.
  return {dos_date(year - kFirstYear, month, day), dos_time(hour, minute, second)};
}

DosStamp clamp_stamp(std::int64_t unix_seconds, bool& clamped) {
  platform::HostTime t{};
  if (!platform::host_local_time(unix_seconds, t)) {
    // Beyond what the host calendar holds: one end of the range or the other.
    return clamp_stamp(unix_seconds < 0 ? kFirstYear - 1 : kLastYear + 1, 1, 1, 0, 0, 0, clamped);
  }
  return clamp_stamp(t.year, t.month, t.day, t.hour, t.minute, t.second, clamped);
}

std::uint16_t clamp_count(std::size_t count) {
  // 70000 gives 65535, where a bare cast would wrap to 4464.
  return static_cast<std::uint16_t>(count > 0xFFFF ? 0xFFFF : count);
}

}  // namespace vlr::index
