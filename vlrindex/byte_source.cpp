/*
 * Measures a host file once on opening, by seeking to its end; a file that did not open gives 0
 * bytes.
 */
#include "vlrindex/byte_source.h"

#include "platform/hostdir.h"

namespace vlr::index {

HostFileBytes::HostFileBytes(const std::string& path) {
  int error = 0;
  file_ = platform::open_host_file(path, &error);
  if (!file_) return;
  if (std::fseek(file_, 0, SEEK_END) == 0) {
    const long end = std::ftell(file_);
    if (end > 0) size_ = static_cast<std::uint64_t>(end);
  }
}

HostFileBytes::~HostFileBytes() {
  if (file_) std::fclose(file_);
}

std::size_t HostFileBytes::read_at(std::uint64_t offset, void* buf, std::size_t n) {
  if (!file_ || offset >= size_) return 0;
  // Seeking before each read makes the position left by the last one irrelevant.
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return 0;
  return std::fread(buf, 1, n, file_);
}

}  // namespace vlr::index
