// Sort keys: the list of keys with their directions, the named changes the
// reports make to a copy of it, and the parser of a typed key line.
//
// Keys: 1 filename, 2 extension, 3 disk name, 4 disk name as number,
// 5 subdirectory, 6 size, 7 date and time, 8 category, 9 comment,
// 10 archive file name, 11 archive file extension, 12 files on the disk
// under test first (only the "files not backed up" report sets it). A first
// key 0 means unsorted; a key 0 further on is passed over.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace vlr::query {

constexpr int kMaxSortKeys = 12;

enum SortKey : std::uint16_t {
  kKeyNone = 0,
  kKeyName = 1,
  kKeyExt = 2,
  kKeyDisk = 3,
  kKeyDiskNumber = 4,
  kKeySubdir = 5,
  kKeySize = 6,
  kKeyDateTime = 7,
  kKeyCategory = 8,
  kKeyComment = 9,
  kKeyArchiveName = 10,
  kKeyArchiveExt = 11,
  kKeyDiskUnderTest = 12,
};
constexpr std::uint16_t kHighestTypedKey = kKeyArchiveExt;  // the keys a user may give

struct SortKeyList {
  std::uint16_t keys[kMaxSortKeys] = {};       // 0..11 from the user; 12 only for the backup check
  std::int16_t directions[kMaxSortKeys] = {};  // +1 ascending, -1 descending
  std::uint16_t count = 0;                     // keys in force, 0..12
  std::uint16_t disk_under_test = 0;           // what key 12 compares against

  // The list from signed key numbers (a minus sign for descending); keys
  // beyond the twelfth are dropped.
  static SortKeyList of(std::initializer_list<int> signed_keys);
  // The single key 0: the files stay in selection order.
  static SortKeyList unsorted();
  // The order of the "files not backed up" check: name, extension, the
  // disk under test first, newest first.
  static SortKeyList backup_check(std::uint16_t disk);

  // Adds a key at the end; false when the list is full.
  bool add(std::uint16_t key, int direction);
  // True when no sort takes place (no key, or a first key 0).
  bool is_unsorted() const { return count == 0 || keys[0] == kKeyNone; }
  // The list cut to its first n keys (the keys a grouping test answers for).
  SortKeyList first(int n) const;
  // The list with its first key 0, which no grouping test passes.
  SortKeyList without_grouping() const;
  // The key that decides the groups of a list cut for grouping: the second
  // of two, else the first (0 for none).
  std::uint16_t grouping_key() const;
  // A key as typed: negative for descending.
  int signed_key(int position) const { return directions[position] < 0 ? -keys[position] : keys[position]; }
};

// What was wrong with a key line, for the asker's message.
enum class KeyLineFault {
  kNone,
  kTooMany,    // a thirteenth key
  kBadToken,   // a token that does not begin with a number (`token`)
  kDuplicate,  // a key given twice (`value`: the key, without sign)
  kIllegal,    // a key above 11 (`value`: as typed)
};

struct KeyLineResult {
  KeyLineFault fault = KeyLineFault::kNone;
  std::string token;  // kBadToken
  long value = 0;     // kDuplicate, kIllegal
  SortKeyList keys;   // the list, when there is no fault
  bool ok() const { return fault == KeyLineFault::kNone; }
};

// Reads a key line: numbers separated by runs of commas and blanks, each
// read as "%d" reads it (a leading sign, digits up to the first other
// character). The keys of `in_front` come first. A line without keys (and
// nothing in front) gives the single key 0.
KeyLineResult parse_sort_keys(std::string_view line, const SortKeyList& in_front = {});

// The short names of the keys a user may give ("name", "ext", "disk",
// "disknum", "dir", "size", "date", "category", "comment", "archive",
// "archext"), for callers that take keys by name.
const char* sort_key_name(std::uint16_t key);  // "" for others
std::optional<std::uint16_t> sort_key_by_name(std::string_view name);

}  // namespace vlr::query
