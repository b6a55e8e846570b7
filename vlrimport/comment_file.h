// The comment file: a text file read a line at a time with tabs expanded.
#pragma once

#include <cstddef>
#include <optional>

#include "base/lineio.h"
#include "platform/stream.h"

namespace vlr::import {

// Characters a comment-file line keeps; a longer line is cut there and
// its remainder read as the next line.
constexpr std::size_t kCommentLineChars = 254;
constexpr std::size_t kCommentLineSize = kCommentLineChars + 1;

class CommentReader {
 public:
  // Reads `file` (opened as text, so that a CR before an LF is dropped)
  // from where it stands.
  explicit CommentReader(platform::Stream& file);

  // The next line into `line` (kCommentLineSize bytes), zero-terminated,
  // without its LF. A tab becomes a blank and more blanks up to the next
  // column that is a multiple of 8 (never beyond the line's last
  // character). With `strip`, bit 7 of every byte is cleared as it is read;
  // a byte that becomes a tab or an LF only so stays what it then is, and is
  // not expanded or taken as the end of the line. A last line without LF is
  // a line like every other. False at the end of the file.
  bool next(char* line, bool strip);
  // Back to the start of the file.
  bool rewind();

 private:
  platform::Stream& file_;
  std::optional<InputBuffer> in_;
};

}  // namespace vlr::import
