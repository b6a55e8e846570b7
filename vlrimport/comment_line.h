// Where a comment-file line holds the file name, extension and comment,
// and taking them out of it.
#pragma once

#include <cstddef>

namespace vlr::import {

constexpr std::size_t kCommentChars = 64;  // a comment keeps at most this many

// The columns of a pass, counted from 0.
struct LineFormat {
  bool fn_ext = false;  // NAME.EXT at the name column; else name and extension in columns of their own
  std::size_t name_column = 0;
  std::size_t ext_column = 9;  // used without fn_ext
  std::size_t comment_column = 13;
};

struct CommentLine {
  char name[9] = {};  // upper case, up to 8 characters
  char ext[4] = {};   // upper case, up to 3 characters
  char comment[kCommentChars + 1] = {};
};

// Takes name, extension and comment from `line`. The name and extension
// end at a blank and at the end of the line; with fn_ext a name part longer
// than 8 characters gives its first 8 and no extension. The comment is the
// text from the comment column, cut to 64 characters, then without its
// leading blanks, cut at the first control character (0x00-0x1F, 0x7F or
// 0xFF) and without its trailing blanks. False when the line is shorter
// than the comment column or the comment comes out empty. Columns beyond
// the line give empty fields.
bool parse_comment_line(const char* line, const LineFormat& format, CommentLine& out);

}  // namespace vlr::import
