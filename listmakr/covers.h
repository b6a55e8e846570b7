// Disk covers: kind 2 of the file report procedure, one framed cover per
// disk with the disk's data at the top (the disk block) and its files in
// columns. This is what is particular to covers: the geometry from the
// printer definition, the frame drawn with the box strings, the disk block
// and the page advance after each cover page.
//
// A cover page: the top line (the left margin, "box upper left", "box top"
// total width + 2 times, "box upper right"); with headers the disk block
// (the size and date lines of the disk, an empty line, then each disk
// comment and an empty line); the body lines; the bottom line; then, on
// paper, the "cover page advance" (an empty one makes the printer pause
// before every cover page instead, and a single zero byte sends nothing).
// Every line between top and bottom is framed: "box side" and a blank, the
// text, blanks up to the total width + 1, "box side".
#pragma once

#include <cstdint>

#include "listmakr/file_report.h"

namespace vlr::listmakr {

void cover_geometry(ReportRun& run);
// Disk selection, then the disk name and the sort keys asked after it; more
// than one key is cut to two (the second is the grouping key).
bool choose_cover_files(ReportRun& run);
// A disk's own ".ID" entry shows in the disk block, not among the files.
bool skip_disk_id_entry(ReportRun& run, std::uint32_t k);
void start_cover_page(ReportRun& run);
void print_cover_page(ReportRun& run);
// At a new disk the cover is finished and the entry opens the next one.
bool finish_cover_at_new_disk(ReportRun& run, std::uint16_t file);

}  // namespace vlr::listmakr
