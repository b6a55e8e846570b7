// Disk labels: the label row buffer, the alignment record, one label per
// disk and the walk over the chosen disks.
#include "listmakr/labels.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/settings.h"
#include "catalog/catalog.h"
#include "catalog/statistics.h"
#include "console/dialog.h"
#include "console/keyboard.h"
#include "listmakr/disk_lines.h"
#include "listmakr/disk_selection.h"
#include "listmakr/output.h"
#include "listmakr/sort_question.h"

namespace vlr::listmakr {
namespace {

constexpr std::size_t kSpareBytes = 100;
constexpr std::size_t kLargestBlock = 0xFFFF;  // a row buffer is sized in 16 bits
constexpr int kFirstFreeRow = 3;               // after the name, date and empty rows

bool named_date_style() { return settings.word(kWordDateStyle) == 3; }

// No bounds check here: `k` must be below catalog.selected, which is why the loops test the count
// before they call on_disk or entry.
const FileRecord& entry(std::uint32_t k) { return catalog.files[catalog.selection[k]]; }

bool on_disk(std::uint32_t k, std::uint16_t disk) { return entry(k).volume_number() == disk; }

// The label order: disk name, largest files first, then name, extension
// and subdirectory.
void sort_for_labels() {
  using namespace query;
  // The disk key has to stay first. disk_label and print_labels find the end of a disk by the
  // first entry with another volume number, so a disk whose entries were scattered would get
  // several labels.
  sort_files(kSortAsSet, SortKeyList::of({kKeyDisk, -kKeySize, kKeyName, kKeyExt, kKeySubdir}));
}

// The walk stops at a stream that reports an error; the end shows it.
bool write_failed(Dest to) { return to == kToOutput && output_stream().error(); }

}  // namespace

bool label_geometry(const PrinterDefinition& def, LabelGeometry& g, const char** refusal) {
  g = LabelGeometry{};
  g.columns = def.label_columns;
  g.width = def.label_width;
  g.separation = def.label_separation;
  g.length = def.label_length;
  g.printable = def.label_printable_length;
  // Tested before the stride is worked out, because with 0 columns the unsigned c - 1 would wrap
  // round to a huge value.
  if (g.columns == 0) {
    *refusal = "The printer definition gives 0 label columns; labels need at least one";
    return false;
  }
  const std::size_t c = static_cast<std::size_t>(g.columns);
  // With W = 35, S = 2 and C = 2 the stride is 35 x 2 + 2 x 1 + 2 = 74; 8 printable rows then make
  // a block of 74 x 8 + 100 = 692 bytes.
  g.stride = static_cast<std::size_t>(g.width) * c + static_cast<std::size_t>(g.separation) * (c - 1) + 2;
  g.block = g.stride * static_cast<std::size_t>(g.printable) + kSpareBytes;
  if (g.block > kLargestBlock) {
    *refusal = format_message("A row of these labels needs %zu bytes, more than the %zu a label row buffer holds",
                              g.block, kLargestBlock);
    return false;
  }
  return true;
}

// Keeps the pointer to the label id, not a copy, so the string must outlive the row. The members
// are initialized in the order of their declaration, and has_id_ reads label_id_, so that order
// matters. A failed allocation leaves bytes_ null for allocated() to report; the bytes hold
// nothing defined until blank().
LabelRow::LabelRow(const LabelGeometry& g, const char* label_id)
    : g_(g),
      label_id_(label_id != nullptr ? label_id : ""),
      has_id_(label_id_[0] != '\0'),
      bytes_(new (std::nothrow) char[g.block]) {}

void LabelRow::blank() { std::memset(bytes_.get(), ' ', g_.block); }

// The cut is at the end of the text row, not at the label width: with a stride of 74, column 2
// starts at 37 and has room for 37 characters. A text wider than its label runs on into the next
// one, so the columns are filled from left to right.
void LabelRow::place(int row, int column, const char* text) {
  if (row < 0 || row >= g_.printable) return;
  char* line = bytes_.get() + static_cast<std::size_t>(row) * g_.stride;
  const std::size_t at = start(column);
  const std::size_t room = g_.stride - at;
  const std::size_t n = strnlen(text, room);
  std::memcpy(line + at, text, n);
  // A text that fills the room exactly gets no end byte; print() therefore bounds its length by
  // the stride.
  if (n < room) line[at + n] = column == g_.columns ? '\0' : ' ';
}

// A zero byte in an earlier column ends the printed row for the labels to its right too.
// `every_column` is therefore only for rows that are empty in all labels, such as row 2.
void LabelRow::place_empty(int row, int column, bool every_column) {
  if (row < 0 || row >= g_.printable || (column != g_.columns && !every_column)) return;
  bytes_[static_cast<std::size_t>(row) * g_.stride + start(column)] = '\0';
}

// Returns the row after the last one used. The empty row is given up when only one row is left:
// with P = 8 and an id, comments in rows 3 to 5 and the empty row 6 after them bring `row` to 7,
// and the id goes there directly.
int LabelRow::place_id(int row, int column, bool always_empty_row) {
  if (!has_id_) return row;
  if (always_empty_row || row < g_.printable - 1) place_empty(row++, column, always_empty_row);
  if (row < g_.printable) place(row++, column, label_id_);
  return row;
}

void LabelRow::alignment_record() {
  const bool named = named_date_style();
  for (int c = 1; c <= g_.columns; ++c) {
    place(0, c, "VOLARIUMSMP   360K, 123K free");
    place(1, c, named ? "01-Jan-80  222 files, 2 subdirs" : "01/01/80  222 files, 2 subdirs");
    place_empty(2, c, true);
    int row = kFirstFreeRow;
    // With P = 8 and an id there are 6 content rows: the comment takes row 3, an empty one row 4,
    // a sample file row 5, and the id part rows 6 and 7.
    if (content_rows() > kFirstFreeRow) {
      place(row++, c, "Comment about this disk");
      place_empty(row++, c, true);
    }
    for (; row < content_rows(); ++row)
      place(row, c, named ? "Filename Ext   123456  01-Jan-80" : "Filename Ext   123456  01/01/80");
    place_id(row, c, true);
  }
}

// `k` must be the first entry of its disk in the label order. Entries that are not shown as file
// rows are left for the caller to step over.
std::uint32_t LabelRow::disk_label(std::uint32_t k, int column) {
  const std::uint32_t count = catalog.selected;
  const std::uint16_t disk = entry(k).volume_number();
  const VolumeRecord& v = catalog.volumes[disk];
  char text[kMessageBufferSize];
  disk_size_line(text, sizeof text, v);
  place(0, column, text);
  disk_date_line(text, sizeof text, v);
  place(1, column, text);
  place_empty(2, column, true);
  int row = kFirstFreeRow;
  // The disk's comments: its own ".ID" entries and those of its
  // subdirectories, wherever they stand among its entries.
  bool commented = false;
  // Scans with its own index, so that the file rows below still start from the disk's first entry.
  for (std::uint32_t j = k; j < count && row < content_rows() && on_disk(j, disk); ++j) {
    const FileRecord& f = entry(j);
    if (f.name[0] != '\0' || f.comment == nullptr || f.comment[0] == '\0') continue;
    // Cut to the label width here, since place() would let a long comment run into the next label.
    std::snprintf(text, sizeof text, "%.*s", g_.width, f.comment);
    place(row++, column, text);
    commented = true;
  }
  // In the last column only: the labels of a row can have different numbers of comments, and a
  // zero byte further left would cut off a neighbour's text. There the blanks of the buffer serve
  // as the empty row.
  if (commented) place_empty(row++, column, false);
  // Its files, the largest first, up to the first nameless entry.
  for (; row < content_rows() && k < count && on_disk(k, disk) && entry(k).name[0] != '\0'; ++row, ++k) {
    const FileRecord& f = entry(k);
    const FileDate d = unpack_file_date(catalog.selection[k]);
    char date[24];
    render_date(date, sizeof date, d.day, d.month, d.year, "  %2u/%2u/%2u", "  %2u-%.3s-%2u");
    // Name 9, extension 3, a blank and size 8 make 21 characters before the date, the same columns
    // as in the sample row of the alignment record.
    std::snprintf(text, sizeof text, "%-9s%-3s %8lu%s", f.name, f.ext, static_cast<unsigned long>(f.size), date);
    place(row, column, text);
  }
  row = place_id(row, column, false);
  // `row` can stand past P, as when comments fill the label and the empty row after them is still
  // counted, so it is limited to P.
  if (column == g_.columns) close_last_column(row < g_.printable ? row : g_.printable);
  return k;
}

void LabelRow::close_last_column(int rows) {
  for (int row = rows; row < g_.printable; ++row)
    bytes_[static_cast<std::size_t>(row) * g_.stride + start(g_.columns)] = '\0';
}

// For a last row that is not full, where no label has reached the last column to end the text
// rows. With W = 35, S = 2 and one label the zero byte goes to offset 36, just before column 2.
// The test for 0 keeps end - 1 from wrapping.
void LabelRow::close_after(int used) {
  const std::size_t end = static_cast<std::size_t>(g_.width + g_.separation) * static_cast<std::size_t>(used);
  if (end == 0) return;
  for (int row = 0; row < g_.printable; ++row) bytes_[static_cast<std::size_t>(row) * g_.stride + end - 1] = '\0';
}

void LabelRow::print(Dest to) const {
  for (int row = 0; row < g_.printable; ++row) {
    put_spaces(output.left_margin, to);
    put_field(static_cast<int>(strnlen(text_row(row), g_.stride)), text_row(row), to);
    new_line(to);
  }
  // Feeds on to the next row of labels: with P = 8 and L = 9 one more line. Nothing is added when
  // L is not above P.
  for (int line = g_.printable; line < g_.length; ++line) new_line(to);
}

namespace {

// The alignment question, asked again after each sample row printed.
void alignment_rows(LabelRow& labels, Dest to) {
  labels.blank();
  labels.alignment_record();
  for (;;) {
    put_str("Do you want to print an alignment record? ", kToScreen);
    if (!yes_no(YesNoDefault::yes)) return;
    labels.print(to);
    if (write_failed(to)) return;
  }
}

// One label per disk, C labels to a row; stops at Y to "Abort printing"
// and at a write error.
void print_labels(LabelRow& labels, const LabelGeometry& g, Dest to) {
  // Clears the sample labels, which are still in the same buffer.
  labels.blank();
  const std::uint32_t count = catalog.selected;
  int in_row = 0;
  bool stop = false;
  // The loop has no step of its own: disk_label moves `k` past the file rows and the loop at the
  // end of the body past the rest of that disk.
  for (std::uint32_t k = 0; k < count && !stop;) {
    poll_keyboard();
    if (keyboard.interrupt_request != 0 && abort_printing()) {
      stop = true;
      break;
    }
    const std::uint16_t disk = entry(k).volume_number();
    k = labels.disk_label(k, ++in_row);
    if (in_row == g.columns) {
      labels.print(to);
      stop = write_failed(to);
      // Blanked before it is used again, or the text and zero bytes of longer labels would show
      // through the next row.
      labels.blank();
      in_row = 0;
    }
    while (k < count && on_disk(k, disk)) ++k;
  }
  poll_keyboard();
  // A row not yet full is dropped after a stop or with an interrupt pending. With 5 disks and 2
  // columns, two full rows have gone out by now and `in_row` is 1.
  if (stop || keyboard.interrupt_request != 0 || in_row == 0) return;
  labels.close_after(in_row);
  labels.print(to);
}

}  // namespace

void disk_labels() {
  if (no_files()) return;
  if (read_printer_config(PrinterConfigRead::when_missing) == Outcome::abandoned) return;
  const PrinterDefinition& def = printer_def.def;
  LabelGeometry g;
  const char* refusal = nullptr;
  if (!label_geometry(def, g, &refusal)) {
    message(refusal, 0);
    return;
  }
  // Allocated before the disks and the destination are asked for, so that a lack of memory shows
  // before the user answers anything.
  LabelRow labels(g, def.label_id.get());
  if (!labels.allocated()) {
    message("Not enough memory to print labels", kMsgNoAlarm);
    return;
  }
  clear_screen(kToScreen);
  if (disk_selection() == Outcome::abandoned) return;
  const OpenedOutput opened = open_output({});
  if (opened.abandoned()) return;
  output.left_margin = def.label_margin;
  const Dest to = output_dest();
  // Sorted after the disk selection, since it is the chosen entries that must stand in label
  // order.
  sort_for_labels();
  if (output.destination == kDestPrinter) ready_printer();
  if (on_paper()) put_printer_string(def.label_init);
  alignment_rows(labels, to);
  if (!write_failed(to)) print_labels(labels, g, to);
  // Also reached after an abort or a write error: once the output is open there is no early
  // return, so the closing string and report_end follow in each case.
  if (on_paper()) put_printer_string(def.deinit);
  report_end(nullptr);
}

}  // namespace vlr::listmakr
