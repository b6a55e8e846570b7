// File selection criteria: the pattern match of names, comments and
// categories, the criteria a selection may combine, the test of one file
// against them and the selection of the files that pass.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/filespecs.h"
#include "base/settings.h"

namespace vlr {
struct FileRecord;
}

namespace vlr::query {

// A pattern against a text (either may be absent, which never matches).
// "*X" finds X anywhere in the text; otherwise the two are walked together:
// "*" ends the walk with a match, "?" takes one character (or the end), any
// other character must equal the text's. Texts are compared in upper case,
// so patterns are given in upper case.
bool pattern_match(const char* pattern, const char* text);

// A file name pattern and an extension pattern, both of which must match.
struct NameSpec {
  std::string name;  // up to 8 characters
  std::string ext;   // up to 3 characters
};
// "NAME.EXT" taken apart as the list editor does ("*" alone is "*.*").
NameSpec name_spec(std::string_view text);
// The entries of a list of the list editor (deleted entries left out).
std::vector<NameSpec> name_specs(const SpecList& list);

struct DateRange {
  std::uint16_t earliest = 0;     // DOS date words, both included
  std::uint16_t latest = 0xFFFF;  // 0 and 65535: no limit
};

// Dates with their times, as date_time_key orders them (date word above the
// time word), both included.
struct DateTimeRange {
  std::uint32_t earliest = 0;
  std::uint32_t latest = 0xFFFFFFFF;
};

struct SizeRange {
  std::uint32_t min = 0;         // bytes, both included
  std::uint32_t max = 10000000;  // the default of the size question
};

// The criteria of one selection; a file passes when it passes every
// criterion that is set. Patterns are in upper case.
struct Criteria {
  std::vector<NameSpec> names;           // some entry must match
  std::vector<NameSpec> rejected_names;  // no entry may match
  std::optional<std::string> subdir;     // the subdirectory's name ("Root" for a root)
  std::optional<std::string> rejected_subdir;
  std::optional<std::string> disk;  // against the 11-character name (see disk_pattern)
  std::optional<std::string> rejected_disk;
  // "" takes the files without one; "*" every file with one.
  std::optional<std::string> comment;
  std::optional<std::string> category;
  // "" rejects nothing.
  std::optional<std::string> rejected_comment;
  std::optional<std::string> rejected_category;
  std::optional<DateRange> dates;
  std::optional<DateTimeRange> date_times;  // for callers that take times too
  std::optional<SizeRange> sizes;
  std::vector<NameSpec> exceptions;  // no entry may match (the configured exception list)
  bool no_members = false;           // leaves archive members out
  bool archives_only = false;        // archive files (by extension) and archive members only
  bool members_only = false;         // archive members only
  // Some string (upper case) must be found in the name, extension, comment
  // or category.
  std::vector<std::string> search_strings;
  bool id_entries_only = false;  // only ".ID" entries (nameless, extension ID)
  // The disk under test of the backup check (a volume number): the
  // subdirectory criterion then applies to files on that disk only.
  std::optional<std::uint16_t> backup_disk;
};

// Whether one file of the loaded catalog passes every criterion set.
bool passes(const Criteria& criteria, const FileRecord& file);

// The file numbers among `candidates` (catalog numbers; ones that name no
// record are left out) that pass, in the order given.
std::vector<std::uint16_t> select_files(const Criteria& criteria, std::span<const std::uint16_t> candidates);
// The same over every file of the catalog, in catalog order.
std::vector<std::uint16_t> select_files(const Criteria& criteria);

// A nameless ".ID" entry (of a disk or a subdirectory).
bool is_id_entry(const FileRecord& file);
// An extension of the archive-type table (ARC, ARK, LBR, LZH, LZS, PAK, PKA,
// ZIP, ZOO).
bool is_archive_extension(const char* ext);

// A typed disk name as the disk criterion compares it: padded with blanks to
// the stored 11 characters, unless it is a "*" search.
std::string disk_pattern(std::string_view typed);

// The DOS date word of a typed date "%d/%d/%d" in the given order of the
// date style (two-digit years below 80 are after 2000); none for a text that
// is not a valid date.
std::optional<std::uint16_t> parse_date(std::string_view text, const DateOrderState& order);

}  // namespace vlr::query
