/*
 * Reads LF-terminated lines from a stream or an input buffer, and writes them. The buffer refills
 * only when its unread bytes fall short of the window asked for. Both line readers take the same
 * bytes and return the same result for the same input.
 */
#include "base/lineio.h"

#include <cstring>
#include <new>

namespace vlr {

// The extra kMaxWindow bytes leave room for a full read behind the unread bytes that fill() keeps.
InputBuffer::InputBuffer(platform::Stream& stream, std::size_t size)
    : stream_(&stream),
      size_(size),
      owned_(new (std::nothrow) std::uint8_t[size + kMaxWindow]),
      buffer_(owned_.get()),
      data_(buffer_) {}

InputBuffer::InputBuffer(platform::Stream& stream, std::span<std::uint8_t> memory)
    : stream_(&stream),
      size_(memory.size() >= 2 * kMaxWindow ? memory.size() - kMaxWindow : 0),
      buffer_(size_ > 0 ? memory.data() : nullptr),
      data_(buffer_) {}

InputBuffer::InputBuffer(std::span<const std::uint8_t> bytes) : data_(bytes.data()), len_(bytes.size()) {}

void InputBuffer::fill(std::size_t want) {
  // The unread bytes (fewer than want) move to the front; reads follow
  // them until want bytes are there. A short read is the end of the file.
  const std::size_t left = len_ - pos_;
  std::memmove(buffer_, buffer_ + pos_, left);
  pos_ = 0;
  len_ = left;
  // len_ is below want here, so at most kMaxWindow - 1, and size_ more bytes still fit.
  while (len_ < want && !at_end_) {
    const std::size_t got = stream_->read(buffer_ + len_, size_);
    at_end_ = got < size_;
    len_ += got;
  }
}

ReadResult read_line(char* buf, int n, platform::Stream& in, bool strip) {
  for (int i = 0; i < n; ++i) {
    int c = in.getc();
    if (c < 0) {
      buf[i] = '\0';
      return ReadResult::end;
    }
    // Tested before bit 7 is cleared, so 0x8A does not end a line even with strip.
    if (c == '\n') {
      buf[i] = '\0';
      return ReadResult::ok;
    }
    buf[i] = static_cast<char>(strip ? (c & 0x7F) : c);
  }
  // With n = 4, ABCDE gives ABC: D is taken but overwritten here, and the next read starts at E.
  buf[n - 1] = '\0';
  return ReadResult::too_long;
}

ReadResult read_line(char* buf, int n, InputBuffer& in, bool strip) {
  const auto size = static_cast<std::size_t>(n);
  const std::span<const std::uint8_t> bytes = in.window(size);
  const LineSpan line = find_line(bytes, size);
  for (std::size_t i = 0; i < line.length; ++i) buf[i] = static_cast<char>(strip ? (bytes[i] & 0x7F) : bytes[i]);
  buf[line.length] = '\0';
  in.skip(line.taken);
  return line.status;
}

int write_line(const char* text, platform::Stream& out) {
  std::size_t n = std::strlen(text);
  if (out.write(text, n) != n) return -1;
  return out.putc('\n') ? 0 : -1;
}

}  // namespace vlr
