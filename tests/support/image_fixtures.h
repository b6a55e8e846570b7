// Disk images for tests, built byte by byte from the file systems' layouts:
// small FAT12 images (long names, a volume label entry, subdirectories),
// ISO 9660 images (with or without an El Torito boot record) and
// partitioned images (an MBR with one FAT partition per image given).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vlr::testing {

struct ImageFile {
  std::string path;  // "NAME.EXT" in the root, "DIR/NAME.EXT" in a subdirectory (one level)
  std::string data;
  std::string long_name;  // FAT: the long name its LFN entries hold, "" for none
};

constexpr std::uint16_t kImageDate = 0x1A21;  // 1993-01-01
constexpr std::uint16_t kImageTime = 0x6000;  // 12:00:00

struct FatImage {
  std::string label = "FLOPPY1";  // in the boot sector; "" for none
  std::string label_entry;        // the root directory's volume label entry; "" for none
  std::vector<ImageFile> files;   // FAT short names, upper case
};

std::string fat12_image(const FatImage& image);

struct IsoImage {
  std::string label = "CDROM1";  // the volume identifier
  bool el_torito = false;        // a boot record descriptor after the primary one
  std::vector<ImageFile> files;  // ISO 9660 names ("NAME.EXT"), upper case
};

std::string iso_image(const IsoImage& image);

// An MBR partition table with each of `partitions` (FAT images) as a FAT12
// partition, one after the other from sector 1.
std::string partitioned_image(const std::vector<std::string>& partitions);

}  // namespace vlr::testing
