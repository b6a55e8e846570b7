// Disk image files read without mounting: ISO 9660 images (see
// iso_source.h), and through The Sleuth Kit, in the module of
// file_systems.h, the file systems of floppies, disks and sticks: FAT12,
// FAT16, FAT32, exFAT, NTFS, ext2/3/4 and HFS+, raw or in MBR or GPT
// partitions (each readable partition a volume of its own).
//
// From the image itself: the label (FAT: the root directory's volume label
// entry, else the boot sector's; exFAT: its label entry; NTFS: the volume
// name; ext: the superblock's name; ISO: the volume identifier), total
// bytes (the file system's size) and free bytes (its unallocated blocks; 0
// for ISO), the names and dates, and the bootable flag ('Y' when the boot
// sector of a FAT, exFAT or NTFS file system ends with the 0x55AA
// signature or an ISO image has an El Torito boot record, else 'N'). A
// volume without a label is named after the image file, without its
// extension, followed by "-N" (N counting from 1) when the image holds
// more than one volume.
//
// Dates: FAT stores each file's local date and time as DOS words, and
// those words are taken as they are; the other file systems store moments
// in time, which are shown in the local time zone as a host file's are
// (exFAT's local times reach the indexer as such moments, made by the
// library in the local zone).
// The system files of NTFS and HFS+ are not listed.
#pragma once

#include <string>
#include <vector>

#include "vlrindex/scan.h"

namespace vlr::index {

// no_reader: the image needs the module, which cannot be loaded (`error`
// says why).
enum class ImageScan { ok, unreadable, stopped, no_reader };

// `label`, when given, is the label of a one-volume image, and replaces the
// image file's name in the default labels of the volumes of a partitioned
// one.
ImageScan scan_image(const std::string& path, const std::string& label, const ScanOptions& options,
                     std::vector<IndexedVolume>& volumes, ScanLog& log, std::string& error);

// Whether a host file looks like a disk image rather than a directory
// source: any regular file is offered to the image reader.
bool is_image_file(const std::string& path);

}  // namespace vlr::index
