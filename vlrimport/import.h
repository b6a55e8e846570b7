// VLRIMPORT's passes over comment files and the save at the end.
#pragma once

#include <cstdint>

#include "platform/stream.h"
#include "vlrimport/comment_line.h"
#include "vlrimport/name_index.h"

namespace vlr::import {

constexpr int kCommentFileNameChars = 60;

// The counts of one pass over a comment file.
struct PassCounts {
  std::uint32_t input_lines = 0;
  std::uint32_t with_comment = 0;  // lines that appeared to have a filename and comment
  std::uint32_t matched = 0;       // lines that gave their comment to a record
  std::uint32_t changed = 0;       // records that got a comment
};

// The answers of a pass.
struct PassSettings {
  bool strip = true;
  LineFormat format;
  bool replace = false;
  const char* category = nullptr;  // stored in the catalog, or null for none
};

// Reads every line of `file` from where it stands and applies those that
// name files; false when memory ran out on the way (the counts so far
// stand).
bool import_lines(platform::Stream& file, const PassSettings& pass, const NameIndex& index, PassCounts& counts);

// The dialogue of passes, then the save. `comment_file` is the name given
// on the command line, or null. The exit status: 0 after the catalog was
// saved, 1 when nothing was saved.
int run_import(const char* comment_file);

}  // namespace vlr::import
