// The page buffer of the file reports: the text of one page's columns,
// laid out column after column before the page is printed line by line
// across them.
//
// Format: each entry is text ended by a zero byte, its lines separated by
// line feeds; an empty line is a single zero byte. A column that is full
// is closed by two zero bytes, after which the next column's text begins.
// Printing takes exactly the page's body lines from every column; a column
// whose text ends early gives empty lines. Nothing past a column's text is
// read, so a page starts without clearing the bytes of the one before.
#pragma once

#include <cstddef>
#include <memory>

namespace vlr::listmakr {

class PageBuffer {
 public:
  // Room for `columns` columns of `lines` lines of `width` characters (the
  // page's total width); false without memory.
  bool allocate(int columns, int width, int lines);

  // An empty page, writing at the start of column 0.
  void start_page();

  // Where the next entry is built, and the bytes left there.
  char* write_place() { return bytes_.get() + write_pos_; }
  std::size_t room() const { return size_ - write_pos_; }
  // The entry built at the write place takes `bytes` bytes (its zero byte
  // included).
  void append_entry(std::size_t bytes);
  // One empty line (a single zero byte).
  void append_empty_line();

  // A place to come back to, and the return to it: everything after it is
  // dropped.
  std::size_t mark() const { return write_pos_; }
  void rewind(std::size_t mark);

  // Closes the current column with two zero bytes at the write place; the
  // next column's text begins after them.
  void close_column();
  // The columns with text: the current one and those before it.
  int columns_used() const { return column_ + 1; }

  // Reads the lines of the page's columns in step.
  class Lines {
   public:
    explicit Lines(const PageBuffer& page);
    // The next line of column `c`: its text and length (no terminator).
    const char* next(int c, std::size_t& length);

   private:
    const PageBuffer& page_;
    std::unique_ptr<std::size_t[]> pos_;
    std::unique_ptr<std::size_t[]> end_;  // where each column's text ends
  };

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::unique_ptr<std::size_t[]> column_start_;  // where each column's text begins
  std::unique_ptr<std::size_t[]> column_end_;    // and where it ends, once it is closed
  int columns_ = 0;
  int column_ = 0;
  std::size_t write_pos_ = 0;
};

}  // namespace vlr::listmakr
