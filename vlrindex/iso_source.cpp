#include "vlrindex/iso_source.h"

#include <cstring>
#include <unordered_map>

#include "platform/host_text.h"
#include "vlrindex/archives.h"
#include "vlrindex/clamp.h"
#include "vlrindex/libarchive_input.h"

namespace vlr::index {
namespace {

constexpr std::uint64_t kBlock = 2048;
constexpr std::uint64_t kPrimary = 16 * kBlock;  // the primary volume descriptor
constexpr std::size_t kCompared = 2048;          // bytes of a file checked where it is read from

struct Node {
  std::string name;
  bool is_dir = false;
  std::uint64_t size = 0;
  std::int64_t mtime = 0;
  std::uint64_t offset = 0;  // of its bytes in the image
  bool bytes_found = false;  // they are there in one piece
  std::vector<std::uint64_t> children;
};

class IsoTree : public SourceTree {
 public:
  IsoTree(ByteSource& image, std::string where) : image_(image), where_(std::move(where)) {
    nodes_.push_back(Node{"", true, 0, 0, 0, false, {}});
    by_path_[""] = 0;
  }
  std::uint64_t root() const override { return 0; }
  bool list(std::uint64_t dir, std::vector<SourceEntry>& out, std::string&) override {
    out.clear();
    out.reserve(nodes_[dir].children.size());
    for (std::uint64_t child : nodes_[dir].children) {
      const Node& n = nodes_[child];
      out.push_back({n.name, "", n.is_dir, n.size, n.mtime, child, {}});
    }
    return true;
  }
  std::unique_ptr<ByteSource> open(const SourceEntry& file) override {
    const Node& n = nodes_[file.node];
    if (!n.bytes_found) return nullptr;
    return std::make_unique<SliceBytes>(image_, n.offset, n.size);
  }
  std::string where(std::uint64_t node) const override { return where_ + ":" + path_of(node); }

  // Every entry of the image; false with libarchive's reason.
  bool read_entries(std::string& error);

 private:
  std::uint64_t dir_node(const std::string& path);
  std::uint64_t new_node(const std::string& path, bool is_dir);
  std::uint64_t parent_node(std::string_view dir);
  void resolve_links();
  std::string path_of(std::uint64_t node) const;
  void add_entry(archive* a, archive_entry* entry);
  bool bytes_are_at(archive* a, std::uint64_t offset, std::uint64_t size);

  ByteSource& image_;
  std::string where_;
  std::vector<Node> nodes_;
  std::vector<std::uint64_t> parents_{0};
  std::unordered_map<std::string, std::uint64_t> by_path_;  // directories
  std::string last_parent_;  // the directory parent_node() found last, and its node
  std::uint64_t last_parent_node_ = 0;
  std::vector<std::pair<std::uint64_t, std::string>> links_;  // hard links and the paths they name
};

// The node of a directory ("DIR/SUB"), made with its parents when not met
// yet; only directories are looked up by path.
std::uint64_t IsoTree::dir_node(const std::string& path) {
  if (path.empty()) return 0;
  if (const auto it = by_path_.find(path); it != by_path_.end()) return it->second;
  const std::uint64_t node = new_node(path, true);
  by_path_[path] = node;
  return node;
}

// Entries come directory by directory: the parent of the last one is
// looked for first.
std::uint64_t IsoTree::parent_node(std::string_view dir) {
  if (dir != last_parent_) {
    last_parent_node_ = dir_node(std::string(dir));
    last_parent_ = dir;
  }
  return last_parent_node_;
}

std::uint64_t IsoTree::new_node(const std::string& path, bool is_dir) {
  const std::size_t slash = path.rfind('/');
  const std::uint64_t parent = slash == std::string::npos ? 0 : parent_node(std::string_view(path).substr(0, slash));
  const std::uint64_t node = nodes_.size();
  nodes_.push_back(Node{slash == std::string::npos ? path : path.substr(slash + 1), is_dir, 0, 0, 0, false, {}});
  parents_.push_back(parent);
  nodes_[parent].children.push_back(node);
  return node;
}

std::string IsoTree::path_of(std::uint64_t node) const {
  std::string path;
  for (; node != 0; node = parents_[node]) path = "/" + nodes_[node].name + path;
  return path.empty() ? "/" : path;
}

std::string clean_path(const char* name) {
  std::string p = name ? name : "";
  while (p.starts_with("./")) p.erase(0, 2);
  while (!p.empty() && p.back() == '/') p.pop_back();
  return p == "." ? "" : p;
}

// Whether the first bytes libarchive gives for the entry are those at
// `offset` in the image: then the file lies there in one piece (not
// compressed, not split into sections).
bool IsoTree::bytes_are_at(archive* a, std::uint64_t offset, std::uint64_t size) {
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, kCompared));
  std::vector<char> given(n), stored(n);
  return offset + size <= image_.size() && archive_read_data(a, given.data(), n) == static_cast<la_ssize_t>(n) &&
         image_.read_exact(offset, stored.data(), n) && given == stored;
}

