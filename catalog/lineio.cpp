/*
 * Reads bounded lines and raw bytes through a refillable buffer, or lines straight from a stream,
 * and writes lines back. The buffered readers share one position, so lines and binary fields can
 * be read in turn.
 */
#include "catalog/lineio.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vlr {

InputBuffer::InputBuffer(platform::Stream& stream, std::size_t size)
    : stream_(stream), buffer_(new (std::nothrow) std::uint8_t[size]), size_(size) {}

// Overwrites the buffer, so it is called only once pos_ has reached len_. At the end of the file
// both become 0, and a later read asks the stream again.
bool InputBuffer::refill() {
  pos_ = 0;
  len_ = stream_.read(buffer_.get(), size_);
  return len_ > 0;
}

// With 10 bytes buffered and 14 wanted, it copies 10, refills and copies 4. The result is short
// only when a refill brings nothing.
std::size_t InputBuffer::read_across(void* out, std::size_t count) {
  auto* dst = static_cast<std::uint8_t*>(out);
  std::size_t done = 0;
  while (done < count) {
    if (pos_ == len_ && !refill()) break;
    std::size_t take = std::min(count - done, len_ - pos_);
    std::memcpy(dst + done, buffer_.get() + pos_, take);
    pos_ += take;
    done += take;
  }
  return done;
}

namespace {

void strip_bit7(char* text, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) text[i] = static_cast<char>(text[i] & 0x7F);
}

}  // namespace

LineStatus read_line(char* buf, int n, platform::Stream& in, bool strip) {
  for (int i = 0; i < n; ++i) {
    int c = in.getc();
    if (c < 0) {
      buf[i] = '\0';
      return LineStatus::end;
    }
    // Compared before stripping, so a byte 0x8A does not end the line but is stored as 0x0A.
    if (c == '\n') {
      buf[i] = '\0';
      return LineStatus::ok;
    }
    buf[i] = static_cast<char>(strip ? (c & 0x7F) : c);
  }
  buf[n - 1] = '\0';
  return LineStatus::too_long;
}

LineStatus read_line(char* buf, int n, InputBuffer& in, bool strip, std::size_t* length) {
  const std::size_t size = static_cast<std::size_t>(n);
  std::size_t done = 0;
  LineStatus status = LineStatus::too_long;
  while (done < size) {
    if (in.pos_ == in.len_ && !in.refill()) {
      status = LineStatus::end;
      break;
    }
    // The buffered bytes up to the LF, or as many as still fit.
    const std::uint8_t* from = in.buffer_.get() + in.pos_;
    const std::size_t span = std::min(size - done, in.len_ - in.pos_);
    const auto* lf = static_cast<const std::uint8_t*>(std::memchr(from, '\n', span));
    const std::size_t take = lf ? static_cast<std::size_t>(lf - from) : span;
    std::memcpy(buf + done, from, take);
    if (strip) strip_bit7(buf + done, take);
    done += take;
    in.pos_ += take;
    if (lf) {
      ++in.pos_;
      status = LineStatus::ok;
      break;
    }
  }
  // All n bytes are taken here, so the last gives way to the terminator: with n = 5, "abcdef"
  // leaves "abcd" in buf and "f" unread. In the other cases done is already below n.
  if (status == LineStatus::too_long) done = size - 1;
  buf[done] = '\0';
  if (length) *length = done;
  return status;
}

int write_line(const char* text, platform::Stream& out) {
  std::size_t n = std::strlen(text);
  if (out.write(text, n) != n) return -1;
  return out.putc('\n') ? 0 : -1;
}

}  // namespace vlr
