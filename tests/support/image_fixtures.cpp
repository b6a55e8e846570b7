/*
 * Builds FAT12, ISO 9660 and partitioned disk images in memory as strings. The two file-system
 * builders first group the files by directory, then give out clusters or blocks, and write
 * directory entries that point at them. Numbers given out must match the order in which the parts
 * are joined at the end, since nothing is moved afterwards. Partitioning takes finished images and
 * puts a partition table in front.
 */
#include "image_fixtures.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "base/endian.h"

namespace vlr::testing {
namespace {

// The pointer goes into the string's own buffer, so it is used at once and not kept across a
// change of size.
std::uint8_t* at(std::string& s, std::size_t offset) { return reinterpret_cast<std::uint8_t*>(s.data() + offset); }

// Text blank-padded (or cut) to n bytes at offset.
void text_field(std::string& s, std::size_t offset, const std::string& text, std::size_t n) {
  std::string f = text.substr(0, n);
  f.resize(n, ' ');
  s.replace(offset, n, f);
}

// Rounds up: 513 bytes need two blocks of 512, and 0 bytes need none.
std::size_t blocks_for(std::size_t bytes, std::size_t block) { return (bytes + block - 1) / block; }

// The files of an image by directory ("" the root), each directory's in
// name order.
std::map<std::string, std::vector<ImageFile>> by_directory(const std::vector<ImageFile>& files) {
  // The root is entered even when it has no files, so later lookups of "" succeed; as the empty
  // key it also comes first in the map.
  std::map<std::string, std::vector<ImageFile>> dirs{{"", {}}};
  for (ImageFile f : files) {
    // The path is split at its first slash, so "A/B.TXT" is filed under "A" as "B.TXT".
    // Directories are one level deep.
    const std::size_t slash = f.path.find('/');
    const std::string dir = slash == std::string::npos ? "" : f.path.substr(0, slash);
    f.path = f.path.substr(slash == std::string::npos ? 0 : slash + 1);
    dirs[dir].push_back(std::move(f));
  }
  for (auto& [dir, list] : dirs)
    std::sort(list.begin(), list.end(), [](const ImageFile& a, const ImageFile& b) { return a.path < b.path; });
  return dirs;
}

// ---- FAT12: 512-byte sectors, one sector a cluster, two FATs of one sector.

constexpr std::size_t kFatSector = 512;
constexpr std::size_t kDirEntry = 32;
constexpr std::size_t kEntriesPerSector = kFatSector / kDirEntry;
// Entries are 12 bits, so two take three bytes and one sector holds 341.
constexpr std::size_t kFatEntries = kFatSector * 2 / 3;
constexpr std::size_t kSpareClusters = 4;  // left free, for the free space figure
constexpr std::uint8_t kAttrDir = 0x10, kAttrArchive = 0x20, kAttrLabel = 0x08, kAttrLongName = 0x0F;

// Drops the dot and pads both parts: "README.TXT" becomes "README" with two blanks, then "TXT". A
// name without a dot leaves the extension blank.
std::string short_name_field(const std::string& name) {
  const std::size_t dot = name.find('.');
  std::string f(11, ' ');
  text_field(f, 0, name.substr(0, dot), 8);
  if (dot != std::string::npos) text_field(f, 8, name.substr(dot + 1), 3);
  return f;
}

std::string dir_entry(const std::string& name11, std::uint8_t attr, std::uint16_t cluster, std::uint32_t size) {
  std::string e(kDirEntry, '\0');
  text_field(e, 0, name11, 11);
  e[11] = static_cast<char>(attr);
  put16(at(e, 22), kImageTime);
  put16(at(e, 24), kImageDate);
  put16(at(e, 26), cluster);
  put32(at(e, 28), size);
  return e;
}

// The LFN entries of a long name, in the order they precede the short
// entry: the last part first.
std::string long_name_entries(const std::string& long_name, const std::string& name11) {
  std::uint8_t sum = 0;
  // Rotates the sum right by one bit and adds the next byte of the short name, modulo 256. The
  // result in each long-name entry ties it to the short entry that follows, so it must be computed
  // from the padded 11-byte form.
  for (char c : name11) sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + static_cast<std::uint8_t>(c));
  const std::size_t parts = blocks_for(long_name.size(), 13);
  // Byte offsets of the 13 two-byte characters; the gaps hold the attribute, the checksum and
  // other fixed fields.
  static constexpr std::size_t kCharAt[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
  std::string out;
  for (std::size_t part = parts; part-- > 0;) {
    std::string e(kDirEntry, '\0');
    // Parts count from 1 and the last carries 0x40. A 20-character name has two parts, written as
    // 0x42 and then 0x01.
    e[0] = static_cast<char>((part + 1) | (part + 1 == parts ? 0x40 : 0));
    e[11] = static_cast<char>(kAttrLongName);
    e[13] = static_cast<char>(sum);
    for (std::size_t i = 0; i < 13; ++i) {
      const std::size_t n = part * 13 + i;
      // One zero ends the name and 0xFFFF fills the rest of the part. A name of exactly 13
      // characters fills its part and gets neither.
      const std::uint16_t ch = n < long_name.size()    ? static_cast<std::uint8_t>(long_name[n])
                               : n == long_name.size() ? 0
                                                       : 0xFFFF;
      put16(at(e, kCharAt[i]), ch);
    }
    out += e;
  }
  return out;
}

// Holds one FAT and the cluster contents, with cluster n at index n - 2 because data clusters
// start at 2. Clusters are appended and not released, so every chain is one consecutive run, which
// filling relies on.
struct FatBuilder {
  std::string fat = std::string(kFatSector, '\0');
  std::vector<std::string> clusters;  // from cluster 2

