/*
 * Reads the first run of digits in a name as a number, and shows the sort's failure message.
 */
#include "catalog/sort.h"

#include "console/dialog.h"

namespace vlr {

void sort_detail::report_qsort_failure() { message("qsort failure", 0); }

std::uint32_t volume_number_in(const char* name) {
  if (!name) return 0;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  while (*name && !digit(*name)) ++name;
  std::uint32_t number = 0;
  // Unsigned arithmetic wraps modulo 2^32: 4294967297 gives 1.
  for (; digit(*name); ++name) number = number * 10 + static_cast<std::uint32_t>(*name - '0');
  return number;
}

}  // namespace vlr
