#include "catalog/textstore.h"

#include <new>

namespace vlr {

TextStore& TextStore::operator=(TextStore&& other) noexcept {
  if (this != &other) {
    clear();
    last_ = std::move(other.last_);
    image_begin_ = std::exchange(other.image_begin_, nullptr);
    image_size_ = std::exchange(other.image_size_, 0);
  }
  return *this;
}

TextStore::Block* TextStore::add_block(platform::BulkBlock memory) {
  if (!memory) return nullptr;
  std::unique_ptr<Block> block(new (std::nothrow) Block);
  if (!block) return nullptr;
  block->memory = std::move(memory);
  block->previous = std::move(last_);
  last_ = std::move(block);
  return last_.get();
}

bool TextStore::adopt(platform::BulkBlock block) {
  char* begin = block.data();
  const std::size_t size = block.size();
  Block* b = add_block(std::move(block));
  if (!b) return false;
  b->used = size;  // full: copies go to blocks of their own
  image_begin_ = begin;
  image_size_ = size;
  return true;
}

char* TextStore::take_from_new_block(std::size_t size) {
  if (!add_block(platform::BulkBlock(kBlockBytes))) return nullptr;
  last_->used = size;
  return last_->memory.data();
}

void TextStore::clear() {
  // One block at a time, so that a long chain is not freed by recursion.
  while (last_) last_ = std::move(last_->previous);
  image_begin_ = nullptr;
  image_size_ = 0;
}

}  // namespace vlr