  void set(std::size_t n, std::uint16_t v) {
    if (n >= kFatEntries) throw std::length_error("fat12_image: more clusters than one FAT sector maps");
    // Entry n starts at byte n * 3 / 2. An even entry takes that byte and the low half of the
    // next; an odd one takes the high half and the whole next byte. The masks keep the neighbour's
    // half: entry 2 = 3 and entry 3 = 4 give bytes 3 to 5 as 03 40 00.
    std::uint8_t* p = at(fat, n * 3 / 2);
    if (n % 2 == 0) {
      p[0] = static_cast<std::uint8_t>(v);
      p[1] = static_cast<std::uint8_t>((p[1] & 0xF0) | ((v >> 8) & 0x0F));
    } else {
      p[0] = static_cast<std::uint8_t>((p[0] & 0x0F) | ((v << 4) & 0xF0));
      p[1] = static_cast<std::uint8_t>(v >> 4);
    }
  }
  // Reserves a chain of clusters for `bytes`; returns the first (0 for none).
  std::uint16_t reserve(std::size_t bytes) {
    const std::size_t count = blocks_for(bytes, kFatSector);
    if (count == 0) return 0;
    const std::size_t first = clusters.size() + 2;
    // Each cluster points to the next and the last holds the end mark 0xFFF: 1025 bytes in an
    // empty builder give 2 -> 3 -> 4 -> end.
    for (std::size_t i = 0; i < count; ++i) {
      clusters.emplace_back(kFatSector, '\0');
      set(first + i, i + 1 < count ? static_cast<std::uint16_t>(first + i + 1) : 0xFFF);
    }
    return static_cast<std::uint16_t>(first);
  }
  // Needs a chain reserved for at least this many bytes. With empty data the loop does not run, so
  // the first cluster 0 of an empty file is not used as an index.
  void fill(std::uint16_t first, const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); i += kFatSector)
      clusters[first - 2 + i / kFatSector].replace(0, std::min(kFatSector, bytes.size() - i), bytes, i);
  }
};

// A directory's entries, short entries preceded by their LFN entries.
std::string directory_entries(FatBuilder& fat, const std::vector<ImageFile>& files) {
  std::string out;
  for (const ImageFile& f : files) {
    const std::string name11 = short_name_field(f.path);
    if (!f.long_name.empty()) out += long_name_entries(f.long_name, name11);
    const std::uint16_t cluster = fat.reserve(f.data.size());
    fat.fill(cluster, f.data);
    out += dir_entry(name11, kAttrArchive, cluster, static_cast<std::uint32_t>(f.data.size()));
  }
  return out;
}

}  // namespace

