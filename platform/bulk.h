// Large blocks of memory taken straight from the host, for data that is
// filled once and dropped as a whole (a file read in one go, the texts of a
// loaded catalog).
//
// A block starts zero-filled without being touched: the host hands out its
// pages as they are first written. Blocks of 2 MB and more are aligned for,
// and advised to use, the host's huge pages where it has them, so that
// filling a few megabytes costs a few page faults instead of one for every
// 4 KB. A block asked for on huge pages uses them whatever its size.
// Destroying a block gives all of its memory back to the host.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/stream.h"

namespace vlr::platform {

enum class Paging { by_size, huge };

class BulkBlock {
 public:
  static constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

  BulkBlock() = default;
  // size bytes, zero-filled; an empty block (false) when the host has no
  // memory for it. A block of size 0 still has a valid data().
  explicit BulkBlock(std::size_t size, Paging paging = Paging::by_size);
  BulkBlock(BulkBlock&& other) noexcept;
  BulkBlock& operator=(BulkBlock&& other) noexcept;
  BulkBlock(const BulkBlock&) = delete;
  BulkBlock& operator=(const BulkBlock&) = delete;
  ~BulkBlock() { release(); }

  explicit operator bool() const { return ok_; }
  char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  void release();

  char* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;  // what the host mapped (data_ lies inside it)
  std::size_t mapped_ = 0;
  bool ok_ = false;
};

// The number of bytes from the read position of a disk file to its end;
// nullopt for a device or a stream that cannot tell. The read position is
// left where it was.
std::optional<std::size_t> bytes_left(Stream& stream);

}  // namespace vlr::platform
