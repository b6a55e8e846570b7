// DOS date and time words as file records and volume records store them.
//   date: bits 0-4 day, 5-8 month, 9-15 years since 1980
//   time: bits 0-4 seconds / 2, 5-10 minutes, 11-15 hours
#pragma once

#include <cstdint>

namespace vlr {

constexpr std::uint16_t dos_date(int years_since_1980, int month, int day) {
  return static_cast<std::uint16_t>(((years_since_1980 & 0x7F) << 9) | ((month & 0x0F) << 5) | (day & 0x1F));
}
constexpr std::uint16_t dos_time(int hour, int minute, int second) {
  return static_cast<std::uint16_t>(((hour & 0x1F) << 11) | ((minute & 0x3F) << 5) | ((second / 2) & 0x1F));
}

constexpr int date_day(std::uint16_t d) { return d & 0x1F; }
constexpr int date_month(std::uint16_t d) { return (d >> 5) & 0x0F; }
constexpr int date_years_since_1980(std::uint16_t d) { return d >> 9; }
// The two-digit year that reports show.
constexpr int date_two_digit_year(std::uint16_t d) { return (date_years_since_1980(d) + 80) % 100; }

constexpr int time_hour(std::uint16_t t) { return t >> 11; }
constexpr int time_minute(std::uint16_t t) { return (t >> 5) & 0x3F; }
constexpr int time_second(std::uint16_t t) { return (t & 0x1F) * 2; }

// The month names of the reports, entry 0 for a month out of range; the
// reports show the first three letters.
inline constexpr const char* month_names[13] = {"illegal month", "January",  "February", "March",  "April",
                                                "May",           "June",     "July",     "August", "September",
                                                "October",       "November", "December"};
constexpr const char* month_name(int month) { return month >= 1 && month <= 12 ? month_names[month] : month_names[0]; }

// Date first, then time: the order in which two files compare.
constexpr std::uint32_t date_time_key(std::uint16_t date, std::uint16_t time) {
  return (static_cast<std::uint32_t>(date) << 16) | time;
}

}  // namespace vlr
