// Text lines of the suite's binary files: LF-terminated, bounded, read
// through a buffered input so that loading a large catalog does not cost a
// virtual call per byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/stream.h"

namespace vlr {

enum class LineStatus {
  ok,        // a whole line, its LF replaced by the terminator
  too_long,  // n bytes without LF: the last replaced by the terminator,
             // the rest of the line left unread
  end,       // end of file before an LF; the buffer holds what was read
};

class InputBuffer;

// The line reader: reads into buf (n bytes, n >= 1) up to an LF. With
// strip, bit 7 of every byte is cleared. From a stream it reads a byte at
// a time; from an input buffer it takes whole runs of buffered bytes and,
// when asked, tells the length of the text it left in buf.
LineStatus read_line(char* buf, int n, platform::Stream& in, bool strip);
LineStatus read_line(char* buf, int n, InputBuffer& in, bool strip, std::size_t* length = nullptr);

// A read buffer over an open stream. The catalog loader uses one of 2048
// bytes; the stream must not be read around it while it is in use.
class InputBuffer {
 public:
  static constexpr std::size_t kDefaultSize = 2048;
  explicit InputBuffer(platform::Stream& stream, std::size_t size = kDefaultSize);
  // False when the buffer could not be allocated.
  bool ok() const { return buffer_ != nullptr; }

  // The next byte, or -1 at the end of the file.
  int getc() {
    if (pos_ == len_ && !refill()) return -1;
    return buffer_[pos_++];
  }
  // Reads up to count bytes; returns how many were read.
  std::size_t read(void* out, std::size_t count) {
    if (len_ - pos_ < count) return read_across(out, count);
    std::memcpy(out, buffer_.get() + pos_, count);
    pos_ += count;
    return count;
  }

 private:
  // read() for bytes that are not all in the buffer yet.
  std::size_t read_across(void* out, std::size_t count);
  friend LineStatus read_line(char* buf, int n, InputBuffer& in, bool strip, std::size_t* length);
  bool refill();

  platform::Stream& stream_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t size_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
};

// The line writer: the text and one LF. 0, or -1 when anything was not
// written.
int write_line(const char* text, platform::Stream& out);

}  // namespace vlr
