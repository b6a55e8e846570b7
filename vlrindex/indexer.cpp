#include "vlrindex/indexer.h"

#include <cstring>
#include <memory>

#include "base/dosdate.h"
#include "base/settings.h"
#include "catalog/catalog.h"
#include "config/configfile.h"
#include "config/macros.h"
#include "config/startup.h"
#include "console/dialog.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "platform/hostdir.h"
#include "platform/machine.h"
#include "vlrindex/catalog_update.h"
#include "vlrindex/host_tree.h"
#include "vlrindex/image_source.h"
#include "vlrindex/save.h"

namespace vlr::index {
namespace {

constexpr std::size_t kCommentLength = 254;
constexpr int kCategoryLength = 25;

struct Run {
  explicit Run(const Options& o) : options(o) {}
  const Options& options;
  bool interactive = false;    // questions may be asked
  bool show_progress = false;  // the screen is a terminal
  ScanLog log;
  CatalogFile catalog;
};

Run* current = nullptr;

void say(const std::string& text) {
  put_str(text.c_str(), kToScreen);
  new_line(kToScreen);
}

int fail(const std::string& text) {
  message(text.c_str(), kMsgNoWait);
  new_line(kToScreen);
  return 1;
}

bool ask_yes_no(const std::string& question, YesNoDefault default_answer) {
  message(question.c_str(), kMsgNoAlarm | kMsgNoWait);
  return yes_no(default_answer);
}

std::string ask_text(const std::string& prompt, int length, const std::string& default_text) {
  message(prompt.c_str(), kMsgNoAlarm | kMsgNoWait);
  const OwnedText answer = getname(length, 0, default_text.c_str());
  return answer ? std::string(answer.get()) : std::string();
}

bool not_interrupted() {
  if (current && current->interactive) poll_keyboard();
  return keyboard.interrupt_request == 0;
}

bool progress(const ScanProgress& p) {
  if (current && current->show_progress) {
    line_start();
    put_str(format_message("%zu files, %zu directories  %.50s", p.files, p.dirs, p.current.c_str()), kToScreen);
    clear_to_eol(kToScreen);
    platform::flush_screen();
  }
  return not_interrupted();
}

void clear_progress() {
  if (!current || !current->show_progress) return;
  line_start();
  clear_to_eol(kToScreen);
}

std::uint16_t date_indexed() {
  const int years = today.year + 1900 - 1980;
  return years < 0 ? dos_date(0, 1, 1) : dos_date(years, today.month, today.day);
}

void read_configuration() {
  reset_settings(platform::machine().memory->free_bytes());
  update_date_order();
  if (platform::machine().dos.exists(config_file.name))
    getconf(ConfigName::current);
  else
    say(std::string("Configuration file ") + config_file.name + " not found, default settings used");
}

// The catalog as it is now; false when it exists but cannot be used.
bool read_catalog(Run& run) {
  platform::StreamPtr in = platform::machine().dos.open(catalog.name, platform::OpenMode::read_binary);
  if (!in) return true;  // a new catalog
  const CatalogFileRead r = read_catalog_file(*in, run.catalog);
  switch (r.status) {
    case CatalogFileStatus::ok: return true;
    case CatalogFileStatus::not_catalog: fail(format_message("%s is not a VOLARIUM database!", catalog.name)); break;
    case CatalogFileStatus::inconsistent:
      fail(format_message("Inconsistent subdirectory info found starting at disk %.11s; %s not changed",
                          run.catalog.volumes[r.bad_volume].name, catalog.name));
      break;
    case CatalogFileStatus::damaged:
      fail(format_message("Error reading database %s; not changed", catalog.name));
      break;
    case CatalogFileStatus::no_memory: fail("Out of memory reading the catalog"); break;
  }
  return false;
}

ScanOptions scan_options(Run& run) {
  ScanOptions o;
  o.long_names = run.options.long_names;
  o.members.long_names = run.options.long_names;
  o.members.comments = settings.flag(kFlagExtractComments) != 0;
  for (std::size_t i = 0; i < o.archive_types.size(); ++i) o.archive_types[i] = settings.archive_types[i] != 0;
  if (run.interactive && settings.flag(kFlagAskExtract))
    o.ask_extract = [](const std::string& path) {
      return ask_yes_no("Extract archive info from " + path + " (Y/N)? ", YesNoDefault::yes);
    };
  o.tick = progress;
  return o;
}

// The volumes of one source; false when it is unusable or the user stopped.
bool scan_source(Run& run, const std::string& source, const std::string& label, std::vector<IndexedVolume>& out) {
  const ScanOptions options = scan_options(run);
  const platform::HostEntry::Kind kind = platform::host_path_kind(source);
  bool complete = true;
  if (kind == platform::HostEntry::directory) {
    IndexedVolume v;
    complete = scan_host_directory(source, label, options, v, run.log);
    if (complete) out.push_back(std::move(v));
  } else if (kind == platform::HostEntry::file) {
    std::string error;
    const ImageScan r = scan_image(source, label, options, out, run.log, error);
    if (r == ImageScan::unreadable) {
      clear_progress();
      return fail(source + ": not a readable FAT or ISO 9660 image (" + error + ")") == 0;
    }
    complete = r == ImageScan::ok;
  } else {
    return fail(source + ": no such directory or image file") == 0;
  }
  clear_progress();
  if (!complete) return fail("Interrupted, catalog not changed") == 0;
  return true;
}

// The catalog with one more volume, or with one refreshed.
bool put_volume(Run& run, const IndexedVolume& v, const AddOptions& add) {
  int replace = find_volume(run.catalog, v.label);
  if (replace >= 0 && !run.options.refresh) {
    const bool asked = run.interactive && settings.flag(kFlagAskReplace);
    if (!asked || !ask_yes_no("Disk " + v.label + " is already in the catalog. Refresh it (Y/N)? ", YesNoDefault::no)) {
      fail("Disk " + v.label +
           " is already in the catalog: use --refresh to index it again, or --label to add it under another name");
      return false;
    }
  }
  AddOptions options = add;
  if (!run.options.disk_comment && run.interactive && settings.flag(kFlagAutoComment))
    options.disk_comment = ask_text("Comment for disk " + v.label + ": ", kCommentLength, "");
  CatalogFile next;
  AddCounts counts;
  std::string error;
  if (!add_volume(run.catalog, v, replace, options, next, counts, error)) {
    fail(error + "; catalog not changed");
    return false;
  }
  run.catalog = std::move(next);
  std::size_t members = 0;
  for (const IndexedDir& d : v.dirs)
    for (const IndexedFile& f : d.files) members += f.members.size();
  std::string line = "Disk " + catalog_text(v.label) + ": " + std::to_string(v.file_count()) + " files, " +
                     std::to_string(v.dirs.size() - 1) + " subdirectories, " + std::to_string(members) +
                     " archive members";
  say(line);
  if (replace >= 0)
    say("  refreshed: " + std::to_string(counts.added) + " added, " + std::to_string(counts.removed) + " removed, " +
        std::to_string(counts.kept) + " kept, " + std::to_string(counts.carried) + " comments carried over");
  else
    say("  added as disk " + std::to_string(run.catalog.volumes.size()));
  return true;
}

void warn_limits(const CatalogFile& c) {
  struct Limit {
    std::size_t count;
    WordSetting word;
    const char* kind;
    const char* setting;
  };
  const Limit limits[] = {
      {c.files.size(), kWordMaxFiles, "files", "Maximum number of Files"},
      {c.subdirs.size(), kWordMaxSubdirs, "subdirectories", "Maximum number of Subdirectories"},
      {c.volumes.size(), kWordMaxDisks, "disks", "Maximum number of Disks"},
  };
  for (const Limit& l : limits)
    if (l.count > settings.word(l.word))
      say("Warning: the catalog has " + std::to_string(l.count) + " " + l.kind + ", more than the configured " +
          std::to_string(settings.word(l.word)) + "; LISTMAKR will need larger limits (\"" + l.setting + "\")");
}

void report_log(const ScanLog& log) {
  for (const std::string& w : log.warnings) say("Warning: " + w);
  if (log.clamped_sizes) say(std::to_string(log.clamped_sizes) + " sizes above 4 GB stored as 4294967295");
  if (log.clamped_dates) say(std::to_string(log.clamped_dates) + " dates outside 1980-2107 stored as the nearest end");
}

void start_up(const Options& options) {
  begin_startup();
  clear_screen(kToScreen);
  show_banner("VLRINDEX disk indexing program version %s - %s", kVersionUtilities);
  banner_pause();
  read_today();
  install_break_handler();
  compose_default_names();
  if (options.config) apply_config_parameter(options.config->c_str());
  if (options.catalog) apply_catalog_parameter(options.catalog->c_str());
  macros(0);
  read_configuration();
}

}  // namespace

int run_indexer(const Options& options) {
  Run run{options};
  current = &run;
  start_up(options);
  run.interactive = !options.batch && platform::standard_input_is_terminal();
  run.show_progress = platform::standard_output_is_terminal();
  if (!read_catalog(run)) return 1;

  AddOptions add;
  add.id_entries = settings.flag(kFlagMakeIdEntries) != 0;
  add.date_indexed = date_indexed();
  if (options.disk_comment) add.disk_comment = *options.disk_comment;
  if (options.category)
    add.category = *options.category;
  else if (settings.flag(kFlagAutoCategory))
    add.category = run.interactive ? ask_text("Category for all files: ", kCategoryLength, settings.auto_category)
                                   : settings.auto_category;

  const std::string label = options.sources.size() == 1 ? options.label : "";
  if (!options.label.empty() && options.sources.size() > 1) return fail("--label names the volume of one SOURCE only");
  for (const std::string& source : options.sources) {
    std::vector<IndexedVolume> volumes;
    if (!scan_source(run, source, label, volumes)) return 1;
    for (const IndexedVolume& v : volumes)
      if (!put_volume(run, v, add)) return 1;
  }
  report_log(run.log);
  warn_limits(run.catalog);
  std::string error;
  if (!save_catalog(catalog.name, run.catalog, settings.flag(kFlagCreateBak) != 0, not_interrupted, error))
    return fail(error);
  say(format_message("Saved %s: %zu disks, %zu subdirectories, %zu files", catalog.name, run.catalog.volumes.size(),
                     run.catalog.subdirs.size(), run.catalog.files.size()));
  return 0;
}

}  // namespace vlr::index
