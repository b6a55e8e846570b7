#include "vlrindex/image_source.h"

#include <tsk/libtsk.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "platform/hostdir.h"
#include "vlrindex/clamp.h"
#include "platform/short_names.h"

namespace vlr::index {
namespace {

constexpr const char* kLabelEntrySuffix = " (Volume Label Entry)";
constexpr std::size_t kSector = 512;
constexpr std::uint64_t kIsoDescriptors = 16 * 2048;

std::string tsk_reason(const char* fallback) {
  const char* e = tsk_error_get();
  std::string text = e && *e ? e : fallback;
  tsk_error_reset();
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

std::string trimmed(const char* p, std::size_t n) {
  std::string s(p, strnlen(p, n));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

class TskFileBytes : public ByteSource {
 public:
  explicit TskFileBytes(TSK_FS_FILE* file) : file_(file) {}
  ~TskFileBytes() override { tsk_fs_file_close(file_); }
  TskFileBytes(const TskFileBytes&) = delete;
  TskFileBytes& operator=(const TskFileBytes&) = delete;
  std::uint64_t size() const override {
    return file_->meta && file_->meta->size > 0 ? static_cast<std::uint64_t>(file_->meta->size) : 0;
  }
  std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n) override {
    if (offset >= size()) return 0;
    const ssize_t got = tsk_fs_file_read(file_, static_cast<TSK_OFF_T>(offset), static_cast<char*>(buf), n,
                                         TSK_FS_FILE_READ_FLAG_NONE);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }

 private:
  TSK_FS_FILE* file_;
};

class ImageTree : public SourceTree {
 public:
  ImageTree(TSK_FS_INFO* fs, std::string image) : fs_(fs), image_(std::move(image)) {
    nodes_.push_back({fs->root_inum, ""});
    dirs_seen_.insert(fs->root_inum);
  }
  std::uint64_t root() const override { return 0; }
  std::unique_ptr<ByteSource> open(const SourceEntry& file) override {
    TSK_FS_FILE* f = tsk_fs_file_open_meta(fs_, nullptr, nodes_[file.node].inum);
    if (!f) {
      tsk_error_reset();
      return nullptr;
    }
    return std::make_unique<TskFileBytes>(f);
  }
  std::string where(std::uint64_t node) const override { return image_ + ":" + nodes_[node].path; }
  bool list(std::uint64_t dir, std::vector<SourceEntry>& out, std::string& error) override;

  std::string label;  // from the root directory's volume label entry

 private:
  struct Node {
    TSK_INUM_T inum;
    std::string path;
  };
  TSK_FS_INFO* fs_;
  std::string image_;
  std::vector<Node> nodes_;
  // Every directory met so far. A damaged image can hold directory entries
  // that point back up the tree or at one directory from several places;
  // each directory is then read once, or the walk would never end.
  std::set<TSK_INUM_T> dirs_seen_;
};

bool ImageTree::list(std::uint64_t dir, std::vector<SourceEntry>& out, std::string& error) {
  out.clear();
  TSK_FS_DIR* d = tsk_fs_dir_open_meta(fs_, nodes_[dir].inum);
  if (!d) {
    error = tsk_reason("directory cannot be read");
    return false;
  }
  const std::string base = nodes_[dir].path;
  for (std::size_t i = 0, n = tsk_fs_dir_getsize(d); i < n; ++i) {
    TSK_FS_FILE* f = tsk_fs_dir_get(d, i);
    if (!f) {
      tsk_error_reset();
      continue;
    }
    const TSK_FS_NAME* name = f->name;
    const TSK_FS_META* meta = f->meta;
    const bool usable = name && name->name && meta && (name->flags & TSK_FS_NAME_FLAG_ALLOC) &&
                        std::strcmp(name->name, ".") != 0 && std::strcmp(name->name, "..") != 0 &&
                        meta->type != TSK_FS_META_TYPE_VIRT && meta->type != TSK_FS_META_TYPE_VIRT_DIR &&
                        (meta->type == TSK_FS_META_TYPE_REG || meta->type == TSK_FS_META_TYPE_DIR);
    const std::string text = name && name->name ? name->name : "";
    if (dir == 0 && text.size() > std::strlen(kLabelEntrySuffix) &&
        text.ends_with(kLabelEntrySuffix)) {
      label = text.substr(0, text.size() - std::strlen(kLabelEntrySuffix));
    } else if (usable) {
      SourceEntry e;
      e.name = text;
      if (name->shrt_name && name->shrt_name[0]) e.short_name = name->shrt_name;
      e.is_dir = meta->type == TSK_FS_META_TYPE_DIR;
      if (e.is_dir && !dirs_seen_.insert(meta->addr).second)
        e.error = "directory already indexed (the image's directories loop)";
      e.size = meta->size > 0 ? static_cast<std::uint64_t>(meta->size) : 0;
      e.mtime = meta->mtime;
      e.node = nodes_.size();
      nodes_.push_back({meta->addr, base + "/" + text});
      out.push_back(std::move(e));
    }
    tsk_fs_file_close(f);
  }
  tsk_fs_dir_close(d);
  return true;
}

TSK_WALK_RET_ENUM count_block(const TSK_FS_BLOCK*, void* data) {
  ++*static_cast<std::uint64_t*>(data);
  return TSK_WALK_CONT;
}

// Label and bootable flag from the first sectors, total and free bytes.
void read_volume_facts(TSK_FS_INFO* fs, const std::string& entry_label, IndexedVolume& v, std::string& label) {
  bool clamped = false;
  v.total = clamp_size(static_cast<std::uint64_t>(fs->block_count) * fs->block_size, clamped);
  if (TSK_FS_TYPE_ISFAT(fs->ftype)) {
    std::uint64_t free_blocks = 0;
    tsk_fs_block_walk(fs, fs->first_block, fs->last_block,
                      static_cast<TSK_FS_BLOCK_WALK_FLAG_ENUM>(TSK_FS_BLOCK_WALK_FLAG_UNALLOC | TSK_FS_BLOCK_WALK_FLAG_AONLY),
                      count_block, &free_blocks);
    tsk_error_reset();
    v.free = clamp_size(free_blocks * fs->block_size, clamped);
    char boot[kSector] = {};
    if (tsk_fs_read(fs, 0, boot, kSector) == static_cast<ssize_t>(kSector)) {
      v.bootable = static_cast<std::uint8_t>(boot[510]) == 0x55 && static_cast<std::uint8_t>(boot[511]) == 0xAA ? 'Y' : 'N';
      const bool fat32 = fs->ftype == TSK_FS_TYPE_FAT32;
      const std::size_t sig = fat32 ? 66 : 38, at = fat32 ? 71 : 43;
      if (boot[sig] == 0x29) label = trimmed(boot + at, 11);
    }
    tsk_error_reset();
    if (!entry_label.empty()) label = entry_label;
    if (label == "NO NAME") label.clear();
  } else {
    v.free = 0;
    char pvd[72] = {}, boot[32] = {};
    if (tsk_fs_read(fs, kIsoDescriptors, pvd, sizeof pvd) == static_cast<ssize_t>(sizeof pvd))
      label = trimmed(pvd + 40, 32);
    if (tsk_fs_read(fs, kIsoDescriptors + 2048, boot, sizeof boot) == static_cast<ssize_t>(sizeof boot))
      v.bootable = boot[0] == 0 && std::memcmp(boot + 1, "CD001", 5) == 0 &&
                           std::memcmp(boot + 7, "EL TORITO SPECIFICATION", 23) == 0
                       ? 'Y'
                       : 'N';
    tsk_error_reset();
  }
}

// A FAT or ISO 9660 file system with a root directory of its own. One
// without (an ISO image whose root directory block is blank) has its root
// where The Sleuth Kit keeps its orphan files, and listing that root
// deadlocks inside the library.
bool readable(const TSK_FS_INFO* fs) {
  return (TSK_FS_TYPE_ISFAT(fs->ftype) || TSK_FS_TYPE_ISISO9660(fs->ftype)) &&
         fs->root_inum != TSK_FS_ORPHANDIR_INUM(fs);
}

// The FAT and ISO 9660 file systems of the image; the volume system they
// were found in, if any, stays open until they are closed.
TSK_VS_INFO* open_file_systems(TSK_IMG_INFO* img, std::vector<TSK_FS_INFO*>& found, ScanLog& log,
                               const std::string& path) {
  if (TSK_VS_INFO* vs = tsk_vs_open(img, 0, TSK_VS_TYPE_DETECT)) {
    for (TSK_PNUM_T i = 0; i < vs->part_count; ++i) {
      const TSK_VS_PART_INFO* part = tsk_vs_part_get(vs, i);
      if (!part || !(part->flags & TSK_VS_PART_FLAG_ALLOC)) continue;
      TSK_FS_INFO* fs = tsk_fs_open_vol(part, TSK_FS_TYPE_DETECT);
      if (!fs) {
        tsk_error_reset();
        continue;
      }
      if (readable(fs)) {
        found.push_back(fs);
      } else {
        log.warn(path + ": partition " + std::to_string(i) + " holds neither FAT nor ISO 9660, skipped");
        tsk_fs_close(fs);
      }
    }
    if (!found.empty()) return vs;
    tsk_vs_close(vs);
  }
  tsk_error_reset();
  if (TSK_FS_INFO* fs = tsk_fs_open_img(img, 0, TSK_FS_TYPE_DETECT)) {
    if (readable(fs))
      found.push_back(fs);
    else
      tsk_fs_close(fs);
  }
  tsk_error_reset();
  return nullptr;
}

}  // namespace

bool is_image_file(const std::string& path) { return platform::host_path_kind(path) == platform::HostEntry::file; }

ImageScan scan_image(const std::string& path, const std::string& label, const ScanOptions& options,
                     std::vector<IndexedVolume>& volumes, ScanLog& log, std::string& error) {
  TSK_IMG_INFO* img = tsk_img_open_utf8_sing(path.c_str(), TSK_IMG_TYPE_RAW, 0);
  if (!img) {
    error = tsk_reason("cannot be opened");
    return ImageScan::unreadable;
  }
  std::vector<TSK_FS_INFO*> found;
  TSK_VS_INFO* vs = open_file_systems(img, found, log, path);
  if (found.empty()) {
    tsk_img_close(img);
    error = "no FAT or ISO 9660 file system found";
    return ImageScan::unreadable;
  }
  const bool single = found.size() == 1;
  const std::string base = label.empty() ? std::filesystem::path(path).stem().string() : label;
  ImageScan result = ImageScan::ok;
  for (std::size_t i = 0; i < found.size(); ++i) {
    IndexedVolume v;
    ImageTree tree(found[i], path);
    const bool complete = scan_tree(tree, options, v, log);
    std::string own;
    read_volume_facts(found[i], tree.label, v, own);
    if (single && !label.empty()) own = label;
    if (own.empty()) own = single ? base : base + "-" + std::to_string(i + 1);
    v.label = platform::volume_label(own);
    if (!complete) {
      result = ImageScan::stopped;
      break;
    }
    volumes.push_back(std::move(v));
  }
  for (TSK_FS_INFO* fs : found) tsk_fs_close(fs);
  if (vs) tsk_vs_close(vs);
  tsk_img_close(img);
  return result;
}

}  // namespace vlr::index
