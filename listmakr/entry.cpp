// Entry building and the layout of the trailing comment and category
// fields.
#include "listmakr/entry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/dosdate.h"
#include "base/settings.h"
#include "catalog/catalog.h"
#include "listmakr/output.h"

namespace vlr::listmakr {
namespace {

constexpr int kNameWidth = kEntryNameWidth;
constexpr int kLabelWidth = 12;  // "Volume label", "Subdirectory"
constexpr int kContinuationIndent = 4;
// "Volume label" and the disk name need more than this width.
constexpr int kVolumeLabelMinWidth = 23;
constexpr std::string_view kOpening[] = {"", "(", "<", "["};
constexpr std::string_view kClosing[] = {"", ")", ">", "]"};
constexpr int kDelimiterCount = 4;

bool date_style_named() { return settings.word(kWordDateStyle) == 3; }

// Text left-aligned in `width` columns (never cut).
void append_left(EntryBuilder& e, const char* text, std::size_t length, int width) {
  e.append(text, length);
  e.pad(width - static_cast<int>(length));
}

// The length of a name field of a file record, counted here rather than by
// a call for the few bytes it holds.
template <std::size_t N>
std::size_t name_length(const char (&field)[N]) {
  return static_cast<std::size_t>(std::find(field, field + N, '\0') - field);
}

// The fixed fields of a named entry are laid out in a text of their own
// and appended at once: the line width cuts them as it would cut them
// piece by piece, and the many small pieces cost no calls. The text starts
// as blanks, so that padding is only a step over them. Each writer puts
// its piece at `p` and returns the end, which stays in a register (a
// character stored through a pointer could be any object's byte).
char* put_bytes(char* p, const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) *p++ = text[i];
  return p;
}

// The digits of 0 to 99 in pairs.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

int digit_count(unsigned long value) {
  int n = 1;
  for (; value >= 100; value /= 100) n += 2;
  return value >= 10 ? n + 1 : n;
}

// A number right-aligned in `width` columns over the blanks at `p`, as
// "%*lu": its digits are written from the field's end backwards.
char* put_number(char* p, unsigned long value, int width) {
  char* const end = p + std::max(width, digit_count(value));
  char* first = end;
  for (; value >= 100; value /= 100) {
    first -= 2;
    std::memcpy(first, kDigitPairs + 2 * (value % 100), 2);
  }
  if (value >= 10) {
    first -= 2;
    std::memcpy(first, kDigitPairs + 2 * value, 2);
  } else {
    *--first = static_cast<char>('0' + value);
  }
  return end;
}

// A number below 100 in two digits, as "%02lu" (minutes and seconds, which
// six and five bits hold, are below 100).
char* put_two_digits(char* p, unsigned value) {
  std::memcpy(p, kDigitPairs + 2 * (value % 100), 2);
  return p + 2;
}

void named_fields(EntryBuilder& e, std::uint16_t file, long previous) {
  const FileRecord& f = catalog.files[file];
  // Name and extension 12, duplicate flag 1, size at most 10, date 11,
  // time 10.
  char text[64];
  std::memset(text, ' ', sizeof text);
  char* p = text;
  p = put_bytes(p, f.name, name_length(f.name));
  if (settings.word(kWordFileNameStyle) == 1) {
    *p++ = '.';
  } else {
    p = std::max(p, text + 9);
  }
  p = put_bytes(p, f.ext, name_length(f.ext));
  p = std::max(p, text + kNameWidth);
  if (flag_on(kFlagDuplicate)) {
    const bool same = previous >= 0 && std::strcmp(catalog.files[previous].name, f.name) == 0 &&
                      std::strcmp(catalog.files[previous].ext, f.ext) == 0;
    *p++ = same ? '*' : ' ';
  }
  if (flag_on(kFlagSize)) p = put_number(p, f.size, 8);
  if (flag_on(kFlagDate)) {
    const FileDate d = unpack_file_date(file);
    p += 2;
    if (date_style_named()) {
      p = put_number(p, d.day, 2);
      *p++ = '-';
      p = put_bytes(p, month_name(static_cast<int>(d.month)), 3);
      *p++ = '-';
      p = put_number(p, d.year, 2);
    } else {
      unsigned part[3];
      date_in_order(d.day, d.month, d.year, part);
      for (int k = 0; k < 3; ++k) {
        if (k > 0) *p++ = '/';
        p = put_number(p, part[k], 2);
      }
    }
    if (flag_on(kFlagTime)) {
      p += 2;
      p = put_number(p, d.hours, 2);
      *p++ = ':';
      p = put_two_digits(p, d.minutes);
      if (flag_on(kFlagSeconds)) {
        *p++ = ':';
        p = put_two_digits(p, d.seconds);
      }
    }
  }
  e.append(text, static_cast<std::size_t>(p - text));
}

// A nameless entry fills the base width with its label and the disk's or
// subdirectory's name (unless a column of its own shows that name).
void nameless_fields(EntryBuilder& e, const FileRecord& f, int width, bool volume_column) {
  const bool disk = f.subdir == 0;
  const char* name = disk ? volume_name_of(f) : subdir_name(f.subdir);
  const bool own_column = disk ? volume_column : flag_on(kFlagSubdirectory);
  const bool labelled = disk ? width > kVolumeLabelMinWidth || volume_column
                             : static_cast<int>(std::strlen(name)) + kLabelWidth < width || own_column;
  if (labelled) {
    e.append(disk ? "Volume label" : "Subdirectory");
    width -= kLabelWidth;
  }
  if (!own_column) {
    if (labelled) {
      e.append(" ");
      --width;
    }
    char text[160];
    if (width < 0) width = 0;
    std::snprintf(text, sizeof text, "%-*.*s", width, width, name);
    e.append(text);
    width = 0;
  }
  e.pad(width);
}

}  // namespace

