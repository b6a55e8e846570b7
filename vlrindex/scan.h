// The walk over one volume's directory tree, whatever holds it: a host
// directory or a file system inside a disk image. A source lists one
// directory at a time; the walk maps the names to DOS names, orders the
// entries, lists the members of archives, reports progress and stops when
// asked to.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vlrindex/archives.h"
#include "vlrindex/byte_source.h"
#include "vlrindex/earlier_names.h"
#include "vlrindex/volume.h"

namespace vlr::index {

struct SourceEntry {
  std::string name;        // the host's (long) name
  std::string short_name;  // "NAME.EXT" when the source has one (FAT), else ""
  bool is_dir = false;
  std::uint64_t size = 0;
  std::int64_t mtime = 0;  // seconds since 1970, UTC
  std::uint64_t node = 0;  // the source's handle for listing or opening it
  std::string error;       // why the entry could not be looked at, if so
  // The local date and time as DOS words, when the source stores them so
  // (FAT): then they are taken as they are, and `mtime` is not used.
  bool dos_stamp = false;
  std::uint16_t date = 0, time = 0;
};

class SourceTree {
 public:
  virtual ~SourceTree() = default;
  virtual std::uint64_t root() const = 0;
  // False with a reason when the directory cannot be read.
  virtual bool list(std::uint64_t dir, std::vector<SourceEntry>& out, std::string& error) = 0;
  // The bytes of a file; nullptr when it cannot be opened.
  virtual std::unique_ptr<ByteSource> open(const SourceEntry& file) = 0;
  // How messages name an entry or directory ("/mnt/a/x.zip", "disk.img:/X.ZIP").
  virtual std::string where(std::uint64_t node) const = 0;
};

struct ScanProgress {
  std::size_t files = 0;
  std::size_t dirs = 0;
  std::string current;  // DOS path of the directory being read
};

struct ScanOptions {
  MemberOptions members;
  ArchiveKinds archive_types{};  // by archive_kind_of()
  bool long_names = true;               // a file whose name had to change keeps it as its comment
  // Wildcard patterns of host entries below a directory source that are
  // left out: a pattern without "/" against each entry's name (".git",
  // "*.o"), one with "/" against its path below the source ("build/cache").
  std::vector<std::string> exclude;
  // The names the volume of this label had when it was indexed before, if
  // it was.
  std::function<const EarlierNames*(const std::string& label)> earlier;
  // Asked before each archive is listed, when set.
  std::function<bool(const std::string& dos_path)> ask_extract;
  // Called for every directory and file; false stops the walk.
  std::function<bool(const ScanProgress&)> tick;
};

// Fills volume.dirs (the root first, then the subdirectories depth first,
// each directory's entries in DOS name order). False when tick() stopped
// the walk. Names are mapped as platform/short_names.h says, keeping the
// names of `earlier` where it knows the entries. Directories that cannot be read are warned about and left out
// (the root stays, empty).
bool scan_tree(SourceTree& tree, const ScanOptions& options, IndexedVolume& volume, ScanLog& log);

}  // namespace vlr::index
