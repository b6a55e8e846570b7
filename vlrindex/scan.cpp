#include "vlrindex/scan.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <tuple>

#include "catalog/records.h"
#include "platform/ascii.h"
#include "platform/host_text.h"
#include "platform/short_names.h"
#include "vlrindex/clamp.h"

namespace vlr::index {
namespace {

constexpr std::size_t kMaxPath = kTextLineSize - 1;

// The local date of host seconds, the last conversion kept: files
// written together share their second, and the conversion is the costly
// part of naming an entry.
class StampOf {
 public:
  DosStamp operator()(std::int64_t seconds, bool& clamped) {
    if (!known_ || seconds != seconds_) {
      stamp_ = clamp_stamp(seconds, clamped_);
      seconds_ = seconds;
      known_ = true;
    }
    clamped = clamped_;
    return stamp_;
  }

 private:
  bool known_ = false;
  std::int64_t seconds_ = 0;
  DosStamp stamp_;
  bool clamped_ = false;
};

struct Walk {
  SourceTree& tree;
  const ScanOptions& options;
  IndexedVolume& volume;
  ScanLog& log;
  const EarlierNames* earlier;
  ScanProgress progress;
  StampOf stamp_of;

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
  std::string host;  // the host name in code page 437
  DosStamp stamp;
  bool clamped_date = false;
};

// A short name's part (at most `width` characters, none of them NUL) as a
// number that orders as the text does, and where its entry stands.
std::uint64_t packed(const std::string& part, std::size_t width) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < width; ++i) v = v << 8 | (i < part.size() ? static_cast<unsigned char>(part[i]) : 0u);
  return v;
}
struct Place {
  std::uint64_t name = 0, ext = 0;
  std::size_t at = 0;
};

// The entries of one directory with their DOS names, in DOS name order.
std::vector<Named> named_entries(Walk& w, const std::string& path, std::vector<SourceEntry>& entries) {
  std::vector<Named> out(entries.size());
  std::vector<ListedEntry> listed;  // what the earlier names are matched on, when there are any
  if (w.earlier) listed.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Named& n = out[i];
    n.host = platform::host_text_to_cp437(entries[i].name);
    n.stamp = entries[i].dos_stamp ? DosStamp{entries[i].date, entries[i].time}
                                   : w.stamp_of(entries[i].mtime, n.clamped_date);
    bool ignored = false;
    if (w.earlier)
      listed.push_back({n.host, entries[i].is_dir, clamp_size(entries[i].size, ignored), n.stamp.date, n.stamp.time});
  }
  const std::vector<platform::ShortName> earlier =
      w.earlier ? w.earlier->names(path, listed) : std::vector<platform::ShortName>();
  // The host names lent to the mapping and given back.
  std::vector<std::string> hosts;
  hosts.reserve(entries.size());
  for (SourceEntry& e : entries) hosts.push_back(std::move(e.name));
  std::vector<platform::ShortName> mapped = platform::map_short_names(hosts, earlier);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    entries[i].name = std::move(hosts[i]);
    out[i].name = given_short_name(entries[i].short_name, entries[i].name).value_or(std::move(mapped[i]));
    out[i].entry = std::move(entries[i]);
  }
  // Sorted by place, then moved there once: the same order as sorting the
  // entries themselves, whose moves cost more.
  std::vector<Place> order(out.size());
  for (std::size_t i = 0; i < out.size(); ++i) order[i] = {packed(out[i].name.name, 8), packed(out[i].name.ext, 3), i};
  std::sort(order.begin(), order.end(),
            [](const Place& a, const Place& b) { return std::tie(a.name, a.ext) < std::tie(b.name, b.ext); });
  std::vector<Named> sorted;
  sorted.reserve(out.size());
  for (const Place& p : order) sorted.push_back(std::move(out[p.at]));
  return sorted;
}

// `dir` is the DOS path of the file's directory; the host name moves to
// the file.
IndexedFile indexed_file(Walk& w, Named& n, const std::string& dir) {
  IndexedFile f;
  f.name = n.name.name;
  f.ext = n.name.ext;
  f.long_name = n.name.mapped;
  bool clamped = false;
  f.size = clamp_size(n.entry.size, clamped);
  w.log.clamped_sizes += clamped;
  w.log.clamped_dates += n.clamped_date;
  f.date = n.stamp.date;
  f.time = n.stamp.time;
  if (w.options.long_names && n.name.mapped) f.comment = n.host;
  f.host = std::move(n.host);
  const int type = archive_kind_of(n.entry.name, f.ext);
  if (type >= 0 && w.options.archive_types[static_cast<std::size_t>(type)] &&
      (!w.options.ask_extract || w.options.ask_extract(dir + "\\" + platform::dos_name(n.name)))) {
    if (std::unique_ptr<ByteSource> bytes = w.tree.open(n.entry))
      add_members(type, *bytes, w.options.members, f, w.log, w.tree.where(n.entry.node));
    else
      w.log.warn(w.tree.where(n.entry.node) + ": cannot be read, indexed without its members");
  }
  return f;
}

bool walk_dir(Walk& w, std::uint64_t node, const std::string& path, const std::string& long_name) {
  w.progress.current = path.empty() ? "\\" : path;
  if (!w.tick()) return false;
  std::vector<SourceEntry> entries;
  std::string error;
  const bool listed = w.tree.list(node, entries, error);
  if (!listed) {
    w.log.warn(w.tree.where(node) + ": " + error + ", skipped");
    ++w.log.unreadable;
    w.log.root_unreadable = path.empty();
  }
  // An unreadable subdirectory is left out; the root stays, empty.
  if (!listed && !path.empty()) return true;
  const std::size_t dir_index = w.volume.dirs.size();
  w.volume.dirs.push_back({path, {}, long_name});
  std::erase_if(entries, [&](const SourceEntry& e) {
    if (e.error.empty()) return false;
    w.log.warn(w.tree.where(e.node) + ": " + e.error + ", skipped");
    ++w.log.unreadable;
    return true;
  });
  std::vector<Named> named = named_entries(w, path, entries);
  for (Named& n : named) {
    if (n.entry.is_dir) continue;
    IndexedFile f = indexed_file(w, n, path);
    w.volume.dirs[dir_index].files.push_back(std::move(f));
    ++w.progress.files;
    if (!w.tick()) return false;
  }
  for (const Named& n : named) {
    if (!n.entry.is_dir) continue;
    const std::string sub = path + "\\" + platform::dos_name(n.name);
    if (sub.size() > kMaxPath) {
      w.log.warn(w.tree.where(n.entry.node) + ": path longer than a catalog can hold, skipped");
      continue;
    }
    ++w.progress.dirs;
    const std::string keep = w.options.long_names && n.name.mapped ? n.host : "";
    if (!walk_dir(w, n.entry.node, sub, keep)) return false;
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
  Walk w{tree, options, volume, log, options.earlier ? options.earlier(volume.label) : nullptr, {}, {}};
  return walk_dir(w, tree.root(), "", "");
}

}  // namespace vlr::index
