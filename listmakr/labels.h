// Disk labels: one adhesive label per chosen disk on stock that carries
// several labels side by side, with the disk's name, size and free space,
// the date it was indexed, its comments, as many of its largest files as
// fit and the label id of the printer definition.
//
// A row of labels is built in the label row buffer: P text rows of R bytes
// (R = W x C + S x (C - 1) + 2), then 100 spare bytes. Label column c
// (1 to C) starts at (W + S) x (c - 1) in every text row. A text row is
// printed up to its first zero byte, at most R characters; a text placed in
// a column before the last ends in a blank instead, so that the row reads
// on into the next label.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "console/screen.h"
#include "listmakr/printer_def.h"

namespace vlr::listmakr {

struct LabelGeometry {
  int columns = 0;         // C
  int width = 0;           // W
  int separation = 0;      // S
  int length = 0;          // L: lines from one row of labels to the next
  int printable = 0;       // P: text rows of a label
  std::size_t stride = 0;  // R
  std::size_t block = 0;   // R x P + 100
};

// The geometry of a printer definition; none (with the reason in `refusal`)
// when labels cannot be printed with it.
bool label_geometry(const PrinterDefinition& def, LabelGeometry& g, const char** refusal);

// The label row buffer.
class LabelRow {
 public:
  LabelRow(const LabelGeometry& g, const char* label_id);
  bool allocated() const { return bytes_ != nullptr; }
  // Every byte blank.
  void blank();
  // A text in text row `row` of the label in column `column`; a row at P or
  // beyond is never written, and a text is cut at the end of its text row.
  void place(int row, int column, const char* text);
  // An empty row: a zero byte at the column's start, in the last column
  // only unless `every_column`.
  void place_empty(int row, int column, bool every_column);
  // The sample label in every column.
  void alignment_record();
  // The label of the disk whose entries start at selection position `k`,
  // in column `column`; returns the position after the entries it shows
  // as file rows.
  std::uint32_t disk_label(std::uint32_t k, int column);
  // After a label in the last column: ends each text row below `rows` (the
  // label's rows) at that column's start.
  void close_last_column(int rows);
  // A row holding `used` labels, fewer than C: ends every text row before
  // the first column not in use.
  void close_after(int used);
  // Prints the P text rows after the left margin, then the lines up to the
  // label length.
  void print(Dest to) const;

  const char* text_row(int row) const { return bytes_.get() + static_cast<std::size_t>(row) * g_.stride; }

 private:
  std::size_t start(int column) const { return static_cast<std::size_t>(g_.width + g_.separation) * (column - 1); }
  int content_rows() const { return g_.printable - (has_id_ ? 2 : 0); }
  // The label id after the content: an empty row, then the id.
  int place_id(int row, int column, bool always_empty_row);

  LabelGeometry g_;
  const char* label_id_;
  bool has_id_;
  std::unique_ptr<char[]> bytes_;
};

// The action of "Disk Labels".
void disk_labels();

}  // namespace vlr::listmakr
