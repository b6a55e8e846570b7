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
  // One zero byte more, past everything that is written, ends the last line
  // of the buffer for the line reader.
  bytes_.reset(new (std::nothrow) char[size_ + 1]);
  column_start_.reset(new (std::nothrow) std::size_t[n]);
  columns_ = columns;
  if (!bytes_ || !column_start_) size_ = 0;
  if (bytes_) bytes_[size_] = '\0';
  return size_ != 0;
}

void PageBuffer::start_page() {
  std::memset(bytes_.get(), 0, size_);
  column_ = 0;
  write_pos_ = 0;
  column_start_[0] = 0;
}

void PageBuffer::append_entry(std::size_t bytes) { write_pos_ = std::min(write_pos_ + bytes, size_); }

void PageBuffer::append_empty_line() {
  if (write_pos_ < size_) bytes_[write_pos_++] = '\0';
}

void PageBuffer::rewind(std::size_t mark) {
  // Nothing that counts lies after the write place, but an entry built
  // there and not taken may: all of it is cleared.
  if (mark >= size_) return;
  std::memset(bytes_.get() + mark, 0, size_ - mark);
  write_pos_ = mark;
}

void PageBuffer::close_column() {
  for (int z = 0; z < 2 && write_pos_ < size_; ++z) bytes_[write_pos_++] = '\0';
  if (column_ + 1 < columns_) column_start_[++column_] = write_pos_;
}

PageBuffer::Lines::Lines(const PageBuffer& page)
    : page_(page), pos_(new std::size_t[static_cast<std::size_t>(page.columns_used())]) {
  for (int c = 0; c < page.columns_used(); ++c) pos_[c] = page.column_start_[c];
}

const char* PageBuffer::Lines::next(int c, std::size_t& length) {
  std::size_t& pos = pos_[c];
  const char* start = page_.bytes_.get() + pos;
  // The line ends at a line feed within its entry's text, at the entry's
  // zero byte or at the end of the buffer (the zero byte after it).
  length = static_cast<std::size_t>(strchrnul(start, '\n') - start);
  pos += length;
  if (pos < page_.size_) ++pos;
  return start;
}

}  // namespace vlr::listmakr