// Lays out the subdirectories with their files, then the root's files, and last the boot sector,
// whose totals depend on the clusters used. The root directory has its own area between the FATs
// and the clusters.
std::string fat12_image(const FatImage& image) {
  const auto dirs = by_directory(image.files);
  FatBuilder fat;
  // Entries 0 and 1 stand for no cluster; entry 0 repeats the media byte 0xF0 of the boot sector.
  fat.set(0, 0xFF0);
  fat.set(1, 0xFFF);
  std::string root;
  if (!image.label_entry.empty()) root += dir_entry(image.label_entry, kAttrLabel, 0, 0);
  for (const auto& [dir, files] : dirs) {
    if (dir.empty()) continue;
    // ".", "..", the entries; ".." of a directory in the root says 0.
    std::string entries = dir_entry(".", kAttrDir, 0, 0) + dir_entry("..", kAttrDir, 0, 0);
    entries += directory_entries(fat, files);
    // The directory's clusters come after those of its files, because its size is known only once
    // all entries, long-name ones included, are made.
    const std::uint16_t cluster = fat.reserve(std::max(entries.size(), kFatSector));
    // Fills in the cluster field of the first entry, ".", which was written as 0 before the
    // directory had a cluster.
    put16(at(entries, 26), cluster);
    fat.fill(cluster, entries);
    root += dir_entry(short_name_field(dir), kAttrDir, cluster, 0);
  }
  root += directory_entries(fat, dirs.at(""));
  // Even an empty root gets one sector, and rounding to whole sectors keeps the entry count in the
  // boot sector a multiple of 16.
  const std::size_t root_sectors = std::max<std::size_t>(1, blocks_for(root.size(), kFatSector));
  root.resize(root_sectors * kFatSector, '\0');

  // Boot sector, two FATs, root, used clusters and spare ones: a single 600-byte file in the root
  // gives 1 + 2 + 1 + 2 + 4 = 10 sectors.
  const std::size_t total = 1 + 2 + root_sectors + fat.clusters.size() + kSpareClusters;
  std::string boot(kFatSector, '\0');
  boot.replace(0, 11, "\xEB\x3C\x90MSDOS5.0");
  put16(at(boot, 11), kFatSector);
  boot[13] = 1;            // sectors per cluster
  put16(at(boot, 14), 1);  // reserved sectors
  boot[16] = 2;            // FATs
  put16(at(boot, 17), static_cast<std::uint16_t>(root_sectors * kEntriesPerSector));
  put16(at(boot, 19), static_cast<std::uint16_t>(total));
  boot[21] = static_cast<char>(0xF0);  // media descriptor
  put16(at(boot, 22), 1);              // sectors per FAT
  put16(at(boot, 24), 18);
  put16(at(boot, 26), 2);
  boot[38] = 0x29;  // the extended fields below are there
  put32(at(boot, 39), 0x1234ABCD);
  text_field(boot, 43, image.label.empty() ? "NO NAME" : image.label, 11);
  text_field(boot, 54, "FAT12", 8);
  boot[510] = 0x55;
  boot[511] = static_cast<char>(0xAA);

  std::string out = boot;
  out += fat.fat + fat.fat + root;
  for (const std::string& c : fat.clusters) out += c;
  // Appends the spare clusters as zeros; their FAT entries are still 0, which means free.
  out.resize(total * kFatSector, '\0');
  return out;
}

namespace {

// ---- ISO 9660: 2048-byte blocks, no extensions.

constexpr std::size_t kIsoBlock = 2048;
constexpr std::size_t kFirstDescriptor = 16;

// Big-endian words, and the both-endian fields of ISO 9660 (little-endian,
// then big-endian).
void big32(std::string& s, std::size_t offset, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) s[offset + i] = static_cast<char>(v >> (24 - 8 * i));
}
void both16(std::string& s, std::size_t offset, std::uint16_t v) {
  put16(at(s, offset), v);
  s[offset + 2] = static_cast<char>(v >> 8);
  s[offset + 3] = static_cast<char>(v);
}
void both32(std::string& s, std::size_t offset, std::uint32_t v) {
  put32(at(s, offset), v);
  big32(s, offset + 4, v);
}

