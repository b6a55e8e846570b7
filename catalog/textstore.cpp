#include "catalog/textstore.h"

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

char* TextStore::reserve_in_new_block(std::size_t size) {
  if (size > kBlockBytes) return nullptr;
  // The bytes of a new block are left uninitialised: every text writes
  // its own.
  std::unique_ptr<Block> block(new (std::nothrow) Block);
  if (!block) return nullptr;
  block->previous = std::move(last_);
  last_ = std::move(block);
  last_->used = size;
  return last_->bytes;
}

void TextStore::clear() {
  // One block at a time, so that a long chain is not freed by recursion.
  while (last_) last_ = std::move(last_->previous);
}

}  // namespace vlr
