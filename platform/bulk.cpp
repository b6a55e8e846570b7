#include "platform/bulk.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace vlr::platform {

BulkBlock::BulkBlock(std::size_t size, Paging paging) : size_(size) {
  // A large block is mapped in whole huge pages with one more of slack, so
  // that an aligned start can be chosen inside the mapping.
  const bool huge = size > 0 && (paging == Paging::huge || size >= kHugePageBytes);
  const std::size_t rounded =
      huge ? (size + kHugePageBytes - 1) & ~(kHugePageBytes - 1) : std::max<std::size_t>(size, 1);
  mapped_ = huge ? rounded + kHugePageBytes : rounded;
  void* p = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) {
    mapped_ = size_ = 0;
    return;
  }
  mapping_ = p;
  auto start = reinterpret_cast<std::uintptr_t>(p);
  if (huge) {
    start = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    // Only a hint: a host without huge pages uses small ones.
    madvise(reinterpret_cast<void*>(start), rounded, MADV_HUGEPAGE);
  }
  data_ = reinterpret_cast<char*>(start);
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
