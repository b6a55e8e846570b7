#include "catalog/textstore.h"

#include <cstring>
#include <new>
#include <utility>

namespace vlr {

TextStore& TextStore::operator=(TextStore&& other) noexcept {
  if (this != &other) {
    clear();
    last_ = std::move(other.last_);
  }
  return *this;
}

char* TextStore::room(std::size_t max_length) {
  const std::size_t size = max_length + 1;
  if (size > kBlockBytes) return nullptr;
  if (!last_ || kBlockBytes - last_->used < size) {
    // The bytes of a new block are left uninitialised: every text writes
    // its own.
    std::unique_ptr<Block> block(new (std::nothrow) Block);
    if (!block) return nullptr;
    block->previous = std::move(last_);
    last_ = std::move(block);
  }
  return last_->bytes + last_->used;
}

const char* TextStore::keep(std::size_t length) {
  char* text = last_->bytes + last_->used;
  text[length] = '\0';
  last_->used += length + 1;
  return text;
}

const char* TextStore::copy(const char* text) {
  const std::size_t length = std::strlen(text);
  char* out = room(length);
  if (!out) return nullptr;
  std::memcpy(out, text, length);
  return keep(length);
}

void TextStore::clear() {
  // One block at a time, so that a long chain is not freed by recursion.
  while (last_) last_ = std::move(last_->previous);
}

}  // namespace vlr
