// The volume listing: one line per disk with its free and total bytes, its
// file and subdirectory counts, the date it was indexed and its bootable
// flag, optionally followed by the comment and category of the disk's
// ".ID" entry; sorted four ways; to the printer, the screen (paged), a
// disk file or an export file with field separators.
#pragma once

#include <cstdint>

namespace vlr::listmakr {

enum VolumeSort : std::uint16_t {
  kVolumeByName = 0,
  kVolumeByFreeSpace = 1,
  kVolumeByDate = 2,
  kVolumeByNumber = 3,   // the number in the volume name
  kVolumeUnsorted = 37,  // the key U minus the key 0
};

// Kept from one listing to the next.
struct VolumeListState {
  std::uint16_t sort_option = kVolumeByName;
};
extern VolumeListState volume_list;

void reset_volume_list();

// The full form (the sort and comments questions, any destination) or the
// quick form (the order in force, no comments, straight to the screen).
enum class VolumeListForm { full, quick };
void vollist(VolumeListForm form);
// "^V quick volume list": sorted by name, quick form.
void quick_vollist();

// The order of two volumes (pointers to volume numbers) under the volume
// sort option: name; most free space first; latest date indexed first;
// smallest number in the name first. Ties go by name.
std::int16_t compare_volumes(const std::uint16_t* a, const std::uint16_t* b);

}  // namespace vlr::listmakr
