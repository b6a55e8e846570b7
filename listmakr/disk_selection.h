// Disk selection: the short dialogue with which the disk labels and covers
// choose whole disks (by a name pattern and by the date they were indexed),
// and the selection index it fills with every file of the chosen disks.
#pragma once

#include "base/outcome.h"

namespace vlr::listmakr {

constexpr int kMaxDiskOptions = 3;

// Asks for the options and their answers and fills the selection index
// with the numbers of all files on the chosen disks, in catalog order.
// Done when at least one file was taken; abandoned when the dialogue was
// abandoned, refused an answer (the refused line is not offered again) or
// found nothing. The previous-subset flag is cleared either way.
Outcome disk_selection();

}  // namespace vlr::listmakr
