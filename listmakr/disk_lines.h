// The two lines that head a disk's label and its cover: the name with the
// size and free space in whole thousands of bytes, and the date the disk
// was indexed with its numbers of files and subdirectories.
#pragma once

#include <cstddef>

#include "catalog/catalog.h"

namespace vlr::listmakr {

// "DISK1         1457K, 1K free"
void disk_size_line(char* out, std::size_t size, const VolumeRecord& v);
// " 5-Mar-90  12 files,  2 subdirs" or "3/ 5/90  12 files,  2 subdirs"
// (the subdirectories only when there are some).
void disk_date_line(char* out, std::size_t size, const VolumeRecord& v);

}  // namespace vlr::listmakr
