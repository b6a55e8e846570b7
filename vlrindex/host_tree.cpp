#include "vlrindex/host_tree.h"

#include <filesystem>

#include "platform/hostdir.h"
#include "vlrindex/clamp.h"
#include "platform/short_names.h"

namespace vlr::index {

HostTree::HostTree(std::string root) { paths_.push_back(std::move(root)); }

bool HostTree::list(std::uint64_t dir, std::vector<SourceEntry>& out, std::string& error) {
  out.clear();
  std::vector<platform::HostEntry> entries;
  int err = 0;
  const std::string base = paths_[dir];
  if (!platform::list_host_directory(base, entries, &err)) {
    error = platform::host_error_text(err);
    return false;
  }
  for (platform::HostEntry& e : entries) {
    if (e.error == 0 && e.kind == platform::HostEntry::other) continue;
    SourceEntry s;
    if (e.error != 0) s.error = platform::host_error_text(e.error);
    s.is_dir = e.kind == platform::HostEntry::directory;
    s.size = e.size;
    s.mtime = e.mtime;
    s.node = paths_.size();
    paths_.push_back(base + "/" + e.name);
    s.name = std::move(e.name);
    out.push_back(std::move(s));
  }
  return true;
}

std::unique_ptr<ByteSource> HostTree::open(const SourceEntry& file) {
  auto bytes = std::make_unique<HostFileBytes>(paths_[file.node]);
  if (!bytes->ok()) return nullptr;
  return bytes;
}

bool scan_host_directory(const std::string& path, const std::string& label, const ScanOptions& options,
                         IndexedVolume& volume, ScanLog& log) {
  std::string name = label;
  if (name.empty()) {
    std::error_code ignored;
    name = std::filesystem::weakly_canonical(path, ignored).filename().string();
  }
  volume.label = platform::volume_label(name.empty() ? "ROOT" : name);
  platform::HostSpace space;
  if (platform::host_space(path, space)) {
    bool clamped = false;
    volume.total = clamp_size(space.total, clamped);
    volume.free = clamp_size(space.free, clamped);
  }
  volume.bootable = 'N';
  HostTree tree(path);
  return scan_tree(tree, options, volume, log);
}

}  // namespace vlr::index
