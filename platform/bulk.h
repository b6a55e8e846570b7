// Large blocks of memory taken straight from the host, for data that is
// filled once and dropped as a whole (a file read in one go, the texts of a
// loaded catalog).
//
// A block starts zero-filled, its pages taken from the host in one go when
// it is made (it is meant to be filled at once), so that filling a few
// megabytes costs no page fault for every 4 KB. Destroying a block gives all
// of its memory back to the host.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/stream.h"

namespace vlr::platform {

class BulkBlock {
 public:
  BulkBlock() = default;
  // size bytes, zero-filled; an empty block (false) when the host has no
  // memory for it. A block of size 0 still has a valid data().
  explicit BulkBlock(std::size_t size);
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
