// What the file comparison and its precomputed form share: where a file
// lies (its archive file's place for a member) and how the texts of the
// keys compare. For the order's own sources only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "catalog/catalog.h"
#include "platform/ascii.h"

namespace vlr::query {

// What a file number that names no record of the catalog compares as.
inline const FileRecord kNoFile{};

inline const FileRecord& file_at(std::uint16_t number) { return number < catalog.nf ? catalog.files[number] : kNoFile; }

// The record that gives a file its place (disk, subdirectory, archive name
// and extension): an archive member's archive file, any other file itself.
// Null for a member whose archive number names no ordinary record.
inline const FileRecord* home_of(const FileRecord& file) {
  if (!file.is_member()) return &file;
  if (file.subdir >= catalog.nf) return nullptr;
  const FileRecord& archive = catalog.files[file.subdir];
  return archive.is_member() ? nullptr : &archive;
}

// The volume name of a file's place; a member without a usable archive keeps
// its own volume number.
inline const char* disk_of(const FileRecord& file, const FileRecord* home) {
  return volume_name_of(home ? *home : file);
}
// The subdirectory name of a file's place; "" for a number outside the table.
inline const char* subdir_of(const FileRecord* home) { return home ? subdir_name(home->subdir) : ""; }
inline const char* archive_name_of(const FileRecord* home) { return home ? home->name : ""; }
inline const char* archive_ext_of(const FileRecord* home) { return home ? home->ext : ""; }

template <typename T>
int order(T a, T b) {
  return (a > b) - (a < b);
}

// Byte by byte (bytes as unsigned), at most `size` bytes.
inline int compare_bytes(const char* a, const char* b, std::size_t size) { return order(std::strncmp(a, b, size), 0); }

inline std::uint8_t folded(char c) { return platform::upper_ascii(static_cast<std::uint8_t>(c)); }

// Byte by byte with lower-case letters taken as upper case.
inline int compare_folded(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const std::uint8_t ca = folded(*a);
    const std::uint8_t cb = folded(*b);
    if (ca != cb || ca == 0) return order(ca, cb);
  }
}

// A comment or category: absent before present, then folded comparison.
// 0 also for two absent texts.
inline int compare_optional(const char* a, const char* b) {
  if (!a || !b) return order(a != nullptr, b != nullptr);
  return compare_folded(a, b);
}

// -1 when file a is the archive file of member b, 1 the other way round,
// else 0.
inline int archive_before_members(std::uint16_t a_number, const FileRecord& a, std::uint16_t b_number,
                                  const FileRecord& b) {
  if (b.is_member() && b.subdir == a_number && !a.is_member()) return -1;
  if (a.is_member() && a.subdir == b_number && !b.is_member()) return 1;
  return 0;
}

}  // namespace vlr::query
