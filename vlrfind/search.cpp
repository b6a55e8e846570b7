#include "vlrfind/search.h"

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

bool colour_wanted(const Options& o, const Sinks& sinks) {
  if (o.format != Format::lines && o.format != Format::plain) return false;
  if (o.color != ColorMode::automatic) return o.color == ColorMode::always;
  const char* no_color = platform::get_environment("NO_COLOR");
  return sinks.out_is_terminal && (no_color == nullptr || no_color[0] == '\0');
}

struct Run {
  const Options& options;
  const Sinks& sinks;
  bool failed = false;
  void error(const std::string& text) {
    sinks.err("vlrfind: " + text + "\n");
    failed = true;
  }
};

}  // namespace

int run_find(const Options& options, const Sinks& sinks) {
  Run run{options, sinks};
  Plan plan;
  std::string problem;
  std::string config_warning;
  const std::string configured_keys = options.sort ? "" : configured_sort_keys(config_warning);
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
  style.name_catalogs = paths.size() > 1;
  const bool collect = options.duplicates || options.du;
  const Printer::Kind kind = options.duplicates ? Printer::Kind::groups
                             : options.du       ? Printer::Kind::disks
                                                : Printer::Kind::files;
  std::string text;
  std::optional<Printer> printer;  // none with --count
  if (!options.count) printer.emplace(style, kind, text);
  std::size_t found = 0;
  std::vector<Found> kept;  // for --duplicates and --du: the files of every catalog
  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::string why, warning;
    if (!load_catalog_at(paths[i], why, warning)) {
      run.error(paths[i] + ": " + why);
      continue;
    }
    if (!warning.empty()) run.error(paths[i] + ": " + warning);
    const std::vector<std::uint16_t> files = run_plan(plan);
    std::vector<Found> batch;
    batch.reserve(files.size());
    for (std::uint16_t f : files) batch.push_back(found_in_catalog(f, i));
    if (collect) {
      kept.insert(kept.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
      continue;
    }
    found += batch.size();
    if (printer) printer->files(batch);
    if (text.size() >= kFlushBytes) {
      sinks.out(text);
      text.clear();
    }
  }
  if (options.duplicates) {
    const std::vector<std::vector<Found>> groups = group_duplicates(std::move(kept));
    for (const std::vector<Found>& g : groups) {
      found += g.size();
      if (printer) printer->group(g);
    }
  } else if (options.du) {
    const std::vector<DiskUsage> usage = disk_usage(kept);
    found = usage.size();
    printer->disks(usage);
  }
  if (printer)
    printer->finish();
  else
    text = count_line(found);
  sinks.out(text);
  if (run.failed) return 2;
  return found > 0 ? 0 : 1;
}

}  // namespace vlr::find
