#include "vlrindex/scan.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <tuple>

#include "catalog/records.h"
#include "platform/ascii.h"
#include "vlrindex/clamp.h"
#include "platform/short_names.h"

namespace vlr::index {
namespace {

constexpr std::size_t kTickEvery = 512;
constexpr std::size_t kMaxPath = kTextLineSize - 1;

struct Walk {
  SourceTree& tree;
  const ScanOptions& options;
  IndexedVolume& volume;
  ScanLog& log;
  ScanProgress progress;
  std::size_t since_tick = 0;

  bool tick() { return !options.tick || options.tick(progress); }
};

// The short name a source gave (FAT), when it is a valid 8.3 name: a
// damaged directory entry can give any bytes, and those names are mapped
// from the long name instead.
std::optional<platform::ShortName> given_short_name(const std::string& dos, const std::string& host) {
  platform::ShortName n;
  if (!platform::fits_short_name(dos, n)) return std::nullopt;
  n.mapped = !platform::same_dos_name(host, platform::dos_name(n));  // dos_name is upper case
  return n;
}

struct Named {
  SourceEntry entry;
  platform::ShortName name;
};

std::vector<Named> named_entries(std::vector<SourceEntry>& entries) {
  std::vector<std::string> hosts;
  for (const SourceEntry& e : entries) hosts.push_back(e.name);
  const std::vector<platform::ShortName> mapped = platform::map_short_names(hosts);
  std::vector<Named> out;
  out.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    platform::ShortName n = given_short_name(entries[i].short_name, entries[i].name).value_or(mapped[i]);
    out.push_back({std::move(entries[i]), std::move(n)});
  }
  std::sort(out.begin(), out.end(), [](const Named& a, const Named& b) {
    return std::tie(a.name.name, a.name.ext) < std::tie(b.name.name, b.name.ext);
  });
  return out;
}

IndexedFile indexed_file(Walk& w, const Named& n, const std::string& dos_path) {
  IndexedFile f;
  f.name = n.name.name;
  f.ext = n.name.ext;
  bool clamped = false;
  f.size = clamp_size(n.entry.size, clamped);
  w.log.clamped_sizes += clamped;
  clamped = false;
  const DosStamp s = n.entry.dos_stamp ? DosStamp{n.entry.date, n.entry.time} : clamp_stamp(n.entry.mtime, clamped);
  w.log.clamped_dates += clamped;
  f.date = s.date;
  f.time = s.time;
  if (w.options.long_names && n.name.mapped) f.comment = n.entry.name;
  const int type = archive_kind_of(n.entry.name, f.ext);
  if (type >= 0 && w.options.archive_types[static_cast<std::size_t>(type)] &&
      (!w.options.ask_extract || w.options.ask_extract(dos_path))) {
    if (std::unique_ptr<ByteSource> bytes = w.tree.open(n.entry))
      add_members(type, *bytes, w.options.members, f, w.log, w.tree.where(n.entry.node));
    else
      w.log.warn(w.tree.where(n.entry.node) + ": cannot be read, indexed without its members");
  }
  return f;
}

bool walk_dir(Walk& w, std::uint64_t node, const std::string& path) {
  w.progress.current = path.empty() ? "\\" : path;
  if (!w.tick()) return false;
  std::vector<SourceEntry> entries;
  std::string error;
  const bool listed = w.tree.list(node, entries, error);
  if (!listed) w.log.warn(w.tree.where(node) + ": " + error + ", skipped");
  // An unreadable subdirectory is left out; the root stays, empty.
  if (!listed && !path.empty()) return true;
  const std::size_t dir_index = w.volume.dirs.size();
  w.volume.dirs.push_back({path, {}});
  std::erase_if(entries, [&](const SourceEntry& e) {
    if (e.error.empty()) return false;
    w.log.warn(w.tree.where(e.node) + ": " + e.error + ", skipped");
    return true;
  });
  std::vector<Named> named = named_entries(entries);
  for (const Named& n : named) {
    if (n.entry.is_dir) continue;
    IndexedFile f = indexed_file(w, n, path + "\\" + platform::dos_name(n.name));
    w.volume.dirs[dir_index].files.push_back(std::move(f));
    ++w.progress.files;
    if (++w.since_tick >= kTickEvery) {
      w.since_tick = 0;
      if (!w.tick()) return false;
    }
  }
  for (const Named& n : named) {
    if (!n.entry.is_dir) continue;
    const std::string sub = path + "\\" + platform::dos_name(n.name);
    if (sub.size() > kMaxPath) {
      w.log.warn(w.tree.where(n.entry.node) + ": path longer than a catalog can hold, skipped");
      continue;
    }
    ++w.progress.dirs;
    if (!walk_dir(w, n.entry.node, sub)) return false;
  }
  return true;
}

}  // namespace

std::size_t IndexedVolume::file_count() const {
  return std::accumulate(dirs.begin(), dirs.end(), std::size_t{0},
                         [](std::size_t n, const IndexedDir& d) { return n + d.files.size(); });
}

bool scan_tree(SourceTree& tree, const ScanOptions& options, IndexedVolume& volume, ScanLog& log) {
  volume.dirs.clear();
  Walk w{tree, options, volume, log, {}, 0};
  return walk_dir(w, tree.root(), "");
}

}  // namespace vlr::index