std::string dir_record(const std::string& name, std::uint32_t extent, std::uint32_t size, bool is_dir) {
  // Records have even length, so a name of even length gets a padding byte: "README.TXT;1" takes
  // 33 + 12 + 1 = 46 bytes, and the one-byte names of a directory and its parent take 34.
  std::string r(33 + name.size() + (name.size() % 2 == 0 ? 1 : 0), '\0');
  r[0] = static_cast<char>(r.size());
  both32(r, 2, extent);
  both32(r, 10, size);
  // The year counts from 1900, so this is 1993-01-01 12:00:00 with a zone offset of 0.
  const char date[7] = {93, 1, 1, 12, 0, 0, 0};
  r.replace(18, 7, date, 7);
  r[25] = is_dir ? 2 : 0;
  both16(r, 28, 1);
  r[32] = static_cast<char>(name.size());
  r.replace(33, name.size(), name);
  return r;
}

std::string descriptor(std::uint8_t type) {
  std::string d(kIsoBlock, '\0');
  d[0] = static_cast<char>(type);
  d.replace(1, 6, "CD001\x01");
  return d;
}

}  // namespace

// Block numbers are fixed first, because path tables, directory records and the primary descriptor
// all refer to them; the pieces are then built and joined in the same order.
std::string iso_image(const IsoImage& image) {
  const auto dirs = by_directory(image.files);
  // Blocks: system area, descriptors, the two path tables, the
  // directories (root first), then the files' data.
  const std::size_t descriptors = image.el_torito ? 3 : 2;
  // Without the boot descriptor the path tables are at blocks 18 and 19 and the root directory at
  // 20; with it, each moves up by one.
  const std::uint32_t path_l = static_cast<std::uint32_t>(kFirstDescriptor + descriptors), path_m = path_l + 1;
  std::map<std::string, std::uint32_t> dir_block;
  std::uint32_t next = path_m + 1;
  for (const auto& [dir, files] : dirs) dir_block[dir] = next++;
  std::map<std::string, std::uint32_t> file_block;  // by full path
  std::string data;
  for (const ImageFile& f : image.files) {
    // The data so far is a whole number of blocks, so the division is exact and gives the start of
    // this file.
    file_block[f.path] = next + static_cast<std::uint32_t>(data.size() / kIsoBlock);
    std::string d = f.data;
    // An empty file also gets a block, so no two files share a start, though its record still says
    // size 0.
    d.resize(std::max<std::size_t>(1, blocks_for(d.size(), kIsoBlock)) * kIsoBlock, '\0');
    data += d;
  }
  const std::uint32_t total = next + static_cast<std::uint32_t>(data.size() / kIsoBlock);

  // Path tables: the root (number 1), then the subdirectories, all its
  // children, in name order.
  std::string table_l, table_m;
  for (const auto& [dir, files] : dirs) {
    const std::string name = dir.empty() ? std::string(1, '\0') : dir;
    std::string e(8 + name.size() + name.size() % 2, '\0');
    e[0] = static_cast<char>(name.size());
    e.replace(8, name.size(), name);
    // The copy is taken before the numbers go in: one table stores block and parent little-endian,
    // the other big-endian.
    std::string m = e;
    put32(at(e, 2), dir_block[dir]);
    // The parent is directory number 1, the root, which is also its own parent.
    put16(at(e, 6), 1);
    big32(m, 2, dir_block[dir]);
    m[7] = 1;
    table_l += e;
    table_m += m;
  }

  std::map<std::string, std::string> listing;  // directory blocks by directory
  for (const auto& [dir, files] : dirs) {
    std::vector<std::pair<std::string, std::string>> records;  // by name
    const std::uint32_t parent = dir_block[""];
    std::string block = dir_record(std::string(1, '\0'), dir_block[dir], kIsoBlock, true) +
                        dir_record(std::string(1, '\1'), parent, kIsoBlock, true);
    if (dir.empty())
      for (const auto& [sub, unused] : dirs)
        if (!sub.empty()) records.push_back({sub, dir_record(sub, dir_block[sub], kIsoBlock, true)});
    for (const ImageFile& f : files) {
      // Grouping removed the directory from the path, but the block map is keyed by the full path,
      // so it is put back for the lookup.
      const std::string full = dir.empty() ? f.path : dir + "/" + f.path;
      records.push_back(
          {f.path, dir_record(f.path + ";1", file_block[full], static_cast<std::uint32_t>(f.data.size()), false)});
    }
    // Sorting puts subdirectories and files into one name order; the version suffix ";1" is in the
    // record and not in the sort key.
    std::sort(records.begin(), records.end());
    for (const auto& [name, record] : records) block += record;
    // Directory records state a size of one block and the block numbers allow for no more.
    if (block.size() > kIsoBlock) throw std::length_error("iso_image: a directory longer than one block");
    block.resize(kIsoBlock, '\0');
    listing[dir] = block;
  }

  std::string pvd = descriptor(1);
  text_field(pvd, 8, "", 32);
  text_field(pvd, 40, image.label, 32);
  both32(pvd, 80, total);
  both16(pvd, 120, 1);
  both16(pvd, 124, 1);
  both16(pvd, 128, kIsoBlock);
  // The size is that of the entries themselves, so it must be taken before the tables are padded
  // to a block below.
  both32(pvd, 132, static_cast<std::uint32_t>(table_l.size()));
  put32(at(pvd, 140), path_l);
  big32(pvd, 148, path_m);
  // The root's record fits the 34-byte field exactly, its name being a single zero byte.
  pvd.replace(156, 34, dir_record(std::string(1, '\0'), dir_block[""], kIsoBlock, true));
  text_field(pvd, 190, "", 623);
  // Four dates of 16 digits and a zone byte, at 813, 830, 847 and 864; digits of '0' mean that no
  // date is given.
  for (std::size_t d = 813; d < 881; d += 17) pvd.replace(d, 16, std::string(16, '0'));
  pvd[881] = 1;

  std::string out(kFirstDescriptor * kIsoBlock, '\0');
  out += pvd;
  if (image.el_torito) {
    std::string boot = descriptor(0);
    boot.replace(7, 23, "EL TORITO SPECIFICATION");
    out += boot;
  }
  out += descriptor(255);
  table_l.resize(kIsoBlock, '\0');
  table_m.resize(kIsoBlock, '\0');
  out += table_l + table_m;
  // This map has the same keys in the same order as the one that numbered the directories, so each
  // block lands at its number.
  for (const auto& [dir, block] : listing) out += block;
  return out + data;
}

