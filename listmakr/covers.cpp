// Disk covers: geometry, disk block, frame and page advance.
#include "listmakr/covers.h"

#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "console/dialog.h"
#include "listmakr/disk_lines.h"
#include "listmakr/disk_selection.h"
#include "listmakr/output.h"
#include "listmakr/printer_def.h"
#include "listmakr/sort_question.h"

namespace vlr::listmakr {
namespace {

constexpr int kFrameColumns = 4;  // the two sides, each with a blank inside
constexpr int kFrameLines = 2;    // top and bottom
constexpr int kDiskBlockLines = 3;

const PrinterDefinition& def() { return printer_def.def; }

const FileRecord& entry(std::uint32_t k) { return catalog.files[catalog.selection[k]]; }

bool is_disk_id(const FileRecord& f) { return is_id_entry(f) && f.subdir == 0; }

void put_box(const PrinterString& s, Dest to) {
  for (int k = 0; k < s.length; ++k) put_char(s.bytes[k], to);
}

// A top or bottom line of the frame.
void frame_line(const ReportRun& run, const PrinterString& left, const PrinterString& right) {
  put_spaces(output.left_margin, run.to);
  put_box(left, run.to);
  for (int k = 0; k < run.total_width + 2; ++k) put_box(def().box_top, run.to);
  put_box(right, run.to);
  new_line(run.to);
}

// One framed line: margin, left side, text, right side.
void framed_line(ReportRun& run, const char* text, int length) {
  put_spaces(output.left_margin, run.to);
  put_box(def().box_side, run.to);
  put_char(' ', run.to);
  put_field(length, text, run.to);
  put_spaces(run.total_width + 1 - length, run.to);
  put_box(def().box_side, run.to);
  new_line(run.to);
}

void framed_text(ReportRun& run, const char* text) { framed_line(run, text, static_cast<int>(std::strlen(text))); }

// The disk comments of a cover page: from `from` on, the comments of the
// disk's nameless entries up to an entry of another disk, an entry in a
// subdirectory, or a nameless entry without a comment. Each is passed to
// `take`; returns their number.
template <class Take>
int disk_comments(std::uint32_t from, std::uint16_t disk, Take take) {
  int n = 0;
  for (std::uint32_t k = from; k < catalog.selected; ++k) {
    const FileRecord& f = entry(k);
    if (f.volume_number() != disk || f.subdir != 0) break;
    if (f.name[0] != '\0') continue;
    if (f.comment == nullptr || f.comment[0] == '\0') break;
    take(f.comment);
    ++n;
  }
  return n;
}

// Where the disk block's comments are looked for. The disk's own ".ID"
// entries just before the page's first entry were passed over as files;
// and where a subdirectory's ".ID" entry sorts before the disk's own, the
// disk's nameless root entry is found among its leading nameless entries.
std::uint32_t disk_comments_start(std::uint32_t position, std::uint16_t disk) {
  std::uint32_t from = position;
  while (from > 0 && is_disk_id(entry(from - 1)) && entry(from - 1).volume_number() == disk) --from;
  for (std::uint32_t k = from; k < catalog.selected; ++k) {
    const FileRecord& f = entry(k);
    if (f.volume_number() != disk || f.name[0] != '\0' || f.is_member()) break;
    if (f.subdir == 0) return k;
  }
  return from;
}

}  // namespace

void cover_geometry(ReportRun& run) {
  const PrinterDefinition& d = def();
  output.lines_per_page = static_cast<std::uint16_t>(d.cover_length > kFrameLines ? d.cover_length - kFrameLines : 0);
  output.left_margin = d.cover_margin;
  output.line_width = static_cast<std::int16_t>(d.cover_width - kFrameColumns - d.cover_margin);
  run.start_string = &d.cover_init;
  run.volume_column = false;
}

// By disk, then the asked keys; grouped by the first two.
bool choose_cover_files(ReportRun& run) {
  if (disk_selection() == Outcome::abandoned) return false;
  const std::optional<query::SortKeyList> keys =
      sort_files(kSortAskAfterSet, query::SortKeyList::of({query::kKeyDisk}));
  if (!keys) return false;
  run.group_keys = keys->first(2);
  return true;
}

bool skip_disk_id_entry(ReportRun&, std::uint32_t k) { return is_disk_id(entry(k)); }

void start_cover_page(ReportRun& run) {
  const std::uint16_t disk = entry(run.position).volume_number();
  const std::uint32_t from = disk_comments_start(run.position, disk);
  const int comments = output.headers ? disk_comments(from, disk, [](const char*) {}) : 0;
  const int heading = output.headers ? kDiskBlockLines + 2 * comments : 0;
  if (heading >= output.lines_per_page) {
    message(format_message("A cover of length %u has no room for files below the disk block of %s",
                           static_cast<unsigned>(def().cover_length), catalog.volumes[disk].name),
            0);
    run.stop = true;
    return;
  }
  if (output.destination == kDestPrinter && def().cover_advance.length == 0) ready_printer();
  frame_line(run, def().box_upper_left, def().box_upper_right);
  run.heading_lines = 0;
  if (output.headers) {
    char text[kMessageBufferSize];
    disk_size_line(text, sizeof text, catalog.volumes[disk]);
    framed_text(run, text);
    disk_date_line(text, sizeof text, catalog.volumes[disk]);
    framed_text(run, text);
    framed_line(run, "", 0);
    disk_comments(from, disk, [&run](const char* comment) {
      char line[kMessageBufferSize];
      std::snprintf(line, sizeof line, "%.*s", run.total_width, comment);
      framed_text(run, line);
      framed_line(run, "", 0);
    });
    run.heading_lines = static_cast<std::uint16_t>(heading);
  }
  ++run.page;
}

void print_cover_page(ReportRun& run) {
  if (!print_page_lines(run, framed_line)) return;
  frame_line(run, def().box_lower_left, def().box_lower_right);
  const PrinterString& advance = def().cover_advance;
  if (on_paper() && !(advance.length == 1 && advance.bytes[0] == 0)) put_printer_string(advance);
}

bool finish_cover_at_new_disk(ReportRun& run, std::uint16_t file) {
  if (run.previous < 0 || catalog.files[file].volume_number() == catalog.files[run.previous].volume_number())
    return false;
  print_cover_page(run);
  run.previous = -1;
  run.page_open = false;
  run.lines_used = 0;
  return true;
}

}  // namespace vlr::listmakr
