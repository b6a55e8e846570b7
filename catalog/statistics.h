// The statistics display and the checks that refuse a report on an empty
// catalog.
#pragma once

namespace vlr {

void show_statistics();
// 1 (after "No files in database") when the catalog holds no file.
int no_files();
// 1 (after "No disks in database") when the catalog holds no disk.
int no_disks();

}  // namespace vlr
