// The module that reads disk images through The Sleuth Kit: the file
// systems of floppies, disks and sticks, raw or in MBR or GPT partitions,
// behind the interface of vlrindex/file_systems.h.
#include <tsk/libtsk.h>

#include <cstring>
#include <set>
#include <vector>

#include "base/endian.h"
#include "platform/ascii.h"
#include "vlrindex/file_systems.h"

namespace vlr::index {
namespace {

constexpr const char* kLabelEntrySuffix = " (Volume Label Entry)";
constexpr std::size_t kSector = 512;
constexpr TSK_INUM_T kNtfsVolumeFile = 3;    // $Volume
constexpr TSK_INUM_T kFirstUserRecord = 16;  // NTFS records and HFS+ catalog ids below are the system's
constexpr std::uint64_t kNoSector = ~std::uint64_t{0};
constexpr TSK_INUM_T kFatFirstEntry = 3;  // The Sleuth Kit's number of the first FAT directory entry
// The entries of an exFAT root directory that The Sleuth Kit shows as files.
constexpr const char* kExfatSystemNames[] = {"$ALLOC_BITMAP", "$UPCASE_TABLE", "$VOLUME_GUID", "$TEXFAT", "$ACT"};
constexpr std::uint64_t kExtNameAt = 1024 + 120;  // the volume name in the ext superblock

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

// The image as The Sleuth Kit reads it: through the indexer's own
// ByteSource (the library sees no host path). The library's image
// structure comes first, as it requires.
struct ExternalImage {
  TSK_IMG_INFO info;
  ByteSource* bytes;

  static ssize_t read(TSK_IMG_INFO* img, TSK_OFF_T offset, char* buf, std::size_t n) {
    ByteSource& in = *reinterpret_cast<ExternalImage*>(img)->bytes;
    return offset < 0 ? -1 : static_cast<ssize_t>(in.read_at(static_cast<std::uint64_t>(offset), buf, n));
  }
  static void close(TSK_IMG_INFO*) {}  // owned by the scan
  static void stat(TSK_IMG_INFO*, FILE*) {}
};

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
    const ssize_t got =
        tsk_fs_file_read(file_, static_cast<TSK_OFF_T>(offset), static_cast<char*>(buf), n, TSK_FS_FILE_READ_FLAG_NONE);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }

 private:
  TSK_FS_FILE* file_;
};

bool is_exfat(const TSK_FS_INFO* fs) { return fs->ftype == TSK_FS_TYPE_EXFAT; }
bool is_fat(const TSK_FS_INFO* fs) { return TSK_FS_TYPE_ISFAT(fs->ftype) && !is_exfat(fs); }

// Where FAT keeps its directory entries, from the boot sector: The Sleuth
// Kit numbers the entries from the first sector after the FATs on, and
// each file's number is that of its short name entry.
struct FatLayout {
  std::uint64_t first_entry_sector = 0;
  std::uint32_t sector_size = 0;

  bool read(TSK_FS_INFO* fs) {
    std::uint8_t boot[kSector] = {};
    if (tsk_fs_read(fs, 0, reinterpret_cast<char*>(boot), kSector) != static_cast<ssize_t>(kSector)) return false;
    sector_size = get16(boot + 11);
    const std::uint32_t per_fat = get16(boot + 22) ? get16(boot + 22) : get32(boot + 36);
    first_entry_sector = get16(boot + 14) + std::uint64_t{boot[16]} * per_fat;
    return sector_size >= kSector && sector_size % kSector == 0;
  }
};

// A DOS date and time word pair as a FAT entry holds it, when it is one.
bool valid_stamp(std::uint16_t date, std::uint16_t time) {
  const int month = (date >> 5) & 15, day = date & 31;
  return date != 0 && month >= 1 && month <= 12 && day >= 1 && (time >> 11) < 24 && ((time >> 5) & 63) < 60 &&
         (time & 31) < 30;
}

