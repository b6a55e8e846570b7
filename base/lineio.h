// Text lines of the suite's binary files: LF-terminated, bounded. Readers
// that go through an input buffer decode their records in place from its
// window, so that loading a large catalog costs neither a virtual call nor
// a copy per field.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/read_result.h"
#include "platform/stream.h"

namespace vlr {

// The position of the first LF in size bytes, or size when there is none.
// Catalog lines are short (names, comments of a few dozen characters), so
// the LF is looked for in place rather than through a library call: sixteen
// bytes at a time with SSE2 where the processor has it, else eight at a
// time in a word; the bytes past the last whole step one by one.
inline std::size_t find_lf(const std::uint8_t* bytes, std::size_t size) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  for (; i + 16 <= size; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    if (const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lf)))
      return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(hits)));
  }
#else
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= size; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      word ^= kOnes * '\n';  // LF bytes become 0
      // The lowest 0 byte sets its high bit (higher ones may be wrong).
      if (const std::uint64_t zeros = (word - kOnes) & ~word & kHighBits)
        return i + static_cast<std::size_t>(std::countr_zero(zeros) / 8);
    }
  }
#endif
  for (; i < size; ++i)
    if (bytes[i] == '\n') return i;
  return size;
}

// A line read with a buffer of n bytes is ReadResult::ok (a whole line, its
// LF replaced by the terminator), too_long (n bytes without LF: the last
// replaced by the terminator, the rest of the line left unread) or end (end
// of file before an LF; the buffer holds what was read).

// Where a line read with a buffer of n bytes ends in the bytes at hand
// (all the file has left, or at least n of them): how many characters it
// keeps and how many bytes it takes.
struct LineSpan {
  ReadResult status;
  std::size_t length;
  std::size_t taken;
};
inline LineSpan find_line(std::span<const std::uint8_t> bytes, std::size_t n) {
  const std::size_t span = std::min(bytes.size(), n);
  if (const std::size_t length = find_lf(bytes.data(), span); length < span)
    return {ReadResult::ok, length, length + 1};
  if (bytes.size() >= n) return {ReadResult::too_long, n - 1, n};
  return {ReadResult::end, bytes.size(), bytes.size()};
}

// A read buffer over an open stream; the stream must not be read around it
// while it is in use. It reads the stream `size` bytes at a time and keeps
// the unread bytes contiguous, so that a whole record can be looked at in
// one piece. Over bytes already in memory (a whole file read in one go) it
// reads those, without a buffer of its own.
class InputBuffer {
 public:
  static constexpr std::size_t kDefaultSize = 64 * 1024;
  // The largest window that can be asked for.
  static constexpr std::size_t kMaxWindow = 1024;

  explicit InputBuffer(platform::Stream& stream, std::size_t size = kDefaultSize);
  // The same in memory of the caller's, which must stay in place while the
  // buffer is in use: size + kMaxWindow bytes, size at least kMaxWindow.
  InputBuffer(platform::Stream& stream, std::span<std::uint8_t> memory);
  // The bytes must stay in place while the buffer is in use.
  explicit InputBuffer(std::span<const std::uint8_t> bytes);
  // False when the buffer could not be allocated.
  bool ok() const { return data_ != nullptr || !stream_; }

  // The unread bytes from the read position on: at least want of them
  // (want at most kMaxWindow) unless the file ends sooner. Nothing is
  // taken until skip().
  std::span<const std::uint8_t> window(std::size_t want) {
    if (len_ - pos_ < want && stream_) fill(want);
    return {data_ + pos_, len_ - pos_};
  }
  // Takes count bytes of the last window.
  void skip(std::size_t count) { pos_ += count; }

 private:
  void fill(std::size_t want);

  platform::Stream* stream_ = nullptr;  // none over bytes in memory
  std::size_t size_ = 0;
  std::unique_ptr<std::uint8_t[]> owned_;
  std::uint8_t* buffer_ = nullptr;      // size_ + kMaxWindow bytes: owned_ or the caller's
  const std::uint8_t* data_ = nullptr;  // buffer_, or the bytes in memory
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  bool at_end_ = false;
};

// The line reader: reads into buf (n bytes, n >= 1) up to an LF. With
// strip, bit 7 of every byte is cleared. From a stream it reads a byte at
// a time; from an input buffer n must be at most InputBuffer::kMaxWindow.
ReadResult read_line(char* buf, int n, platform::Stream& in, bool strip);
ReadResult read_line(char* buf, int n, InputBuffer& in, bool strip);

// The line writer: the text and one LF. 0, or -1 when anything was not
// written.
int write_line(const char* text, platform::Stream& out);

}  // namespace vlr
