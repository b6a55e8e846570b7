/*
 * Runs one search from checked options to exit status. The plan is made before any catalog is
 * opened; then each catalog is loaded, made current and searched, and its files are printed,
 * tallied or collected as copies. Current is global state: run_plan and found_in_catalog need the
 * right catalog made current first. Duplicates are grouped and shown only after the last catalog.
 */
#include "vlrfind/search.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "vlrfind/catalogs.h"
#include "vlrfind/groups.h"
#include "vlrfind/host_files.h"
#include "vlrfind/plan.h"
#include "vlrfind/printer.h"
#include "platform/services.h"

namespace vlr::find {
namespace {

// Output is handed on in pieces of about this size.
constexpr std::size_t kFlushBytes = 64 * 1024;

// An explicit choice overrides NO_COLOR and the terminal test, but no choice colours the formats
// other than lines and plain.
bool colour_wanted(const Options& o, const Sinks& sinks) {
  if (o.format != Format::lines && o.format != Format::plain) return false;
  if (o.color != ColorMode::automatic) return o.color == ColorMode::always;
  const char* no_color = platform::get_environment("NO_COLOR");
  return sinks.out_is_terminal && (no_color == nullptr || no_color[0] == '\0');
}

// Reports an error without stopping the run; the flag later makes the exit status 2.
struct Run {
  const Sinks& sinks;
  bool failed = false;
  void error(const std::string& text) {
    sinks.err("vlrfind: " + text + "\n");
    failed = true;
  }
};

// The copies that the groups show, in full, by their positions in
// `copies` (which holds the catalogs one after the other), ascending: each
// catalog is made current once.
using ShownCopies = std::vector<std::pair<std::uint32_t, Found>>;
ShownCopies copies_in_full(const std::vector<std::vector<std::uint32_t>>& groups, const std::vector<Copy>& copies,
                           const std::vector<LoadedCatalog>& catalogs) {
  std::vector<std::uint32_t> positions;
  for (const std::vector<std::uint32_t>& g : groups) positions.insert(positions.end(), g.begin(), g.end());
  // Sorting brings the copies of one catalog together. Groups {0,7} and {3,5} are visited as 0, 3,
  // 5, 7, not switching back and forth.
  std::sort(positions.begin(), positions.end());
  ShownCopies out;
  out.reserve(positions.size());
  std::optional<std::uint32_t> current;
  for (std::uint32_t p : positions) {
    const Copy& c = copies[p];
    // An empty optional differs from any number, so the first catalog is made current too, even
    // number 0.
    if (current != c.catalog) {
      catalogs[c.catalog].make_current();
      current = c.catalog;
    }
    out.emplace_back(p, found_in_catalog(c.file, c.catalog));
  }
  return out;
}

// The position must be in `shown`: there is no check for a failed search.
const Found& shown_copy(const ShownCopies& shown, std::uint32_t position) {
  return std::lower_bound(shown.begin(), shown.end(), position,
                          [](const auto& entry, std::uint32_t p) { return entry.first < p; })
      ->second;
}

}  // namespace

int run_find(const Options& options, const Sinks& sinks) {
  Run run{sinks};
  Plan plan;
  std::string problem;
  std::string config_warning;
  const std::string configured_keys = options.sort ? "" : configured_sort_keys(config_warning);
  // Written directly and not through run.error, so a configuration warning leaves the exit status
  // alone.
  if (!config_warning.empty()) sinks.err("vlrfind: " + config_warning + "\n");
  if (!make_plan(options, configured_keys, plan, problem)) {
    run.error(problem);
    return 2;
  }
  std::vector<std::string> errors;
  const std::vector<std::string> paths = catalog_paths(options.catalogs, errors);
  for (const std::string& e : errors) run.error(e);

  Style style;
  style.format = options.format;
  style.colour = colour_wanted(options, sinks);
  style.catalogs = paths;
  // Counts the catalogs asked for, so the prefix stays even if only one of them loads.
  style.name_catalogs = paths.size() > 1;
  const Printer::Kind kind = options.duplicates ? Printer::Kind::groups
                             : options.du       ? Printer::Kind::disks
                                                : Printer::Kind::files;
  std::string text;
  std::optional<Printer> printer;  // none with --count
  if (!options.count) printer.emplace(style, kind, text);
  std::size_t found = 0;
  // --duplicates keeps every catalog, to show the copies once all are known;
  // everything else needs one catalog at a time.
  std::vector<LoadedCatalog> catalogs(options.duplicates ? paths.size() : 1);
  std::vector<Copy> copies;
  DiskTally tally;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    LoadedCatalog& loaded = catalogs[options.duplicates ? i : 0];
    std::string why, warning;
    if (!loaded.load(paths[i], why, warning)) {
      run.error(why);
      continue;
    }
    // This warning does affect the exit status, though the catalog is still searched.
    if (!warning.empty()) run.error(warning);
    loaded.make_current();
    const std::vector<std::uint16_t> files = run_plan(plan);
    if (options.duplicates) {
      for (std::uint16_t f : files) copies.push_back(copy_in_catalog(f, i));
      continue;
    }
    if (options.du) {
      // The full entry is passed as a function, built only if the tally calls it. It refers to
      // loop variables and must not be kept.
      for (std::uint16_t f : files) tally.add(copy_in_catalog(f, i), [&] { return found_in_catalog(f, i); });
      continue;
    }
    found += files.size();
    if (!printer) continue;
    std::vector<Found> batch;
    batch.reserve(files.size());
    for (std::uint16_t f : files) batch.push_back(found_in_catalog(f, i));
    printer->files(batch);
    if (text.size() >= kFlushBytes) {
      sinks.out(text);
      text.clear();
    }
  }
  if (options.duplicates) {
    const std::vector<std::vector<std::uint32_t>> groups = group_duplicates(copies);
    const ShownCopies shown = copies_in_full(groups, copies, catalogs);
    for (const std::vector<std::uint32_t>& g : groups) {
      // Counts copies, not groups: groups of 2 and 3 make 5. With --du the count is of disks.
      found += g.size();
      if (!printer) continue;
      std::vector<Found> group;
      for (std::uint32_t position : g) group.push_back(shown_copy(shown, position));
      printer->group(group);
      if (text.size() >= kFlushBytes) {
        sinks.out(text);
        text.clear();
      }
    }
  } else if (options.du) {
    const std::vector<DiskUsage> usage = tally.most_bytes_first();
    found = usage.size();
    if (printer) printer->disks(usage);
  }
  if (printer)
    printer->finish();
  else
    text = count_line(found);
  // Hands on what the flushes left, including the closing text.
  sinks.out(text);
  // A failure outranks the result: 2 is returned even when files were found and printed.
  if (run.failed) return 2;
  return found > 0 ? 0 : 1;
}

}  // namespace vlr::find
