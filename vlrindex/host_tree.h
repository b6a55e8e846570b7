// A host directory as a volume: a mounted floppy, CD or USB stick, or any
// folder.
#pragma once

#include <string>
#include <vector>

#include "vlrindex/scan.h"

namespace vlr::index {

class HostTree : public SourceTree {
 public:
  // `exclude` as ScanOptions::exclude.
  HostTree(std::string root, std::vector<std::string> exclude);
  std::uint64_t root() const override { return 0; }
  bool list(std::uint64_t dir, std::vector<SourceEntry>& out, std::string& error) override;
  std::unique_ptr<ByteSource> open(const SourceEntry& file) override;
  std::string where(std::uint64_t node) const override { return path_of(node); }

 private:
  // An entry: its directory's node and its name in names_ (the root's
  // "name" is its whole path).
  struct Node {
    std::uint64_t parent;
    std::size_t name_at, name_size;
  };
  bool excluded(const std::string& name, const std::string& below) const;
  std::string path_of(std::uint64_t node) const;

  std::vector<Node> nodes_;  // 0 is the root
  std::string names_;        // the names of all nodes, one after the other
  std::vector<std::string> exclude_;
};

// Label, total and free bytes of the file system holding `path`, and its
// tree. The label is `label` when given, else the directory's own name.
bool scan_host_directory(const std::string& path, const std::string& label, const ScanOptions& options,
                         IndexedVolume& volume, ScanLog& log);

}  // namespace vlr::index
