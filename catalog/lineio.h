// Text lines of the suite's binary files: LF-terminated, bounded, read
// through a buffered input so that loading a large catalog does not cost a
// virtual call per byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/stream.h"

namespace vlr {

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
  std::size_t read(void* out, std::size_t count);

 private:
  bool refill();

  platform::Stream& stream_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t size_;
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
};

enum class LineStatus {
  ok,        // a whole line, its LF replaced by the terminator
  too_long,  // n bytes without LF: the last replaced by the terminator,
             // the rest of the line left unread
  end,       // end of file before an LF; the buffer holds what was read
};

// The line reader: reads into buf (n bytes, n >= 1) up to an LF. With
// strip, bit 7 of every byte is cleared. Source is a platform::Stream or an
// InputBuffer (anything with int getc()).
template <class Source>
LineStatus read_line(char* buf, int n, Source& in, bool strip) {
  for (int i = 0; i < n; ++i) {
    int c = in.getc();
    if (c < 0) {
      buf[i] = '\0';
      return LineStatus::end;
    }
    if (c == '\n') {
      buf[i] = '\0';
      return LineStatus::ok;
    }
    buf[i] = static_cast<char>(strip ? (c & 0x7F) : c);
  }
  buf[n - 1] = '\0';
  return LineStatus::too_long;
}

// The line writer: the text and one LF. 0, or -1 when anything was not
// written.
int write_line(const char* text, platform::Stream& out);

}  // namespace vlr
