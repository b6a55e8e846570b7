// The string store of a catalog: subdirectory names, comments and
// categories are copied into large blocks instead of being allocated one by
// one, so that loading tens of thousands of records costs a few dozen
// allocations and emptying the catalog frees them all at once.
#pragma once

#include <cstddef>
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

  // A zero-terminated copy of text, valid until clear(); null without
  // memory or for a text that does not fit a block.
  const char* copy(const char* text);
  // For texts written in place: room() gives space for up to max_length
  // bytes and a terminator (null as copy() would fail); keep() then takes
  // the first length bytes written there, terminates and returns them.
  // Space not kept is reused by the next text.
  char* room(std::size_t max_length);
  const char* keep(std::size_t length);
  // Frees every copy.
  void clear();

 private:
  struct Block {
    std::unique_ptr<Block> previous;
    std::size_t used = 0;
    char bytes[kBlockBytes];
  };
  std::unique_ptr<Block> last_;
};

}  // namespace vlr
