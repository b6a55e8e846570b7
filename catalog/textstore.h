// The string store of a catalog: subdirectory names, comments and
// categories are copied into large blocks instead of being allocated one by
// one, so that loading tens of thousands of records costs a few dozen
// allocations and emptying the catalog frees them all at once.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>

namespace vlr {

class TextStore {
 public:
  // Room in one block; a longer text cannot be stored.
  static constexpr std::size_t kBlockBytes = 64 * 1024 - 64;

  TextStore() = default;
  TextStore(TextStore&& other) noexcept = default;
  TextStore& operator=(TextStore&& other) noexcept;
  ~TextStore() { clear(); }

  // A zero-terminated copy of the length bytes at text (or of the
  // zero-terminated text), valid until clear(); null without memory or for
  // a text that does not fit a block.
  const char* copy(const char* text, std::size_t length) {
    char* out = reserve(length + 1);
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
    std::size_t used = 0;
    char bytes[kBlockBytes];
  };
  char* reserve(std::size_t size) {
    if (!last_ || kBlockBytes - last_->used < size) return reserve_in_new_block(size);
    char* out = last_->bytes + last_->used;
    last_->used += size;
    return out;
  }
  char* reserve_in_new_block(std::size_t size);

  std::unique_ptr<Block> last_;
};

}  // namespace vlr