// A name of a file or directory in use: not deleted, not "." or "..", not
// one of the library's own virtual entries.
bool user_name(const TSK_FS_NAME* name) {
  return name->name && (name->flags & TSK_FS_NAME_FLAG_ALLOC) &&
         (name->type == TSK_FS_NAME_TYPE_REG || name->type == TSK_FS_NAME_TYPE_DIR) &&
         std::strcmp(name->name, ".") != 0 && std::strcmp(name->name, "..") != 0;
}

class ImageTree : public FileSystemVolume {
 public:
  ImageTree(TSK_FS_INFO* fs, std::string image) : fs_(fs), image_(std::move(image)) {
    nodes_.push_back({fs->root_inum, ""});
    dirs_seen_.insert(fs->root_inum);
    fat_entries_ = is_fat(fs) && fat_.read(fs);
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
  FileSystemFacts facts() override;

 private:
  struct Node {
    TSK_INUM_T inum;
    std::string path;
  };
  bool listed(const TSK_FS_FILE* f) const;
  bool read_fat_entry(const TSK_FS_NAME* name, SourceEntry& e);
  bool fat_entry_bytes(std::uint64_t at, std::uint8_t (&entry)[32]);
  void add(SourceEntry e, TSK_INUM_T inum, const std::string& base, std::vector<SourceEntry>& out);

  TSK_FS_INFO* fs_;
  std::string image_;
  std::vector<Node> nodes_;
  // Every directory met so far. A damaged image can hold directory entries
  // that point back up the tree or at one directory from several places;
  // each directory is then read once, or the walk would never end.
  std::set<TSK_INUM_T> dirs_seen_;
  FatLayout fat_;
  bool fat_entries_ = false;  // FAT entries can be read where the layout says
  // The sector of FAT entries read last (kNoSector: none), which holds the
  // entries that follow.
  std::vector<std::uint8_t> sector_;
  std::uint64_t sector_at_ = kNoSector;
  std::string label_;  // from the root directory's volume label entry
};

// Files and directories of the user, not the system files of NTFS, HFS+
// and exFAT.
bool ImageTree::listed(const TSK_FS_FILE* f) const {
  const TSK_FS_NAME* name = f->name;
  const TSK_FS_META* meta = f->meta;
  if (!name || !meta || !user_name(name)) return false;
  if (meta->type != TSK_FS_META_TYPE_REG && meta->type != TSK_FS_META_TYPE_DIR) return false;
  if ((TSK_FS_TYPE_ISNTFS(fs_->ftype) || TSK_FS_TYPE_ISHFS(fs_->ftype)) && meta->addr < kFirstUserRecord) return false;
  if (TSK_FS_TYPE_ISHFS(fs_->ftype) && (name->name[0] == '\0' || std::strncmp(name->name, ".HFS+ Private", 13) == 0))
    return false;
  if (is_exfat(fs_) && name->par_addr == fs_->root_inum)
    for (const char* own : kExfatSystemNames)
      if (std::strcmp(name->name, own) == 0) return false;
  return true;
}

// A FAT file or directory from its short name entry alone: its size,
// attributes and DOS date and time words, when that entry is where the
// layout says and holds the same name. The library's own reading of the
// entry would convert the words to a moment through the local time zone.
// The 32 bytes of the FAT entry at `at`, from the sector that holds it
// when that sector can be read whole.
bool ImageTree::fat_entry_bytes(std::uint64_t at, std::uint8_t (&entry)[32]) {
  const std::uint64_t sector = at - at % fat_.sector_size;
  if (sector != sector_at_) {
    sector_.resize(fat_.sector_size);
    const bool whole = tsk_fs_read(fs_, static_cast<TSK_OFF_T>(sector), reinterpret_cast<char*>(sector_.data()),
                                   sector_.size()) == static_cast<ssize_t>(sector_.size());
    if (!whole) tsk_error_reset();
    sector_at_ = whole ? sector : kNoSector;
  }
  if (sector_at_ == sector) {
    std::memcpy(entry, sector_.data() + (at - sector), sizeof entry);
    return true;
  }
  if (tsk_fs_read(fs_, static_cast<TSK_OFF_T>(at), reinterpret_cast<char*>(entry), sizeof entry) != 32) {
    tsk_error_reset();
    return false;
  }
  return true;
}

bool ImageTree::read_fat_entry(const TSK_FS_NAME* name, SourceEntry& e) {
  if (!fat_entries_ || name->meta_addr < kFatFirstEntry) return false;
  // The entry's own name: the short name beside a long one, else the name.
  const char* expected = name->shrt_name && name->shrt_name[0] ? name->shrt_name : name->name;
  const std::uint64_t index = name->meta_addr - kFatFirstEntry, per_sector = fat_.sector_size / 32;
  const std::uint64_t at = (fat_.first_entry_sector + index / per_sector) * fat_.sector_size + index % per_sector * 32;
  std::uint8_t entry[32] = {};
  if (!fat_entry_bytes(at, entry)) return false;
  std::string short_name = trimmed(reinterpret_cast<const char*>(entry), 8);
  if (!short_name.empty() && short_name[0] == 0x05) short_name[0] = static_cast<char>(0xE5);
  const std::string ext = trimmed(reinterpret_cast<const char*>(entry) + 8, 3);
  if (!ext.empty()) short_name += "." + ext;
  const std::uint8_t attributes = entry[11];
  const std::uint16_t date = get16(entry + 24), time = get16(entry + 22);
  constexpr std::uint8_t kLabel = 0x08, kDirectory = 0x10;
  if ((attributes & kLabel) || !platform::same_dos_name(short_name, expected) || !valid_stamp(date, time)) return false;
  e.is_dir = (attributes & kDirectory) != 0;
  e.size = e.is_dir ? 0 : get32(entry + 28);
  e.dos_stamp = true;
  e.date = date;
  e.time = time;
  return true;
}

// A listed entry: the directory's node for it and its place in `out`.
void ImageTree::add(SourceEntry e, TSK_INUM_T inum, const std::string& base, std::vector<SourceEntry>& out) {
  if (e.is_dir && !dirs_seen_.insert(inum).second) e.error = "directory already indexed (the image's directories loop)";
  e.node = nodes_.size();
  nodes_.push_back({inum, base + "/" + e.name});
  out.push_back(std::move(e));
}

// FAT entries are taken from their short name entries where they can be
// (the quick way, with the stored words); every other entry, and the
// volume label entry, through the library's file records.
bool ImageTree::list(std::uint64_t dir, std::vector<SourceEntry>& out, std::string& error) {
  out.clear();
  TSK_FS_DIR* d = tsk_fs_dir_open_meta(fs_, nodes_[dir].inum);
  if (!d) {
    error = tsk_reason("directory cannot be read");
    return false;
  }
  const std::string base = nodes_[dir].path;
  for (std::size_t i = 0, n = tsk_fs_dir_getsize(d); i < n; ++i) {
    if (const TSK_FS_NAME* name = tsk_fs_dir_get_name(d, i); name && name->name && fat_entries_) {
      SourceEntry e;
      e.name = name->name;
      if (name->shrt_name && name->shrt_name[0]) e.short_name = name->shrt_name;
      if (user_name(name) && read_fat_entry(name, e)) {
        add(std::move(e), name->meta_addr, base, out);
        continue;
      }
    }
    TSK_FS_FILE* f = tsk_fs_dir_get(d, i);
    if (!f) {
      tsk_error_reset();
      continue;
    }
    const std::string text = f->name && f->name->name ? f->name->name : "";
    if (dir == 0 && text.size() > std::strlen(kLabelEntrySuffix) && text.ends_with(kLabelEntrySuffix)) {
      label_ = text.substr(0, text.size() - std::strlen(kLabelEntrySuffix));
    } else if (listed(f)) {
      const TSK_FS_META* meta = f->meta;
      SourceEntry e;
      e.name = text;
      if (f->name->shrt_name && f->name->shrt_name[0]) e.short_name = f->name->shrt_name;
      e.is_dir = meta->type == TSK_FS_META_TYPE_DIR;
      e.size = meta->size > 0 ? static_cast<std::uint64_t>(meta->size) : 0;
      e.mtime = meta->mtime;
      add(std::move(e), meta->addr, base, out);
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

// UTF-16LE text (NTFS) as UTF-8.
std::string utf8_of_utf16(const std::uint8_t* p, std::size_t bytes) {
  std::string out;
  for (std::size_t i = 0; i + 1 < bytes; i += 2) {
    const unsigned c = get16(p + i);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string ntfs_volume_name(TSK_FS_INFO* fs) {
  std::string name;
  if (TSK_FS_FILE* f = tsk_fs_file_open_meta(fs, nullptr, kNtfsVolumeFile)) {
    const TSK_FS_ATTR* a = tsk_fs_file_attr_get_type(f, TSK_FS_ATTR_TYPE_NTFS_VNAME, 0, 0);
    if (a && (a->flags & TSK_FS_ATTR_RES) && a->rd.buf && a->size > 0)
      name = utf8_of_utf16(
          a->rd.buf, static_cast<std::size_t>(std::min<TSK_OFF_T>(a->size, static_cast<TSK_OFF_T>(a->rd.buf_size))));
    tsk_fs_file_close(f);
  }
  tsk_error_reset();
  return name;
}

// The label the file system itself gives, with the label entry found in
// the root directory (FAT, exFAT); "" when none.
std::string own_label(TSK_FS_INFO* fs, const std::string& entry_label) {
  std::string label;
  if (is_fat(fs)) {
    char boot[kSector] = {};
    if (tsk_fs_read(fs, 0, boot, kSector) == static_cast<ssize_t>(kSector)) {
      const bool fat32 = fs->ftype == TSK_FS_TYPE_FAT32;
      const std::size_t sig = fat32 ? 66 : 38, at = fat32 ? 71 : 43;
      if (boot[sig] == 0x29) label = trimmed(boot + at, 11);
    }
  } else if (TSK_FS_TYPE_ISNTFS(fs->ftype)) {
    label = ntfs_volume_name(fs);
  } else if (TSK_FS_TYPE_ISEXT(fs->ftype)) {
    char name[16] = {};
    if (tsk_fs_read(fs, kExtNameAt, name, sizeof name) == static_cast<ssize_t>(sizeof name))
      label = trimmed(name, sizeof name);
  }
  tsk_error_reset();
  if (!entry_label.empty()) label = entry_label;
  return label == "NO NAME" ? "" : label;
}

// Label, bootable flag, total and free bytes.
FileSystemFacts read_volume_facts(TSK_FS_INFO* fs, const std::string& entry_label) {
  FileSystemFacts v;
  v.total = static_cast<std::uint64_t>(fs->block_count) * fs->block_size;
  std::uint64_t free_blocks = 0;
  tsk_fs_block_walk(
      fs, fs->first_block, fs->last_block,
      static_cast<TSK_FS_BLOCK_WALK_FLAG_ENUM>(TSK_FS_BLOCK_WALK_FLAG_UNALLOC | TSK_FS_BLOCK_WALK_FLAG_AONLY),
      count_block, &free_blocks);
  tsk_error_reset();
  v.free = free_blocks * fs->block_size;
  v.bootable = 'N';
  std::uint8_t boot[kSector] = {};
  if ((TSK_FS_TYPE_ISFAT(fs->ftype) || TSK_FS_TYPE_ISNTFS(fs->ftype)) &&
      tsk_fs_read(fs, 0, reinterpret_cast<char*>(boot), kSector) == static_cast<ssize_t>(kSector))
    v.bootable = boot[510] == 0x55 && boot[511] == 0xAA ? 'Y' : 'N';
  tsk_error_reset();
  v.label = own_label(fs, entry_label);
  return v;
}

// A file system the indexer reads, with a root directory of its own. One
// without (a damaged image) has its root where The Sleuth Kit keeps its
// orphan files, and listing that root can hang inside the library.
bool readable(const TSK_FS_INFO* fs) {
  const bool known = TSK_FS_TYPE_ISFAT(fs->ftype) || TSK_FS_TYPE_ISNTFS(fs->ftype) || TSK_FS_TYPE_ISEXT(fs->ftype) ||
                     TSK_FS_TYPE_ISHFS(fs->ftype);
  return known && fs->root_inum != TSK_FS_ORPHANDIR_INUM(fs);
}

// The file systems of the image; the volume system they were found in, if
// any, stays open until they are closed.
TSK_VS_INFO* open_file_systems(TSK_IMG_INFO* img, std::vector<TSK_FS_INFO*>& found, ScanLog& log,
                               const std::string& path) {
  // A GPT disk is asked for first: detecting it among the other kinds
  // leaks the protective MBR's partition list inside the library.
  TSK_VS_INFO* gpt = tsk_vs_open(img, 0, TSK_VS_TYPE_GPT);
  if (!gpt) tsk_error_reset();
  if (TSK_VS_INFO* vs = gpt ? gpt : tsk_vs_open(img, 0, TSK_VS_TYPE_DETECT)) {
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
        log.warn(path + ": partition " + std::to_string(i) + " holds no file system the indexer reads, skipped");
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

FileSystemFacts ImageTree::facts() { return read_volume_facts(fs_, label_); }

// The file systems found, closed with the volume system and the image
// structure they came from.
class TskImage : public FileSystemImage {
 public:
  TskImage(std::unique_ptr<ExternalImage> image, TSK_IMG_INFO* img, TSK_VS_INFO* vs, std::vector<TSK_FS_INFO*> found,
           std::string where)
      : image_(std::move(image)), img_(img), vs_(vs), found_(std::move(found)), where_(std::move(where)) {}
  ~TskImage() override {
    for (TSK_FS_INFO* fs : found_) tsk_fs_close(fs);
    if (vs_) tsk_vs_close(vs_);
    tsk_img_close(img_);
  }
  TskImage(const TskImage&) = delete;
  TskImage& operator=(const TskImage&) = delete;
  std::size_t count() const override { return found_.size(); }
  std::unique_ptr<FileSystemVolume> volume(std::size_t i) override {
    return std::make_unique<ImageTree>(found_[i], where_);
  }

 private:
  std::unique_ptr<ExternalImage> image_;
  TSK_IMG_INFO* img_;
  TSK_VS_INFO* vs_;
  std::vector<TSK_FS_INFO*> found_;
  std::string where_;
};

std::unique_ptr<FileSystemImage> open_image(ByteSource& bytes, const std::string& where, ScanLog& log,
                                            std::string& error) {
  auto image = std::make_unique<ExternalImage>();
  image->bytes = &bytes;
  TSK_IMG_INFO* img = tsk_img_open_external(image.get(), static_cast<TSK_OFF_T>(bytes.size()), kSector,
                                            ExternalImage::read, ExternalImage::close, ExternalImage::stat);
  if (!img) {
    error = tsk_reason("cannot be opened");
    return nullptr;
  }
  std::vector<TSK_FS_INFO*> found;
  TSK_VS_INFO* vs = open_file_systems(img, found, log, where);
  auto result = std::make_unique<TskImage>(std::move(image), img, vs, std::move(found), where);
  if (result->count() == 0) {
    error = "no FAT, exFAT, NTFS, ext2/3/4, HFS+ or ISO 9660 file system found";
    return nullptr;
  }
  return result;
}

constexpr FileSystemReader kReader{kFileSystemReaderVersion, open_image};

}  // namespace
}  // namespace vlr::index

extern "C" __attribute__((visibility("default"))) const vlr::index::FileSystemReader* vlr_file_system_reader() {
  return &vlr::index::kReader;
}