std::string partitioned_image(const std::vector<std::string>& partitions) {
  if (partitions.size() > 4) throw std::length_error("partitioned_image: an MBR holds four partitions");
  std::string mbr(kFatSector, '\0');
  std::string out;
  // Sector 0 is the partition table, so the first partition starts at 1. Images of 10 and 20
  // sectors start at 1 and 11.
  std::size_t sector = 1;
  for (std::size_t i = 0; i < partitions.size(); ++i) {
    const std::size_t sectors = blocks_for(partitions[i].size(), kFatSector);
    // The four 16-byte entries start at byte 446; within one, the type is at 4, the first sector
    // at 8 and the sector count at 12. Unused entries stay zero.
    const std::size_t entry = 446 + 16 * i;
    mbr[entry + 4] = 0x01;  // FAT12
    put32(at(mbr, entry + 8), static_cast<std::uint32_t>(sector));
    put32(at(mbr, entry + 12), static_cast<std::uint32_t>(sectors));
    std::string p = partitions[i];
    // Padding to whole sectors keeps the next partition at the sector its entry names.
    p.resize(sectors * kFatSector, '\0');
    out += p;
    sector += sectors;
  }
  mbr[510] = 0x55;
  mbr[511] = static_cast<char>(0xAA);
  return mbr + out;
}

}  // namespace vlr::testing
