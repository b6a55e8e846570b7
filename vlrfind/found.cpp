/*
 * Turns a record of the current catalog into a value that can be kept once another catalog takes
 * its place, and such a value into printable text. found_in_catalog and copy_in_catalog read the
 * program-wide `catalog`, so the right one must be current when they are called. The location and
 * date functions work on a Found alone.
 */
#include "vlrfind/found.h"

#include <cstdio>

#include "base/dosdate.h"
#include "catalog/catalog.h"

namespace vlr::find {
namespace {

std::string dotted(const char* name, const char* ext) {
  std::string out(name);
  if (ext[0] != '\0') out += std::string(".") + ext;
  return out;
}

std::string without_padding(const char* name) {
  std::string out(name);
  // For a name of blanks only, find_last_not_of gives npos; adding 1 wraps to 0 and the whole text
  // is erased.
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

// A zero date word has month 0 and so counts as no date.
bool holds_date(std::uint16_t date) {
  return date_month(date) >= 1 && date_month(date) <= 12 && date_day(date) >= 1;
}

std::string dated(const Found& f, bool seconds) {
  if (!holds_date(f.date)) return "";
  const int year = date_years_since_1980(f.date) + 1980;
  char text[32];
  if (seconds)
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", year, date_month(f.date), date_day(f.date),
                  time_hour(f.time), time_minute(f.time), time_second(f.time));
  else
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", year, date_month(f.date), date_day(f.date),
                  time_hour(f.time), time_minute(f.time));
  return text;
}

}  // namespace

Found found_in_catalog(std::uint16_t number, std::size_t catalog_index) {
  const FileRecord& f = catalog.files[number];
  // Volume and directory test come from `place`, which for a member can be another record than
  // `f`; only then is an archive name set.
  const FileRecord& place = place_of(f);
  Found out;
  out.catalog = catalog_index;
  out.volume = place.volume_number();
  out.disk = without_padding(volume_name_of(place));
  const char* dir = subdir_name_of(f);
  if (place.subdir != 0) out.dir = dir;
  if (f.name[0] != '\0') out.name = dotted(f.name, f.ext);
  if (f.is_member() && &place != &f) out.archive = dotted(place.name, place.ext);
  out.size = f.size;
  out.date = f.date;
  out.time = f.time;
  if (f.comment) out.comment = f.comment;
  if (f.category) out.category = f.category;
  return out;
}

Copy copy_in_catalog(std::uint16_t number, std::size_t catalog_index) {
  const FileRecord& f = catalog.files[number];
  Copy c;
  if (f.name[0] != '\0') {
    // No terminator is written: the array starts zero-filled, and comparing all 13 bytes relies on
    // that. "READ" and "ME" give "READ.ME" and six zeros.
    std::size_t at = 0;
    for (const char* p = f.name; *p; ++p) c.name[at++] = *p;
    if (f.ext[0] != '\0') c.name[at++] = '.';
    for (const char* p = f.ext; *p; ++p) c.name[at++] = *p;
  }
  c.size = f.size;
  c.moment = date_time_key(f.date, f.time);
  c.catalog = static_cast<std::uint32_t>(catalog_index);
  c.volume = place_of(f).volume_number();
  c.file = number;
  return c;
}

Location location_of(const Found& f) {
  Location l;
  l.disk = f.disk + ":";
  l.dir = f.dir.empty() ? "\\" : f.dir + "\\";
  l.file = f.archive.empty() ? f.name : f.archive + "[" + f.name + "]";
  return l;
}

std::string date_minutes(const Found& f) { return dated(f, false); }
std::string date_seconds(const Found& f) { return dated(f, true); }

}  // namespace vlr::find
