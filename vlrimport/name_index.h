// The catalog's file records in name order, with the range of that order
// that holds the names beginning with each byte value, and the lookup of a
// comment line's name in it.
#pragma once

#include <cstdint>

#include "vlrimport/comment_line.h"

namespace vlr::import {

class NameIndex {
 public:
  // Fills the selection index with every file number, sorts it by name,
  // then extension (records without a name first) and notes where each
  // first character's names lie.
  void build();

  // Positions [start, end) of the sorted order that hold the names
  // beginning with `c` (an empty range when there are none).
  std::uint16_t start(std::uint8_t c) const { return start_[c]; }
  std::uint16_t end(std::uint8_t c) const { return end_[c]; }

 private:
  void build_first_character_table();

  std::uint16_t start_[256] = {};
  std::uint16_t end_[256] = {};
};

struct ApplyResult {
  std::uint32_t changed = 0;  // records that got the comment
  bool out_of_memory = false;
};

// Gives the line's comment to every record with the line's name and
// extension, on any disk and in any directory, archive members included;
// with `replace` off a record that has a comment is left alone. A record
// that gets the comment also gets `category` (a stored text, or null for
// none) when `replace` is on or it has no category.
ApplyResult apply_comment(const NameIndex& index, const CommentLine& line, bool replace, const char* category);

}  // namespace vlr::import
