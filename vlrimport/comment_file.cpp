/*
 * Cuts a byte stream into zero-terminated lines of at most 254 characters, taking one byte at a
 * time through the buffer in `in_`. The constructor and rewind() both make that buffer anew, so
 * nothing buffered before a seek is served after it.
 */
#include "vlrimport/comment_file.h"

#include <cstdint>
#include <cstdio>

namespace vlr::import {
namespace {

constexpr std::size_t kTabStop = 8;
constexpr std::uint8_t kStripMask = 0x7F;

}  // namespace

CommentReader::CommentReader(platform::Stream& file) : file_(file) { in_.emplace(file_); }

bool CommentReader::rewind() {
  const bool ok = file_.seek(0, SEEK_SET);
  in_.emplace(file_);
  return ok;
}

bool CommentReader::next(char* line, bool strip) {
  std::size_t length = 0;
  bool any = false;
  while (length < kCommentLineChars) {
    const std::span<const std::uint8_t> bytes = in_->window(1);
    if (bytes.empty()) break;
    any = true;
    const std::uint8_t byte = bytes[0];
    in_->skip(1);
    if (byte == '\n') {
      line[length] = '\0';
      return true;
    }
    // Tested before bit 7 is cleared. A tab at length 3 writes 5 blanks, one at length 8 writes 8.
    if (byte == '\t') {
      do line[length++] = ' ';
      while (length % kTabStop != 0 && length < kCommentLineChars);
      continue;
    }
    line[length++] = static_cast<char>(strip ? byte & kStripMask : byte);
  }
  if (length == kCommentLineChars) {
    // Cut here; an LF right after the last character still ends this line.
    const std::span<const std::uint8_t> bytes = in_->window(1);
    // Left unread, this LF would come back as an empty line on the next call.
    if (!bytes.empty() && bytes[0] == '\n') in_->skip(1);
  }
  line[length] = '\0';
  return any;
}

}  // namespace vlr::import
