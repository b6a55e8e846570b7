// Disk image files read without mounting, through The Sleuth Kit: FAT12,
// FAT16 and FAT32 images (raw, or partitioned, where each FAT partition is
// a volume of its own) and ISO 9660 images.
//
// From the image itself: the label (FAT: the root directory's volume label
// entry, else the boot sector's; ISO: the volume identifier), total bytes
// (the file system's size) and free bytes (its unallocated blocks; 0 for
// ISO), the DOS short names and dates, and the bootable flag ('Y' when a FAT
// boot sector ends with the 0x55AA signature or an ISO image has an El
// Torito boot record, else 'N'). A volume without a label is named after
// the image file, without its extension, followed by "-N" (N counting from
// 1) when the image holds more than one volume.
#pragma once

#include <string>
#include <vector>

#include "vlrindex/scan.h"

namespace vlr::index {

enum class ImageScan { ok, unreadable, stopped };

// `label`, when given, is the label of a one-volume image, and replaces the
// image file's name in the default labels of the volumes of a partitioned
// one.
ImageScan scan_image(const std::string& path, const std::string& label, const ScanOptions& options,
                     std::vector<IndexedVolume>& volumes, ScanLog& log, std::string& error);

// Whether a host file looks like a disk image rather than a directory
// source: any regular file is offered to the image reader.
bool is_image_file(const std::string& path);

}  // namespace vlr::index
