// The values a record cannot hold: sizes, counts and dates clamped.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "base/dosdate.h"
#include "vlrindex/clamp.h"

namespace vlr::index {
namespace {

TEST(Clamp, SizesAndCounts) {
  // Starts as true, so the first check proves that a size that fits clears the flag. 4294967295 is
  // the largest 32-bit number, and one more is already clamped.
  bool clamped = true;
  EXPECT_EQ(clamp_size(4294967295ull, clamped), 4294967295u);
  EXPECT_FALSE(clamped);
  EXPECT_EQ(clamp_size(4294967296ull, clamped), 4294967295u);
  EXPECT_TRUE(clamped);
  EXPECT_EQ(clamp_size(1ull << 40, clamped), 4294967295u);
  EXPECT_EQ(clamp_count(70000), 0xFFFF);
  EXPECT_EQ(clamp_count(12), 12);
}

TEST(Clamp, Dates) {
  struct Case {
    int year, month, day, hour, minute, second;
    std::uint16_t date, time;
    bool clamped;
  };
  // The year field has seven bits, so dates run from 1980 to 1980 + 127 = 2107. Second 41 becomes
  // 40 without counting as clamped, since DOS times hold only even seconds.
  const Case cases[] = {
      {1979, 12, 31, 23, 59, 59, dos_date(0, 1, 1), dos_time(0, 0, 0), true},
      {1980, 1, 1, 0, 0, 0, dos_date(0, 1, 1), dos_time(0, 0, 0), false},
      {1993, 6, 15, 14, 30, 41, dos_date(13, 6, 15), dos_time(14, 30, 40), false},
      {2107, 12, 31, 23, 59, 59, dos_date(127, 12, 31), dos_time(23, 59, 58), false},
      {2108, 1, 1, 0, 0, 0, dos_date(127, 12, 31), dos_time(23, 59, 58), true},
  };
  for (const Case& c : cases) {
    bool clamped = false;
    const DosStamp s = clamp_stamp(c.year, c.month, c.day, c.hour, c.minute, c.second, clamped);
    EXPECT_EQ(s.date, c.date) << c.year;
    EXPECT_EQ(s.time, c.time) << c.year;
    EXPECT_EQ(clamped, c.clamped) << c.year;
  }
}

TEST(Clamp, HostTimesInLocalTime) {
  // The overload for host times converts to local time, so the expected words need a fixed zone.
  setenv("TZ", "UTC", 1);
  tzset();
  bool clamped = true;
  DosStamp s = clamp_stamp(std::int64_t{741788400}, clamped);  // 1993-07-04 12:20:00 UTC
  EXPECT_EQ(s.date, dos_date(13, 7, 4));
  EXPECT_EQ(s.time, dos_time(12, 20, 0));
  EXPECT_FALSE(clamped);
  // One day before 1970, so below the first DOS year.
  s = clamp_stamp(std::int64_t{-86400}, clamped);
  EXPECT_TRUE(clamped);
  EXPECT_EQ(s.date, dos_date(0, 1, 1));
  // 2^40 seconds is more than 34,000 years, far beyond 2107.
  s = clamp_stamp(std::int64_t{1} << 40, clamped);
  EXPECT_TRUE(clamped);
  EXPECT_EQ(s.date, dos_date(127, 12, 31));
}

}  // namespace
}  // namespace vlr::index
