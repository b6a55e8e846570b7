/*
 * Builds the byte, text and formatted calls on the virtual read() and write() alone, and turns a
 * short transfer into -1 or false.
 */
#include "platform/stream.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace vlr::platform {

int Stream::getc() {
  std::uint8_t b;
  return read(&b, 1) == 1 ? b : -1;
}

bool Stream::putc(std::uint8_t byte) { return write(&byte, 1) == 1; }

bool Stream::puts(const char* text) {
  std::size_t n = std::strlen(text);
  return write(text, n) == n;
}

int Stream::printf(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  int n = vprintf(format, args);
  va_end(args);
  return n;
}

int Stream::vprintf(const char* format, std::va_list args) {
  char small[256];
  std::va_list copy;
  // Formatting uses up a va_list, and text of 256 bytes or more needs a second pass.
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return n;
  if (static_cast<std::size_t>(n) < sizeof small)
    return write(small, static_cast<std::size_t>(n)) == static_cast<std::size_t>(n) ? n : -1;
  // The extra byte takes the closing zero, which is not sent on.
  std::vector<char> big(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), format, args);
  return write(big.data(), static_cast<std::size_t>(n)) == static_cast<std::size_t>(n) ? n : -1;
}

}  // namespace vlr::platform
