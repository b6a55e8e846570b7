#include "catalog/lineio.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vlr {

InputBuffer::InputBuffer(platform::Stream& stream, std::size_t size)
    : stream_(stream), buffer_(new (std::nothrow) std::uint8_t[size]), size_(size) {}

bool InputBuffer::refill() {
  pos_ = 0;
  len_ = stream_.read(buffer_.get(), size_);
  return len_ > 0;
}

std::size_t InputBuffer::read(void* out, std::size_t count) {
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

int write_line(const char* text, platform::Stream& out) {
  std::size_t n = std::strlen(text);
  if (out.write(text, n) != n) return -1;
  return out.putc('\n') ? 0 : -1;
}

}  // namespace vlr
