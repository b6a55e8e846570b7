/*
 * Formats a volume record as two separate text lines in the caller's buffer, where snprintf cuts
 * whatever does not fit.
 */
#include "listmakr/disk_lines.h"

#include <cstdio>

#include "base/dosdate.h"
#include "listmakr/output.h"

namespace vlr::listmakr {

void disk_size_line(char* out, std::size_t size, const VolumeRecord& v) {
  // Integer division drops the remainder: 1999 bytes free show as 1K, 999 as 0K.
  std::snprintf(out, size, "%11s  %luK, %luK free", v.name, static_cast<unsigned long>(v.total_bytes / 1000),
                static_cast<unsigned long>(v.free_bytes / 1000));
}

void disk_date_line(char* out, std::size_t size, const VolumeRecord& v) {
  char date[24];
  render_date(date, sizeof date, static_cast<unsigned>(date_day(v.date)), static_cast<unsigned>(date_month(v.date)),
              static_cast<unsigned>(date_two_digit_year(v.date)), "%u/%2u/%2u", "%2u-%.3s-%2u");
  // Stays empty without subdirectories, so the line then ends at "files".
  char subdirs[24] = "";
  if (v.subdirs != 0) std::snprintf(subdirs, sizeof subdirs, ",  %u subdirs", static_cast<unsigned>(v.subdirs));
  std::snprintf(out, size, "%s  %u files%s", date, static_cast<unsigned>(v.files), subdirs);
}

}  // namespace vlr::listmakr
