/*
 * Splits one line into name, extension and comment by column. parse_comment_line() works on views
 * into the caller's text and writes to `out` only once the comment has proved non-empty, so a
 * false return leaves `out` as it was. Name and extension are stored in upper case, the form in
 * which apply_comment() compares them.
 */
#include "vlrimport/comment_line.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/ascii.h"

namespace vlr::import {
namespace {

constexpr std::size_t kNameChars = 8;
constexpr std::size_t kExtChars = 3;

// Up to `max` characters of `line` from `column`.
std::string_view field(std::string_view line, std::size_t column, std::size_t max) {
  // substr() throws when the column lies beyond the end, which a name or extension column to the
  // right of the comment column can do.
  if (column >= line.size()) return {};
  return line.substr(column, max);
}

// The field up to its first blank, upper-cased, into `out` (max + 1 bytes).
void store_field(std::string_view text, char* out) {
  const std::size_t blank = text.find(' ');
  if (blank != std::string_view::npos) text = text.substr(0, blank);
  for (char c : text) *out++ = static_cast<char>(platform::upper_ascii(static_cast<std::uint8_t>(c)));
  *out = '\0';
}

bool ends_comment(std::uint8_t c) { return c < 0x20 || c == 0x7F || c == 0xFF; }

}  // namespace

bool parse_comment_line(const char* text, const LineFormat& format, CommentLine& out) {
  const std::string_view line(text);
  if (line.size() < format.comment_column) return false;

  std::string_view name = field(line, format.name_column, std::string_view::npos);
  std::string_view ext;
  if (format.fn_ext) {
    const std::size_t dot = name.find('.');
    const std::size_t length = dot == std::string_view::npos ? name.size() : dot;
    // In "README  see v1.2" the first dot is at 14, so the first 8 characters are kept and
    // store_field() ends them at the blank, giving README.
    if (length > kNameChars) {
      name = name.substr(0, kNameChars);
    } else {
      if (dot != std::string_view::npos) ext = name.substr(dot + 1, kExtChars);
      name = name.substr(0, length);
    }
  } else {
    name = name.substr(0, kNameChars);
    ext = field(line, format.ext_column, kExtChars);
  }

  // The cut to 64 comes first: with 4 leading blanks at most 60 characters remain.
  std::string_view comment = field(line, format.comment_column, kCommentChars);
  while (!comment.empty() && comment.front() == ' ') comment.remove_prefix(1);
  std::size_t end = 0;
  while (end < comment.size() && !ends_comment(static_cast<std::uint8_t>(comment[end]))) ++end;
  while (end > 0 && comment[end - 1] == ' ') --end;
  if (end == 0) return false;

  store_field(name, out.name);
  store_field(ext, out.ext);
  std::memcpy(out.comment, comment.data(), end);
  out.comment[end] = '\0';
  return true;
}

}  // namespace vlr::import
