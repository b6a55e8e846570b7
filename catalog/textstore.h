// The string store of a catalog: subdirectory names, comments and
// categories are copied into large blocks instead of being allocated one by
// one, so that loading tens of thousands of records costs a few allocations
// and emptying the catalog frees them all at once. A load that has read its
// whole file into memory hands that block to the store, and the texts in it
// stay where they are: no copy at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/bulk.h"

namespace vlr {

class TextStore {
 public:
  // The size of the blocks that copies go to; a longer text cannot be
  // stored.
  static constexpr std::size_t kBlockBytes = 64 * 1024 - 64;

  TextStore() = default;
  TextStore(TextStore&& other) noexcept { *this = std::move(other); }
  TextStore& operator=(TextStore&& other) noexcept;
  ~TextStore() { clear(); }

  // Takes over a block of bytes (a file to be read into memory) until
  // clear(). False, and the block freed, without memory for it.
  bool adopt(platform::BulkBlock block);
  // The length bytes at text, zero-terminated: in place when they lie in
  // the block adopted last, whose byte after them (the LF that ended them
  // as a line) becomes the terminator; else a copy as below.
  const char* keep(const char* text, std::size_t length) {
    const auto at = reinterpret_cast<std::uintptr_t>(text);
    const auto begin = reinterpret_cast<std::uintptr_t>(image_begin_);
    if (at >= begin && at - begin < image_size_ && length < image_size_ - (at - begin)) {
      char* in_place = image_begin_ + (at - begin);
      in_place[length] = '\0';
      return in_place;
    }
    return copy(text, length);
  }
  // A zero-terminated copy of the length bytes at text (or of the
  // zero-terminated text), valid until clear(); null without memory or for
  // a text that does not fit a block.
  const char* copy(const char* text, std::size_t length) {
    char* out = take(length + 1);
    if (!out) return nullptr;
    std::memcpy(out, text, length);
    out[length] = '\0';
    return out;
  }
  const char* copy(const char* text) { return copy(text, std::strlen(text)); }
  // Frees every copy.
  void clear();

 private:
  struct Block {
    std::unique_ptr<Block> previous;
    platform::BulkBlock memory;
    std::size_t used = 0;
    std::size_t left() const { return memory.size() - used; }
  };
  char* take(std::size_t size) {
    if (size > kBlockBytes) return nullptr;
    if (!last_ || last_->left() < size) return take_from_new_block(size);
    char* out = last_->memory.data() + last_->used;
    last_->used += size;
    return out;
  }
  char* take_from_new_block(std::size_t size);
  Block* add_block(platform::BulkBlock memory);

  std::unique_ptr<Block> last_;
  char* image_begin_ = nullptr;  // the block adopted last
  std::size_t image_size_ = 0;
};

}  // namespace vlr
