// VLRFIND's command line on any bytes: the input split at NUL bytes into
// arguments (patterns, sizes, dates, sort keys, formats) and planned as a
// run would plan it. A refused line always says why; a date that is taken
// reads back the same from its own ISO form; a size that is taken is the
// number given.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/dosdate.h"
#include "fuzz_input.h"
#include "vlrfind/options.h"
#include "vlrfind/plan.h"

namespace {

using namespace vlr;
using fuzzing::broken;

void check_moment(const std::string& text) {
  find::Moment m = 0;
  if (!find::parse_moment(text, m)) return;
  const auto date = static_cast<std::uint16_t>(m >> 16), time = static_cast<std::uint16_t>(m & 0xFFFF);
  char again[32];
  std::snprintf(again, sizeof again, "%04d-%02d-%02d %02d:%02d", date_years_since_1980(date) + 1980, date_month(date),
                date_day(date), time_hour(time), time_minute(time));
  find::Moment back = 0;
  if (!find::parse_moment(again, back) || back != m) broken("a date taken does not read back from its ISO form");
  if (time_second(time) != 0) broken("a date taken has seconds");
}

void check_size(const std::string& text) {
  find::SizeTest t;
  if (!find::parse_size(text, t)) return;
  std::string digits = text;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.erase(0, 1);
  const char unit = digits.empty() ? 0 : digits.back();
  const std::uint64_t multiple = unit == 'k' || unit == 'K' ? 1024 : unit == 'M' ? 1 << 20 : unit == 'G' ? 1 << 30 : 1;
  if (multiple != 1) digits.pop_back();
  if (t.bytes != std::stoull(digits) * multiple) broken("a size taken is not the number given");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args{"vlrfind"};
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  args.push_back(current);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());

  for (std::size_t i = 1; i < args.size(); ++i) {
    check_moment(args[i]);
    check_size(args[i]);
  }
  find::Options options;
  std::string error;
  if (!find::parse_options(static_cast<int>(argv.size()), argv.data(), options, error)) {
    if (error.empty()) broken("a refused command line without a message");
    return 0;
  }
  find::Plan plan;
  const bool planned = find::make_plan(options, "", plan, error);
  if (!planned && error.empty()) broken("a refused plan without a message");
  if (planned && (plan.keys.count == 0 || plan.keys.count > 12)) broken("a plan without sort keys");
  if (planned && plan.names.size() + plan.extensions.size() + plan.base.names.size() !=
                     options.patterns.size() + options.extensions.size())
    broken("a pattern or an extension lost");
  return 0;
}
