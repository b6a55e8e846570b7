// The entry of one file in a file listing: the fixed part (the name and the
// output fields switched on, or a "Volume label" / "Subdirectory" label for
// a nameless ".ID" entry) and the trailing comment and category fields,
// which stay on the entry's line when they fit or move to a line of their
// own. Entries are built as text: lines separated by a line feed, ended by
// a zero byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/settings.h"

namespace vlr::listmakr {

// Whether a flag setting (an output field, a layout switch) is on.
inline bool flag_on(FlagSetting f) { return settings.flag(f) != 0; }

// Width of the fixed part of a named entry under the output fields in force.
int entry_base_width();
// The width of the name field, the narrowest column an entry can use: a
// wider fixed part is cut at the column's end.
constexpr int kEntryNameWidth = 12;

// Builds one entry's text into a block of bytes, never past its end, and
// never a line longer than the line width.
class EntryBuilder {
 public:
  // `indent` blanks start a continuation line before its 4 blanks (the
  // left margin where the caller prints it itself; 0 in the file reports).
  EntryBuilder(char* out, std::size_t capacity, int line_width, int indent = 0);

  // Appends text to the line being built, cut to the line width. Defined
  // here, as pad() and take() are, so that the many small pieces of every
  // entry are inlined.
  void append(const char* text, std::size_t length) {
    const std::size_t n = take(length);
    std::memcpy(out_ + used_, text, n);
    used_ += n;
  }
  void append(const char* text);
  // Appends `count` blanks (none for count <= 0), cut to the line width.
  void pad(int count) {
    if (count <= 0) return;
    const std::size_t n = take(static_cast<std::size_t>(count));
    std::memset(out_ + used_, ' ', n);
    used_ += n;
  }
  // Appends text whole, however long the line gets (a line the caller has
  // laid out itself, before trailing fields).
  void append_uncut(const char* text);
  // A field placed after the fixed part; the number of extra lines it
  // started (0 or 1).
  int trailing_field(const char* text, int delimiter, bool enabled, bool same_line, int width);
  // Ends the entry with its zero byte; the bytes it takes, that byte included.
  std::size_t finish();

  int line_length() const { return line_length_; }
  // True when the line being built takes nothing more: what is appended
  // now is cut away whole (until a trailing field starts a new line).
  bool line_full() const { return line_length_ >= line_width_; }
  int lines() const { return lines_; }

 private:
  void put(char ch);
  void start_line();
  // Counts up to `length` more columns on the line (no further than its
  // width); the bytes of them the block has room for.
  std::size_t take(std::size_t length) {
    const std::size_t line_room = line_length_ < line_width_ ? static_cast<std::size_t>(line_width_ - line_length_) : 0;
    const std::size_t block_room = used_ + 1 < capacity_ ? capacity_ - 1 - used_ : 0;
    const std::size_t n = length < line_room ? length : line_room;
    line_length_ += static_cast<int>(n);
    return n < block_room ? n : block_room;
  }

  char* out_;
  std::size_t capacity_;
  std::size_t used_ = 0;
  std::size_t line_start_ = 0;
  int line_width_;
  int indent_;
  int line_length_ = 0;
  int lines_ = 1;
  bool truncating_ = false;
};

// The entry of file `file` in the column text at `out` (capacity bytes):
// `previous` is the entry before it (-1 for none), for the duplicate flag.
// Returns the lines it takes (1 to 3); *bytes gets the bytes written.
int build_entry(std::uint16_t file, long previous, int base_width, bool volume_column, int line_width, char* out,
                std::size_t capacity, std::size_t* bytes);

}  // namespace vlr::listmakr
