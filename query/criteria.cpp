// The file test of a selection and the pattern match it is built on.
#include "query/criteria.h"

#include <cstdio>
#include <cstring>

#include "base/dosdate.h"
#include "catalog/catalog.h"
#include "platform/ascii.h"

namespace vlr::query {
namespace {

constexpr std::size_t kDiskNameLength = 11;
constexpr int kEarliestDosYear = 80;  // years since 1900 of a date word 0
// 80 + 127, the most that the seven year bits of a date word can add.
constexpr int kLatestDosYear = 207;   // ... of the last year it holds

std::uint8_t upper(char c) { return platform::upper_ascii(static_cast<std::uint8_t>(c)); }

// `needle` (upper case, not empty) anywhere in `text`, compared in upper case.
bool contains(const char* text, const char* needle) {
  const std::size_t n = std::strlen(needle);
  // An empty text is never a match, as the loop does not start.
  for (const char* t = text; *t != '\0'; ++t) {
    std::size_t i = 0;
    while (i < n && t[i] != '\0' && upper(t[i]) == static_cast<std::uint8_t>(needle[i])) ++i;
    if (i == n) return true;
  }
  return false;
}

// Name and extension must match within the same entry: with A.TXT and B.DAT listed, A.DAT fails.
bool spec_matches(const std::vector<NameSpec>& specs, const FileRecord& f) {
  for (const NameSpec& s : specs)
    if (pattern_match(s.name.c_str(), f.name) && pattern_match(s.ext.c_str(), f.ext)) return true;
  return false;
}

// The pattern is dereferenced untested, so callers first check that it is set.
bool matches(const std::optional<std::string>& pattern, const char* text) {
  return pattern_match(pattern->c_str(), text);
}

// A rejection pattern; an empty one rejects nothing.
bool rejects(const std::optional<std::string>& pattern, const char* text) {
  return pattern && !pattern->empty() && pattern_match(pattern->c_str(), text);
}

// An empty pattern takes the files without the text; any other must match.
bool text_criterion(const std::string& pattern, const char* text) {
  // A null text fails every pattern but the empty one, even "*", which an empty text would pass.
  if (pattern.empty()) return text == nullptr || text[0] == '\0';
  return pattern_match(pattern.c_str(), text);
}

// A search string is a pattern with "*" in front: found anywhere.
bool search_match(const std::string& s, const char* text) {
  if (text == nullptr) return false;
  // The empty string is answered here because contains() would not find it in an empty text.
  return s.empty() || contains(text, s.c_str());
}

bool universal_match(const std::vector<std::string>& strings, const FileRecord& f) {
  for (const std::string& s : strings)
    if (search_match(s, f.name) || search_match(s, f.ext) || search_match(s, f.comment) || search_match(s, f.category))
      return true;
  return false;
}

// In a backup check, copies on other disks pass whatever their subdirectory; otherwise a copy kept
// elsewhere would be dropped and its file listed as not backed up.
bool subdir_passes(const Criteria& c, const FileRecord& f, const char* subdir) {
  if (c.backup_disk && f.volume_number() != *c.backup_disk) return true;
  return matches(c.subdir, subdir);
}

bool within(const DateTimeRange& range, std::uint32_t moment) {
  return range.earliest <= moment && moment <= range.latest;
}

}  // namespace

// Only the text is upper-cased, so a lower-case letter in the pattern never matches.
bool pattern_match(const char* pattern, const char* text) {
  if (pattern == nullptr || text == nullptr) return false;
  // After a leading star the rest is searched for literally: "*AB?" looks for a real question
  // mark. A lone "*" goes on to the loop and matches everything.
  if (pattern[0] == '*' && pattern[1] != '\0') return contains(text, pattern + 1);
  const char* t = text;
  for (const char* p = pattern;; ++p) {
    if (*p == '*') return true;
    if (*p == '?') {
      if (*t != '\0') ++t;
      continue;
    }
    // The closing zeros are compared like characters, so both must end together, and t cannot run
    // past the end of the text.
    if (static_cast<std::uint8_t>(*p) != upper(*t)) return false;
    if (*p == '\0') return true;
    ++t;
  }
}

NameSpec name_spec(std::string_view text) {
  // A string_view need not end in a zero, and split_spec() is given a plain C string.
  const std::string whole(text);
  char name[9] = {};
  char ext[4] = {};
  split_spec(whole.c_str(), name, ext);
  return {name, ext};
}

// When every entry is deleted the result is empty, which passes() takes as no name test at all.
std::vector<NameSpec> name_specs(const SpecList& list) {
  std::vector<NameSpec> specs;
  for (const SpecEntry* e = list.get(); e != nullptr; e = e->next.get())
    if (!is_deleted(*e)) specs.push_back({e->name, e->ext});
  return specs;
}

bool passes(const Criteria& c, const FileRecord& f) {
  // Looked up once for both subdirectory tests, and skipped when neither is set; rejects() then
  // never looks at the null.
  const char* subdir = c.subdir || c.rejected_subdir ? subdir_name_of(f) : nullptr;
  if (!c.names.empty() && !spec_matches(c.names, f)) return false;
  if (!c.rejected_names.empty() && spec_matches(c.rejected_names, f)) return false;
  if (c.subdir && !subdir_passes(c, f, subdir)) return false;
  if (rejects(c.rejected_subdir, subdir)) return false;
  if (c.disk && !matches(c.disk, volume_name_of(f))) return false;
  if (rejects(c.rejected_disk, volume_name_of(f))) return false;
  if (c.comment && !text_criterion(*c.comment, f.comment)) return false;
  if (rejects(c.rejected_comment, f.comment)) return false;
  if (c.category && !text_criterion(*c.category, f.category)) return false;
  if (rejects(c.rejected_category, f.category)) return false;
  // Both ends belong to the range, as they do for the date-times and sizes below.
  if (c.dates && (f.date < c.dates->earliest || f.date > c.dates->latest)) return false;
  if (c.date_times && !within(*c.date_times, date_time_key(f.date, f.time))) return false;
  if (c.sizes && (f.size < c.sizes->min || f.size > c.sizes->max)) return false;
  if (!c.exceptions.empty() && spec_matches(c.exceptions, f)) return false;
  if (c.no_members && f.is_member()) return false;
  // Members pass here as well; together with no_members only the archive files themselves remain.
  if (c.archives_only && !f.is_member() && !is_archive_extension(f.ext)) return false;
  if (c.members_only && !f.is_member()) return false;
  if (!c.search_strings.empty() && !universal_match(c.search_strings, f)) return false;
  if (c.id_entries_only && !is_id_entry(f)) return false;
  return true;
}

// Keeps the order of the candidates and any repeats; numbers beyond the catalog are dropped.
std::vector<std::uint16_t> select_files(const Criteria& criteria, std::span<const std::uint16_t> candidates) {
  std::vector<std::uint16_t> chosen;
  for (std::uint16_t number : candidates)
    if (number < catalog.nf && passes(criteria, catalog.files[number])) chosen.push_back(number);
  return chosen;
}

std::vector<std::uint16_t> select_files(const Criteria& criteria) {
  std::vector<std::uint16_t> chosen;
  for (std::uint16_t number = 0; number < catalog.nf; ++number)
    if (passes(criteria, catalog.files[number])) chosen.push_back(number);
  return chosen;
}

bool is_id_entry(const FileRecord& f) { return f.name[0] == '\0' && std::strcmp(f.ext, "ID") == 0; }

bool is_archive_extension(const char* ext) {
  for (const ArchiveType& type : archive_type_table)
    if (std::strcmp(type.ext, ext) == 0) return true;
  return false;
}

// Blanks fill the pattern to 11 characters, so "GAMES" gets six and matches only a name padded the
// same way. After a leading star they would become part of the text searched for, so none are
// added.
std::string disk_pattern(std::string_view typed) {
  std::string pattern(typed.substr(0, kDiskNameLength));
  if (pattern.empty() || pattern[0] != '*') pattern.resize(kDiskNameLength, ' ');
  return pattern;
}

std::optional<std::uint16_t> parse_date(std::string_view text, const DateOrderState& date_order) {
  const std::string whole(text);
  int n[3] = {};
  // All three numbers are required; anything after the third is ignored.
  if (std::sscanf(whole.c_str(), "%d/%d/%d", &n[0], &n[1], &n[2]) != 3) return std::nullopt;
  int part[3] = {};  // month, day, year
  // order[k] tells which part the k-th typed number is: with day first, "24/12/95" puts 24 in
  // part[1] and 12 in part[0].
  for (int k = 0; k < 3; ++k) part[date_order.order[k]] = n[k];
  const int month = part[kDateMonth], day = part[kDateDay];
  int year = part[kDateYear];
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  // Years count from 1900 from here on: 5 becomes 105 (2005), 95 stays, and 2005 typed in full is
  // reduced to 105 below.
  if (year < 80) year += 100;
  if (year > 1900) year -= 1900;
  if (year < kEarliestDosYear || year > kLatestDosYear) return std::nullopt;
  // Year, month and day go from high bits to low, so date words compare in calendar order: 24
  // December 1995 is 15 * 512 + 12 * 32 + 24 = 8088.
  return static_cast<std::uint16_t>(((year - kEarliestDosYear) << 9) | (month << 5) | day);
}

}  // namespace vlr::query