int entry_base_width() {
  int width = kNameWidth;
  if (flag_on(kFlagDuplicate)) width += 1;
  if (flag_on(kFlagSize)) width += 8;
  if (flag_on(kFlagDate)) {
    width += date_style_named() ? 11 : 10;
    if (flag_on(kFlagTime)) width += flag_on(kFlagSeconds) ? 10 : 7;
  }
  return width;
}

EntryBuilder::EntryBuilder(char* out, std::size_t capacity, int line_width, int indent)
    : out_(out), capacity_(capacity), line_width_(line_width), indent_(indent) {}

void EntryBuilder::put(char ch) {
  // The last byte of the block is kept for the zero byte.
  if (used_ + 1 < capacity_) out_[used_++] = ch;
}

void EntryBuilder::append(const char* text) {
  // Text that would be cut away whole is not even measured.
  if (line_full()) return;
  append(text, std::strlen(text));
}

void EntryBuilder::append_uncut(const char* text) {
  const std::size_t length = std::strlen(text);
  const std::size_t block_room = used_ + 1 < capacity_ ? capacity_ - 1 - used_ : 0;
  const std::size_t n = length < block_room ? length : block_room;
  std::memcpy(out_ + used_, text, n);
  used_ += n;
  line_length_ += static_cast<int>(length);
}

void EntryBuilder::start_line() {
  truncating_ = true;
  while (used_ > line_start_ && out_[used_ - 1] == ' ') --used_;
  put('\n');
  line_start_ = used_;
  line_length_ = 0;
  for (int k = 0; k < indent_; ++k) put(' ');
  append("    ", kContinuationIndent);
  ++lines_;
}

int EntryBuilder::trailing_field(const char* text, int delimiter, bool enabled, bool same_line, int width) {
  if (!enabled) return 0;
  truncating_ = flag_on(kFlagTruncate);
  if (text == nullptr || text[0] == '\0') {
    if (!same_line) return 0;
    text = "";
    delimiter = 0;
  }
  if (delimiter < 0 || delimiter >= kDelimiterCount) delimiter = 0;
  int length = static_cast<int>(std::strlen(text));
  int room = width > 0 ? width + 2 : length + 2 + (delimiter != 0 ? 2 : 0);
  // An empty field of variable width is only its two blanks: where they do
  // not fit they are left out rather than given a line that would hold
  // nothing.
  const bool blanks_only = length == 0 && width <= 0;
  const int lines_before = lines_;
  if (!same_line) start_line();
  for (;;) {
    const int excess = line_length_ + room - line_width_;
    if (excess <= 0) break;
    if (truncating_) {
      room -= excess;
      length = length > excess ? length - excess : 0;
      break;
    }
    if (blanks_only) return 0;
    start_line();
  }
  if (room > 0) {
    // Two blanks, the delimited text, then blanks: `room` columns in all.
    int left = room;
    auto piece = [&](const char* p, int n) {
      if (n > left) n = left;
      if (n <= 0) return;  // an empty delimiter, or no room left
      append(p, static_cast<std::size_t>(n));
      left -= n;
    };
    piece("  ", 2);
    if (length > 0) {
      piece(kOpening[delimiter].data(), static_cast<int>(kOpening[delimiter].size()));
      piece(text, length);
      piece(kClosing[delimiter].data(), static_cast<int>(kClosing[delimiter].size()));
    }
    pad(left);
  }
  return lines_ - lines_before;
}

std::size_t EntryBuilder::finish() {
  if (capacity_ == 0) return 0;
  if (used_ >= capacity_) used_ = capacity_ - 1;
  out_[used_++] = '\0';
  return used_;
}

int build_entry(std::uint16_t file, long previous, int base_width, bool volume_column, int line_width, char* out,
                std::size_t capacity, std::size_t* bytes) {
  const FileRecord& f = catalog.files[file];
  EntryBuilder e(out, capacity, line_width);
  if (f.name[0] != '\0' || f.is_member()) {
    named_fields(e, file, previous);
  } else {
    nameless_fields(e, f, base_width, volume_column);
  }
  // The volume, the subdirectory and the archive are looked up only when
  // the line has room left for them.
  if (volume_column) {
    e.append("  ", 2);
    if (!e.line_full()) {
      const char* volume = volume_name_of(f);
      append_left(e, volume, std::strlen(volume), 11);
    }
  }
  if (flag_on(kFlagSubdirectory)) {
    e.append(" ");
    if (!e.line_full()) e.append(subdir_name_of(f));
  }
  if (flag_on(kFlagArchiveName) && f.is_member() && !e.line_full()) {
    if (!flag_on(kFlagSubdirectory)) e.append("  ");
    const FileRecord& place = place_of(f);
    e.append("[", 1);
    e.append(place.name);
    e.append(".", 1);
    e.append(place.ext);
    e.append("]", 1);
  }
  const bool same_line = settings.flag(kFlagNewLineStored) != 0;
  const int delimiter = settings.word(kWordCategoryDelimiter);
  const int width = settings.word(kWordCommentWidth);
  if (flag_on(kFlagCommentsBefore)) {
    e.trailing_field(f.comment, delimiter, flag_on(kFlagComment), same_line, width);
    e.trailing_field(f.category, 0, flag_on(kFlagCategory), same_line, 0);
  } else {
    e.trailing_field(f.category, delimiter, flag_on(kFlagCategory), same_line, width);
    e.trailing_field(f.comment, 0, flag_on(kFlagComment), same_line, 0);
  }
  *bytes = e.finish();
  return e.lines();
}

}  // namespace vlr::listmakr
