#include "vlrindex/indexer.h"

#include <cstring>
#include <map>

#include "base/dosdate.h"
#include "base/settings.h"
#include "catalog/catalog.h"
#include "config/configfile.h"
#include "config/macros.h"
#include "config/startup.h"
#include "console/keyboard.h"
#include "platform/host_text.h"
#include "platform/hostdir.h"
#include "platform/machine.h"
#include "platform/short_names.h"
#include "platform/time_zone.h"
#include "vlrindex/catalog_update.h"
#include "vlrindex/config_limits.h"
#include "vlrindex/host_files.h"
#include "vlrindex/host_tree.h"
#include "vlrindex/image_source.h"
#include "vlrindex/save.h"
#include "vlrindex/shell.h"

namespace vlr::index {
namespace {

// More entries than this that cannot be read make a source unusable.
constexpr std::size_t kUnreadableAllowed = 5;
constexpr std::size_t kLabelLength = 11;
constexpr std::size_t kCategoryLength = 25;  // as the category question of the configuration holds it

// The files of the run as the user named them (host paths).
struct Shown {
  std::string catalog, config;
};

struct Run {
  explicit Run(const Options& o) : options(o) {}
  const Options& options;
  Shown shown;
  ScanLog log;
  CatalogFile catalog;
  std::map<std::string, EarlierNames> earlier;  // by label
  bool config_found = false;
  int failure = 1;  // the exit status when a source is unusable
};

// The exit status of a run that met a disk image it has no reader for (a
// missing or broken installation).
constexpr int kNoImageReader = 3;

int fail(const std::string& text) {
  error(text);
  return 1;
}

bool not_interrupted() { return keyboard.interrupt_request == 0; }

bool progress(const ScanProgress& p) {
  show_progress(p);
  return not_interrupted();
}

std::uint16_t date_indexed() {
  const int years = today.year + 1900 - 1980;
  return years < 0 ? dos_date(0, 1, 1) : dos_date(years, today.month, today.day);
}

// How a DOS name of the run is shown: as its host path.
std::string host_name_of(const char* dos_name) {
  return platform::machine().dos.host_path(dos_name).value_or(dos_name);
}

// The configuration as the other programs read it, without their
// dialogue: false (with the message on standard error) when the file is
// there but damaged, so that no run goes on with half its settings.
bool read_configuration(Run& run) {
  reset_settings(platform::machine().memory->free_bytes());
  update_date_order();
  run.config_found = platform::machine().dos.exists(config_file.name);
  if (!run.config_found) {
    say("Configuration file " + run.shown.config + " not found, default settings used");
    return true;
  }
  if (getconf(ConfigName::current) == Outcome::done) return true;
  error("Error reading configuration file " + run.shown.config +
        " (damaged, or not a configuration file); nothing indexed");
  return false;
}

// The catalog as it is now; false when it exists but cannot be used.
bool read_catalog(Run& run) {
  platform::StreamPtr in = platform::machine().dos.open(catalog.name, platform::OpenMode::read_binary);
  if (!in) return true;  // a new catalog
  const std::string& name = run.shown.catalog;
  const CatalogFileRead r = read_catalog_file(*in, run.catalog);
  switch (r.status) {
    case CatalogFileStatus::ok: return true;
    case CatalogFileStatus::not_catalog: fail(name + " is not a VOLARIUM database!"); break;
    case CatalogFileStatus::inconsistent:
      fail("Inconsistent subdirectory info found starting at disk " +
           platform::cp437_to_host_text(run.catalog.volumes[r.bad_volume].name) + "; " + name + " not changed");
      break;
    case CatalogFileStatus::damaged: fail("Error reading database " + name + "; not changed"); break;
    case CatalogFileStatus::no_memory: fail("Out of memory reading the catalog"); break;
  }
  return false;
}

ScanOptions scan_options(Run& run) {
  ScanOptions o;
  // A refresh keeps the generated names the volume had.
  o.earlier = [&run](const std::string& label) -> const EarlierNames* {
    const int old = find_volume(run.catalog, label);
    if (old < 0) return nullptr;
    return &run.earlier.insert_or_assign(label, EarlierNames(run.catalog, old)).first->second;
  };
  o.long_names = run.options.long_names;
  o.members.long_names = run.options.long_names;
  o.members.comments = settings.flag(kFlagExtractComments) != 0;
  std::string ignored;  // the command line was checked
  if (!run.options.archives || !parse_archive_kinds(*run.options.archives, o.archive_types, ignored))
    for (std::size_t i = 0; i < kConfiguredArchiveKinds; ++i) o.archive_types[i] = settings.archive_types[i] != 0;
  o.exclude = run.options.exclude;
  if (questions_allowed() && settings.flag(kFlagAskExtract))
    o.ask_extract = [](const std::string& path) {
      return ask_yes_no("Extract archive info from " + platform::cp437_to_host_text(path), true);
    };
  o.tick = progress;
  return o;
}

// The label the user meant for a volume, when the one it got was cut from
// a longer text: --label, the directory's name or the image's file name.
std::string cut_label_text(const Run& run, const std::string& source, const IndexedVolume& v) {
  std::string base = source;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  base = base.substr(base.rfind('/') == std::string::npos ? 0 : base.rfind('/') + 1);
  const std::vector<std::string> candidates = run.options.label.empty()
                                                  ? std::vector<std::string>{base, base.substr(0, base.rfind('.'))}
                                                  : std::vector<std::string>{run.options.label};
  for (const std::string& text : candidates)
    if (platform::host_text_to_cp437(text).size() > kLabelLength && platform::volume_label(text) == v.label)
      return text;
  return "";
}

// Whether a source was read well enough to stand for its volume: its top
// directory read, and no more than a few of its entries unreadable.
bool readable(const std::string& source, const ScanLog& log, std::size_t unreadable_before) {
  const std::size_t unreadable = log.unreadable - unreadable_before;
  if (log.root_unreadable) return fail(source + ": cannot be read; catalog not changed") == 0;
  if (unreadable > kUnreadableAllowed)
    return fail(source + ": " + std::to_string(unreadable) + " entries cannot be read; catalog not changed") == 0;
  return true;
}

// The volumes of one source; false when it is unusable or the user stopped.
bool scan_source(Run& run, const std::string& source, std::vector<IndexedVolume>& out) {
  const ScanOptions options = scan_options(run);
  const std::string& label = run.options.label;
  const platform::HostEntry::Kind kind = platform::host_path_kind(source);
  const std::size_t unreadable_before = run.log.unreadable;
  run.log.root_unreadable = false;
  bool complete = true;
  if (kind == platform::HostEntry::directory) {
    IndexedVolume v;
    complete = scan_host_directory(source, label, options, v, run.log);
    if (complete) out.push_back(std::move(v));
  } else if (kind == platform::HostEntry::file) {
    std::string why;
    const ImageScan r = scan_image(source, label, options, out, run.log, why);
    if (r == ImageScan::no_reader) {
      clear_progress();
      run.failure = kNoImageReader;
      return fail(source + ": disk image cannot be read (" + why + ")") == 0;
    }
    if (r == ImageScan::unreadable) {
      clear_progress();
      return fail(source + ": not a readable disk image (" + why + ")") == 0;
    }
    complete = r == ImageScan::ok;
  } else {
    return fail(source + ": no such directory or image file") == 0;
  }
  clear_progress();
  if (!complete) return fail("Interrupted, catalog not changed") == 0;
  return readable(source, run.log, unreadable_before);
}

// The summary lines of one volume put into the catalog.
void report_volume(const IndexedVolume& v, const AddCounts& counts, int replace, std::size_t number) {
  std::size_t members = 0;
  for (const IndexedDir& d : v.dirs)
    for (const IndexedFile& f : d.files) members += f.members.size();
  say("Disk " + platform::cp437_to_host_text(catalog_text(v.label)) + ": " + std::to_string(v.file_count()) +
      " files, " + std::to_string(v.dirs.size() - 1) + " subdirectories, " + std::to_string(members) +
      " archive members");
  if (replace < 0) {
    say("  added as disk " + std::to_string(number));
    return;
  }
  say("  refreshed: " + std::to_string(counts.added) + " added, " + std::to_string(counts.removed) + " removed, " +
      std::to_string(counts.kept) + " kept (" + std::to_string(counts.kept - counts.by_stamp) + " by name, " +
      std::to_string(counts.by_stamp) + " by size, date and time), " + std::to_string(counts.carried) +
      " comments carried over");
}

// Whether the volume may go in under its label: a new label, or one the
// user means to refresh.
bool label_usable(const Run& run, const IndexedVolume& v, const std::string& cut_from, int replace) {
  const std::string label = platform::cp437_to_host_text(catalog_text(v.label));
  if (replace < 0) return true;
  if (!cut_from.empty()) {
    fail("Label \"" + cut_from + "\", cut to " + label + ", is that of a disk already in the catalog: give " +
         "another with --label (or --label \"" + label + "\" --refresh to index that disk again)");
    return false;
  }
  if (run.options.refresh) return true;
  if (settings.flag(kFlagAskReplace) && questions_allowed() &&
      ask_yes_no("Disk " + label + " is already in the catalog. Refresh it", false))
    return true;
  fail("Disk " + label + " is already in the catalog: use --refresh to index it again, or --label to add it " +
       "under another name");
  return false;
}

// The catalog with one more volume, or with one refreshed.
bool put_volume(Run& run, const std::string& source, const IndexedVolume& v, const AddOptions& add) {
  const std::string cut_from = cut_label_text(run, source, v);
  if (!cut_from.empty())
    warn("label \"" + cut_from + "\" cut to " + platform::cp437_to_host_text(catalog_text(v.label)) +
         " (a label holds 11 characters)");
  const int replace = find_volume(run.catalog, v.label);
  if (!label_usable(run, v, cut_from, replace)) return false;
  AddOptions options = add;
  if (!run.options.disk_comment && settings.flag(kFlagAutoComment) && questions_allowed())
    options.disk_comment = platform::host_text_to_cp437(
        ask_text("Comment for disk " + platform::cp437_to_host_text(catalog_text(v.label)), ""));
  CatalogFile next;
  AddCounts counts;
  std::string why;
  if (!add_volume(run.catalog, v, replace, options, next, counts, why))
    return fail(platform::cp437_to_host_text(why) + "; catalog not changed") == 0;
  run.catalog = std::move(next);
  report_volume(v, counts, replace, run.catalog.volumes.size());
  return true;
}

void report_log(const ScanLog& log) {
  for (const std::string& w : log.warnings) warn(w);
  if (log.clamped_sizes) warn(std::to_string(log.clamped_sizes) + " sizes above 4 GB stored as 4294967295");
  if (log.clamped_dates) warn(std::to_string(log.clamped_dates) + " dates outside 1980-2107 stored as the nearest end");
}

// The configuration and catalog names: DOS names as every program composes
// them, and host paths for the files the user named by one.
bool name_files(Run& run) {
  compose_default_names();
  const Options& o = run.options;
  std::string dos, why;
  if (o.config && is_host_path(*o.config)) {
    if (!dos_name_of_host_file(*o.config, dos, why)) return fail(why) == 0;
    std::strncpy(config_file.name, dos.c_str(), sizeof config_file.name - 1);
  } else if (o.config) {
    apply_config_parameter(o.config->c_str());
  }
  if (o.catalog && is_host_path(*o.catalog)) {
    if (!dos_name_of_host_file(*o.catalog, dos, why)) return fail(why) == 0;
    std::strncpy(catalog.name, dos.c_str(), sizeof catalog.name - 1);
    catalog.name_given = true;
  } else if (o.catalog) {
    apply_catalog_parameter(o.catalog->c_str());
  }
  run.shown.config = o.config && is_host_path(*o.config) ? *o.config : host_name_of(config_file.name);
  run.shown.catalog = o.catalog && is_host_path(*o.catalog) ? *o.catalog : host_name_of(catalog.name);
  return true;
}

bool start_up(Run& run) {
  platform::fix_time_zone();
  begin_startup();
  set_questions(!run.options.batch && platform::standard_input_is_terminal());
  if (questions_allowed()) {
    say(std::string("VLRINDEX disk indexing program version ") + version_table[kVersionUtilities] + " - " +
        version_dates[kVersionUtilities]);
    banner_pause();
  }
  read_today();
  install_break_handler();
  if (!name_files(run)) return false;
  macros(0);
  return read_configuration(run);
}

}  // namespace

int run_indexer(const Options& options) {
  Run run{options};
  if (!start_up(run) || !read_catalog(run)) return 1;

  AddOptions add;
  add.id_entries = settings.flag(kFlagMakeIdEntries) != 0;
  add.date_indexed = date_indexed();
  if (options.disk_comment) add.disk_comment = platform::host_text_to_cp437(*options.disk_comment);
  if (options.category)
    add.category = platform::host_text_to_cp437(*options.category);
  else if (settings.flag(kFlagAutoCategory))
    add.category = platform::host_text_to_cp437(
                       ask_text("Category for all files", platform::cp437_to_host_text(settings.auto_category)))
                       .substr(0, kCategoryLength);

  for (const std::string& source : options.sources) {
    std::vector<IndexedVolume> volumes;
    bool usable = scan_source(run, source, volumes);
    for (std::size_t i = 0; usable && i < volumes.size(); ++i) usable = put_volume(run, source, volumes[i], add);
    if (!usable) {
      report_log(run.log);  // what could not be read tells why
      return run.failure;
    }
  }
  report_log(run.log);
  std::string why;
  if (!save_catalog(catalog.name, run.shown.catalog, run.catalog, settings.flag(kFlagCreateBak) != 0, not_interrupted,
                    why))
    return fail(why);
  say("Saved " + run.shown.catalog + ": " + std::to_string(run.catalog.volumes.size()) + " disks, " +
      std::to_string(run.catalog.subdirs.size()) + " subdirectories, " + std::to_string(run.catalog.files.size()) +
      " files");
  fit_limits(run.catalog, run.config_found, options.keep_limits, run.shown.config);
  return 0;
}

}  // namespace vlr::index
