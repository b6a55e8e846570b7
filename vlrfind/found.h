// One file (or archive member, or ".ID" entry) that a search found, taken
// out of its catalog so that it outlives the catalog's load: the texts as
// the catalog stores them (code page 437), the numbers as they are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vlr::find {

struct Found {
  std::size_t catalog = 0;  // which catalog of the run (its index)
  std::uint16_t volume = 0;  // volume number in that catalog
  std::string disk;          // the volume name without its padding
  std::string dir;           // "" for a root directory, else as stored ("\DOCS")
  std::string name;          // "NAME.EXT", "NAME" without extension; "" for an ".ID" entry
  std::string archive;       // a member's archive file as "PKG.ZIP", else ""
  std::uint32_t size = 0;
  std::uint16_t date = 0;  // DOS date and time words
  std::uint16_t time = 0;
  std::string comment;
  std::string category;
};

// File number `number` of the loaded catalog.
Found found_in_catalog(std::uint16_t number, std::size_t catalog_index);

// A file as --duplicates compares it (name, extension, size, date and
// time) and where to find it again: small, so that the files of many
// catalogs can be kept.
struct Copy {
  std::array<char, 13> name{};  // "NAME.EXT", zero-filled
  std::uint32_t size = 0;
  std::uint32_t moment = 0;  // date_time_key
  std::uint32_t catalog = 0;
  std::uint16_t volume = 0;  // of its place (a member's archive)
  std::uint16_t file = 0;    // its number in the catalog
  bool is_file() const { return name[0] != '\0'; }  // not an ".ID" entry
};
Copy copy_in_catalog(std::uint16_t number, std::size_t catalog_index);

// "DISK:\DIR\NAME.EXT"; a member as "DISK:\DIR\PKG.ZIP[NAME.EXT]"; an
// ".ID" entry as its disk or directory ("DISK:\", "DISK:\DIR\"). The parts
// a colour may mark: the disk with its colon, then the directory with its
// backslashes.
struct Location {
  std::string disk;  // "DISK:"
  std::string dir;   // "\DIR\" or "\"
  std::string file;  // "NAME.EXT", "PKG.ZIP[NAME.EXT]" or ""
  std::string whole() const { return disk + dir + file; }
};
Location location_of(const Found& f);

// "1995-03-01 12:00" (minutes) or "1995-03-01T12:00:02" (seconds, ISO
// 8601); "" for a date word that holds no date (".ID" entries).
std::string date_minutes(const Found& f);
std::string date_seconds(const Found& f);

}  // namespace vlr::find
