// The page buffer: its bytes, the columns' starts and the line reader.
#include "listmakr/page_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vlr::listmakr {
namespace {

constexpr std::size_t kColumnSlack = 100;  // bytes per column beyond its lines

}  // namespace

bool PageBuffer::allocate(int columns, int width, int lines) {
  const auto n = static_cast<std::size_t>(columns);
  size_ = (static_cast<std::size_t>(width) + n) * static_cast<std::size_t>(lines) + n * kColumnSlack;
  bytes_.reset(new (std::nothrow) char[size_]);
  column_start_.reset(new (std::nothrow) std::size_t[n]);
  column_end_.reset(new (std::nothrow) std::size_t[n]);
  columns_ = columns;
  if (!bytes_ || !column_start_ || !column_end_) size_ = 0;
  return size_ != 0;
}

void PageBuffer::start_page() {
  column_ = 0;
  write_pos_ = 0;
  column_start_[0] = 0;
}

void PageBuffer::append_entry(std::size_t bytes) { write_pos_ = std::min(write_pos_ + bytes, size_); }

void PageBuffer::append_empty_line() {
  if (write_pos_ < size_) bytes_[write_pos_++] = '\0';
}

void PageBuffer::rewind(std::size_t mark) { write_pos_ = std::min(mark, write_pos_); }

void PageBuffer::close_column() {
  column_end_[column_] = write_pos_;
  for (int z = 0; z < 2 && write_pos_ < size_; ++z) bytes_[write_pos_++] = '\0';
  if (column_ + 1 < columns_) column_start_[++column_] = write_pos_;
}

PageBuffer::Lines::Lines(const PageBuffer& page)
    : page_(page),
      pos_(new std::size_t[static_cast<std::size_t>(page.columns_used())]),
      end_(new std::size_t[static_cast<std::size_t>(page.columns_used())]) {
  for (int c = 0; c < page.columns_used(); ++c) {
    pos_[c] = page.column_start_[c];
    // The current column ends at the write place (for the last column of a
    // full page, after its closing zero bytes, which read as empty lines).
    end_[c] = c < page.column_ ? page.column_end_[c] : page.write_pos_;
  }
}

const char* PageBuffer::Lines::next(int c, std::size_t& length) {
  std::size_t& pos = pos_[c];
  const char* start = page_.bytes_.get() + pos;
  if (pos >= end_[c]) {
    length = 0;
    return start;
  }
  // The line ends at a line feed within its entry's text or at the entry's
  // zero byte, which every piece of a column's text ends with.
  length = static_cast<std::size_t>(strchrnul(start, '\n') - start);
  pos += length + 1;
  return start;
}

}  // namespace vlr::listmakr
