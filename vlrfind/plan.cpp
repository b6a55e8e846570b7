/*
 * Turns the parsed options into engine criteria and a sort-key list, then applies them to the
 * catalog that is current. make_plan touches no catalog; run_plan reads the global `catalog`, so
 * one must be loaded and current before the call. A search narrows in steps: base criteria,
 * extensions, then name or comment patterns, with the sort last. The name tests need their file
 * numbers ascending, because they are merged and searched as sorted lists.
 */
#include "vlrfind/plan.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "catalog/catalog.h"
#include "platform/ascii.h"
#include "platform/host_text.h"

namespace vlr::find {
namespace {

constexpr std::uint32_t kLargestSize = std::numeric_limits<std::uint32_t>::max();

// Typed host text as the engine compares it: code page 437, upper case.
std::string typed(const std::string& host) {
  // Converted first because upper-casing goes byte by byte, and in code page 437 each character is
  // one byte.
  std::string out = platform::host_text_to_cp437(host);
  for (char& c : out) c = static_cast<char>(platform::upper_ascii(static_cast<std::uint8_t>(c)));
  return out;
}

// Gives the inclusive range of 32-bit sizes a test allows: +1024 becomes 1025 to 4294967295, -1024
// becomes 0 to 1023. `nothing` has its minimum above its maximum, so no size fits. It answers
// tests that no 32-bit size can meet and keeps bytes + 1 and bytes - 1 from wrapping.
query::SizeRange size_range(const SizeTest& t) {
  const query::SizeRange nothing{1, 0};
  switch (t.relation) {
    case SizeTest::more:
      return t.bytes >= kLargestSize ? nothing : query::SizeRange{static_cast<std::uint32_t>(t.bytes + 1), kLargestSize};
    case SizeTest::less:
      return t.bytes == 0 ? nothing
                          : query::SizeRange{0, static_cast<std::uint32_t>(std::min<std::uint64_t>(t.bytes - 1, kLargestSize))};
    case SizeTest::exactly: break;
  }
  return t.bytes > kLargestSize ? nothing : query::SizeRange{static_cast<std::uint32_t>(t.bytes), static_cast<std::uint32_t>(t.bytes)};
}

// "name,-size" as the engine's key line "1,-6".
bool key_line(const std::string& names, std::string& line, std::string& error) {
  std::size_t start = 0;
  // The bound includes names.size() so that whatever follows the last comma is looked up, even
  // when empty. In "name,-size" the tokens start at 0 and 5; the second ends at 10, start becomes
  // 11 and the loop stops.
  while (start <= names.size()) {
    const std::size_t comma = std::min(names.find(',', start), names.size());
    std::string_view token(names.data() + start, comma - start);
    const bool descending = token.starts_with("-");
    if (descending) token.remove_prefix(1);
    const std::optional<std::uint16_t> key = query::sort_key_by_name(token);
    if (!key) {
      error = "--sort: unknown sort key '" + std::string(token) +
              "' (name, ext, disk, disknum, dir, size, date, category, comment, archive, archext)";
      return false;
    }
    if (!line.empty()) line += ',';
    if (descending) line += '-';
    line += std::to_string(*key);
    start = comma + 1;
  }
  return true;
}

bool sort_keys(const Options& o, const std::string& configured, query::SortKeyList& out, std::string& error) {
  std::string line;
  if (o.sort) {
    if (!key_line(*o.sort, line, error)) return false;
  } else {
    line = configured.empty() ? "3,5,1" : configured;
  }
  // The configured line and the translated --sort share this parser, so both get the same checks.
  const query::KeyLineResult r = query::parse_sort_keys(line);
  switch (r.fault) {
    case query::KeyLineFault::kNone: out = r.keys; return true;
    case query::KeyLineFault::kTooMany: error = "more than twelve keys"; break;
    case query::KeyLineFault::kDuplicate:
      error = std::string("the key ") + query::sort_key_name(static_cast<std::uint16_t>(r.value)) + " given twice";
      break;
    case query::KeyLineFault::kBadToken:
    case query::KeyLineFault::kIllegal: error = "a key that is not one of the eleven"; break;
  }
  error = (o.sort ? "--sort: " : "the configuration's \"Sort Keys\": ") + error;
  return false;
}

// Both lists must be ascending. A file in both is kept once: {5} and {2,5} give {2,5}.
void add_union(std::vector<std::uint16_t>& into, const std::vector<std::uint16_t>& more) {
  std::vector<std::uint16_t> merged;
  std::set_union(into.begin(), into.end(), more.begin(), more.end(), std::back_inserter(merged));
  into.swap(merged);
}

// The files of `candidates` (in catalog order) that pass the name tests.
std::vector<std::uint16_t> by_names(const Plan& plan, std::vector<std::uint16_t> candidates) {
  if (!plan.extensions.empty()) {
    query::Criteria c;
    c.names = plan.extensions;
    candidates = query::select_files(c, candidates);
  }
  if (plan.names.empty()) return candidates;
  query::Criteria c;
  c.names = plan.names;
  // Comment patterns are alternatives to the names, so each searches all the candidates again, not
  // just the files already found.
  std::vector<std::uint16_t> found = query::select_files(c, candidates);
  for (const std::string& pattern : plan.comment_patterns) {
    query::Criteria by_comment;
    by_comment.comment = pattern;
    add_union(found, query::select_files(by_comment, candidates));
  }
  return found;
}

std::vector<std::uint16_t> not_backed_up(const Plan& plan) {
  query::Criteria criteria = plan.base;
  // The disk pattern is taken out of the criteria and applied to the volumes below instead.
  // reset() is needed because a moved-from optional still holds a value.
  const std::optional<std::string> disks = std::move(criteria.disk);
  criteria.disk.reset();
  const std::vector<std::uint16_t> named = by_names(plan, query::select_files(criteria));
  std::vector<std::uint16_t> out;
  for (std::uint16_t v = 0; v < catalog.nv; ++v) {
    if (disks && !query::pattern_match(disks->c_str(), catalog.volumes[v].name)) continue;
    for (std::uint16_t f : query::files_not_backed_up(v, criteria))
      if (std::binary_search(named.begin(), named.end(), f)) out.push_back(f);
  }
  return out;
}

}  // namespace

bool make_plan(const Options& o, const std::string& configured_keys, Plan& out, std::string& error) {
  out = {};
  query::Criteria& c = out.base;
  if (o.disk) c.disk = query::disk_pattern(typed(*o.disk));
  if (o.dir) {
    std::string dir = typed(*o.dir);
    std::replace(dir.begin(), dir.end(), '/', '\\');
    c.subdir = dir;
  }
  for (const SizeTest& t : o.sizes) {
    const query::SizeRange r = size_range(t);
    // Several tests are intersected: +100 and -200 give 101 to 199. Once the minimum exceeds the
    // maximum, no further test can bring the range back.
    c.sizes = c.sizes ? query::SizeRange{std::max(c.sizes->min, r.min), std::min(c.sizes->max, r.max)} : r;
  }
  if (o.newer || o.older) {
    query::DateTimeRange range;
    if (o.newer) range.earliest = *o.newer;
    // The range includes its end, hence one less. At midnight the time word is 0 and the
    // subtraction borrows from the date word, which still sorts after every time of the day
    // before.
    if (o.older) range.latest = *o.older - 1;  // never 0: no moment is before 1980-01-01 00:00
    c.date_times = range;
  }
  if (o.comment) c.comment = typed(*o.comment).insert(0, 1, '*');
  if (o.category) c.category = typed(*o.category).insert(0, 1, '*');
  if (o.with_comment) c.comment = "*";
  if (o.without_comment) c.comment = "";
  // On this or a later failure `out` is already partly filled and must not be used.
  if ((o.with_comment || o.without_comment) && o.comment) {
    error = "--comment and --with-comment or --without-comment exclude each other";
    return false;
  }
  c.members_only = o.members;
  c.no_members = o.no_members;
  c.id_entries_only = o.id_entries;
  out.id_entries = o.id_entries;
  for (const std::string& ext : o.extensions) out.extensions.push_back({"*", typed(ext)});
  for (const std::string& p : o.patterns) {
    out.names.push_back(query::name_spec(typed(p)));
    if (o.long_names) out.comment_patterns.push_back(typed(p));
  }
  // Names or extensions alone are tested with the other criteria, in one
  // pass over the catalog.
  if (out.comment_patterns.empty() && (out.names.empty() || out.extensions.empty())) {
    // Comment patterns rule this out because criteria must all hold, while a name or a comment
    // match is enough. The emptied lists make by_names return its candidates unchanged.
    c.names = out.names.empty() ? std::move(out.extensions) : std::move(out.names);
    out.names.clear();
    out.extensions.clear();
  }
  out.not_backed_up = o.not_backed_up;
  // Both keep their own order unless a sort is asked for: the backup check
  // its check's, the duplicates the catalogs' (their groups come in name order).
  out.keep_check_order = (o.not_backed_up || o.duplicates) && !o.sort;
  return sort_keys(o, configured_keys, out.keys, error);
}

std::vector<std::uint16_t> run_plan(const Plan& plan) {
  std::vector<std::uint16_t> files =
      plan.not_backed_up ? not_backed_up(plan) : by_names(plan, query::select_files(plan.base));
  if (!plan.id_entries)  // ".ID" entries are no files
    std::erase_if(files, [](std::uint16_t f) { return query::is_id_entry(catalog.files[f]); });
  // keep_check_order has to be tested too, since the plan holds default or configured keys even
  // without --sort.
  if (plan.keep_check_order || plan.keys.is_unsorted() || files.size() < 2) return files;
  // Ties keep catalog order: a stable sort under the engine's comparison.
  const query::PrecomputedOrder order(plan.keys, files);
  std::stable_sort(files.begin(), files.end(), [&](std::uint16_t a, std::uint16_t b) { return order.compare(a, b) < 0; });
  return files;
}

}  // namespace vlr::find
