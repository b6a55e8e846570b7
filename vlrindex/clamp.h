// Values a catalog record cannot hold, clamped instead of wrapped:
//  - sizes above 4294967295 bytes are stored as 4294967295;
//  - times before 1 January 1980 are stored as 1980-01-01 00:00:00, times
//    after 2107 as 2107-12-31 23:59:58 (the range of DOS date words);
//    seconds are stored in two-second steps, rounded down.
// Each clamping function tells whether it had to clamp, so that the run
// can count and report it.
#pragma once

#include <cstdint>

namespace vlr::index {

struct DosStamp {
  std::uint16_t date = 0;
  std::uint16_t time = 0;
};

std::uint32_t clamp_size(std::uint64_t size, bool& clamped);

// A broken-down local time (year in full, month 1-12).
DosStamp clamp_stamp(int year, int month, int day, int hour, int minute, int second, bool& clamped);
// Seconds since 1970 (UTC), in the host's local time.
DosStamp clamp_stamp(std::int64_t unix_seconds, bool& clamped);

// A count of records of one kind for a volume record's 16-bit fields.
std::uint16_t clamp_count(std::size_t count);

}  // namespace vlr::index
