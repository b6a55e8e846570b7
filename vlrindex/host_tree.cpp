/*
 * Lets scan_tree walk a directory of the host, and fills a volume from one. list() reads a
 * directory from the host when asked and gives each entry it reports a new node, which open() and
 * where() later turn back into a host path through the chain of parents. A node other than the
 * root, 0, must therefore come from an earlier list() of the same tree.
 */
#include "vlrindex/host_tree.h"

#include "platform/host_folder.h"
#include "platform/hostdir.h"
#include "platform/short_names.h"
#include "vlrindex/clamp.h"

namespace vlr::index {
namespace {

// A pattern as it is matched: without the slashes that only say where it
// starts ("/build") or that it names a directory ("cache/").
std::string bare_pattern(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  while (p.size() > 1 && p.front() == '/') p.erase(0, 1);
  // The size tests above leave a lone "/" as it is, so trimming slashes can't empty a pattern.
  return p;
}

}  // namespace

HostTree::HostTree(std::string root, std::vector<std::string> exclude) : names_(std::move(root)) {
  // names_ holds just the root's path here, so its size is the length of the root's "name".
  nodes_.push_back({0, 0, names_.size()});
  for (std::string& p : exclude) exclude_.push_back(bare_pattern(std::move(p)));
}

std::string HostTree::path_of(std::uint64_t node) const {
  std::vector<std::uint64_t> chain;  // the node and its directories up to the root's child
  // With root "/mnt/cd", the file "a/b.txt" gives the chain b.txt, a; walked backwards it yields
  // "/mnt/cd/a/b.txt".
  for (; node != 0; node = nodes_[node].parent) chain.push_back(node);
  std::string path = names_.substr(0, nodes_[0].name_size);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    path.append("/").append(names_, nodes_[*it].name_at, nodes_[*it].name_size);
  return path;
}

bool HostTree::excluded(const std::string& name, const std::string& below) const {
  for (const std::string& p : exclude_) {
    // A slash left inside a pattern ties it to the path below the root; other patterns are tried
    // on the bare name at any depth.
    const bool whole_path = p.find('/') != std::string::npos;
    if (platform::wildcard_matches(p, whole_path ? below : name, whole_path)) return true;
  }
  return false;
}

bool HostTree::list(std::uint64_t dir, std::vector<SourceEntry>& out, std::string& error) {
  out.clear();
  std::vector<platform::HostEntry> entries;
  int err = 0;
  const std::string base = path_of(dir);
  // The path below the root of the directory's entries: "" or "a/b/".
  const std::string below = dir == 0 ? "" : base.substr(nodes_[0].name_size + 1) + "/";
  if (!platform::list_host_directory(base, entries, &err)) {
    error = platform::host_error_text(err);
    return false;
  }
  for (platform::HostEntry& e : entries) {
    // An entry with an error is kept whatever its kind, so that the error reaches the scan.
    if (e.error == 0 && e.kind == platform::HostEntry::other) continue;
    if (!exclude_.empty() && excluded(e.name, below + e.name)) continue;
    SourceEntry s;
    if (e.error != 0) s.error = platform::host_error_text(e.error);
    s.is_dir = e.kind == platform::HostEntry::directory;
    s.size = e.size;
    s.mtime = e.mtime;
    // The node's number and name_at are the sizes before this entry is appended, and e.name may be
    // moved away only after names_ has its copy.
    s.node = nodes_.size();
    nodes_.push_back({dir, names_.size(), e.name.size()});
    names_ += e.name;
    s.name = std::move(e.name);
    out.push_back(std::move(s));
  }
  return true;
}

std::unique_ptr<ByteSource> HostTree::open(const SourceEntry& file) {
  auto bytes = std::make_unique<HostFileBytes>(path_of(file.node));
  if (!bytes->ok()) return nullptr;
  return bytes;
}

bool scan_host_directory(const std::string& path, const std::string& label, const ScanOptions& options,
                         IndexedVolume& volume, ScanLog& log) {
  const std::string name = label.empty() ? platform::host_folder_name(path) : label;
  volume.label = platform::volume_label(name.empty() ? "ROOT" : name);
  platform::HostSpace space;
  // If the host can't tell the space, total and free keep the values the volume came with.
  if (platform::host_space(path, space)) {
    bool clamped = false;
    volume.total = clamp_size(space.total, clamped);
    volume.free = clamp_size(space.free, clamped);
  }
  volume.bootable = 'N';
  HostTree tree(path, options.exclude);
  return scan_tree(tree, options, volume, log);
}

}  // namespace vlr::index