void IsoTree::add_entry(archive* a, archive_entry* entry) {
  const auto type = archive_entry_filetype(entry);
  if (type != AE_IFDIR && type != AE_IFREG) return;  // symbolic links and devices are no DOS files
  const std::string path = clean_path(archive_entry_pathname(entry));
  if (path.empty()) return;
  const std::uint64_t node = type == AE_IFDIR ? dir_node(path) : new_node(path, false);
  Node& n = nodes_[node];
  n.mtime = archive_entry_mtime(entry);
  if (n.is_dir) return;
  // libarchive stands at the entry's bytes once it has read its header.
  n.offset = static_cast<std::uint64_t>(archive_filter_bytes(a, 0));
  n.size = archive_entry_size_is_set(entry) ? static_cast<std::uint64_t>(std::max<la_int64_t>(archive_entry_size(entry), 0)) : 0;
  if (const char* link = archive_entry_hardlink(entry))
    links_.push_back({node, clean_path(link)});
  else if (n.size > 0 && may_be_archive(n.name))
    n.bytes_found = bytes_are_at(a, n.offset, n.size);
}

// A second name of a file met before has that file's size and bytes.
void IsoTree::resolve_links() {
  if (links_.empty()) return;
  std::unordered_map<std::string, std::uint64_t> files;
  for (std::uint64_t node = 1; node < nodes_.size(); ++node)
    if (!nodes_[node].is_dir) files.emplace(path_of(node).substr(1), node);
  for (const auto& [node, target] : links_) {
    const auto it = files.find(target);
    if (it == files.end() || it->second == node) continue;
    const Node& first = nodes_[it->second];
    nodes_[node].size = first.size;
    nodes_[node].offset = first.offset;
    nodes_[node].bytes_found = first.bytes_found;
  }
}

bool IsoTree::read_entries(std::string& error) {
  // Joliet names (UCS-2) come out in UTF-8, what the walk takes host names
  // in; Rock Ridge names as the image holds them.
  const platform::Utf8Ctype utf8;
  ArchivePtr a(archive_read_new());
  archive_read_support_format_iso9660(a.get());
  LibarchiveInput input(image_);
  if (!input.open(a.get(), error)) return false;
  for (;;) {
    archive_entry* entry = nullptr;
    const int r = archive_read_next_header(a.get(), &entry);
    if (r == ARCHIVE_EOF) {
      resolve_links();
      return true;
    }
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
      error = archive_reason(a.get(), "damaged directory records");
      return false;
    }
    add_entry(a.get(), entry);
  }
}

std::string trimmed(const std::uint8_t* p, std::size_t n) {
  std::string s(p, p + n);
  s.resize(s.find('\0') == std::string::npos ? n : s.find('\0'));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

void read_volume_facts(ByteSource& image, IndexedVolume& v, std::string& label) {
  std::uint8_t pvd[136] = {};
  char boot[32] = {};
  if (image.read_exact(kPrimary, pvd, sizeof pvd)) {
    label = trimmed(pvd + 40, 32);
    const std::uint64_t blocks = get32(pvd + 80);
    const std::uint64_t block_size = get16(pvd + 128);
    bool clamped = false;
    v.total = clamp_size(blocks * (block_size ? block_size : kBlock), clamped);
  }
  v.free = 0;
  v.bootable = image.read_exact(kPrimary + kBlock, boot, sizeof boot) && boot[0] == 0 &&
                       std::memcmp(boot + 1, "CD001", 5) == 0 && std::memcmp(boot + 7, "EL TORITO SPECIFICATION", 23) == 0
                   ? 'Y'
                   : 'N';
}

}  // namespace

bool is_iso_image(ByteSource& image) {
  char id[6] = {};
  return image.read_exact(kPrimary, id, sizeof id) && id[0] == 1 && std::memcmp(id + 1, "CD001", 5) == 0;
}

IsoScan scan_iso(ByteSource& image, const std::string& where, const ScanOptions& options, IndexedVolume& volume,
                 std::string& label, ScanLog& log, std::string& error) {
  IsoTree tree(image, where);
  if (!tree.read_entries(error)) return IsoScan::unreadable;
  if (!scan_tree(tree, options, volume, log)) return IsoScan::stopped;
  read_volume_facts(image, volume, label);
  return IsoScan::ok;
}

}  // namespace vlr::index
