#include "platform/bulk.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace vlr::platform {

BulkBlock::BulkBlock(std::size_t size) : size_(size) {
  // The pages are taken at once, in one call, since the block is filled
  // right away: cheaper than one fault for each 4 KB as it is written.
  // Huge pages are not asked for: the host sometimes takes many times
  // longer to clear a fresh one than to read the whole catalog.
  mapped_ = std::max<std::size_t>(size, 1);
  void* p = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (p == MAP_FAILED) {
    mapped_ = size_ = 0;
    return;
  }
  mapping_ = p;
  data_ = static_cast<char*>(p);
  ok_ = true;
}

BulkBlock::BulkBlock(BulkBlock&& other) noexcept { *this = std::move(other); }

BulkBlock& BulkBlock::operator=(BulkBlock&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapping_ = std::exchange(other.mapping_, nullptr);
    mapped_ = std::exchange(other.mapped_, 0);
    ok_ = std::exchange(other.ok_, false);
  }
  return *this;
}

void BulkBlock::release() {
  if (mapping_) munmap(mapping_, mapped_);
  data_ = nullptr;
  mapping_ = nullptr;
  size_ = mapped_ = 0;
  ok_ = false;
}

std::optional<std::size_t> bytes_left(Stream& stream) {
  if (stream.is_device()) return std::nullopt;
  const long here = stream.tell();
  if (here < 0 || !stream.seek(0, SEEK_END)) return std::nullopt;
  const long end = stream.tell();
  if (!stream.seek(here, SEEK_SET) || end < here) return std::nullopt;
  return static_cast<std::size_t>(end - here);
}

}  // namespace vlr::platform
