#include "vlrimport/import.h"

#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/saver.h"
#include "console/dialog.h"
#include "console/lineedit.h"
#include "console/name_prompt.h"
#include "console/screen.h"
#include "platform/machine.h"
#include "vlrimport/comment_file.h"

namespace vlr::import {
namespace {

constexpr int kPreviewLines = 15;
constexpr int kColumnDigits = 3;
constexpr int kCategoryChars = 65;
constexpr long kExtensionOffset = 9;  // the default extension column after the name column
constexpr long kCommentOffset = 4;    // the default comment column after the extension column
constexpr std::uint8_t kPreviewBlank = 0xFF;
constexpr const char* kRuler = "....+....1....+....2....+....3....+....4....+....5....+....6....+....7....+....8";

enum class PassEnd { another, finish, quit };

// The first lines of the file as they will be read, and the ruler; the file
// is read from its start again afterwards.
void show_preview(CommentReader& reader, bool strip) {
  put_line("Beginning lines of comment file (and ruler):", kToScreen);
  char line[kCommentLineSize];
  for (int i = 0; i < kPreviewLines && reader.next(line, strip); ++i) {
    line[std::strcspn(line, "\r")] = '\0';
    for (char* p = line; *p; ++p)
      if (static_cast<std::uint8_t>(*p) == kPreviewBlank) *p = ' ';
    put_line(line, kToScreen);
  }
  put_line(kRuler, kToScreen);
  reader.rewind();
}

// A column, 1-based: the prompt and the default, the cursor back on the
// default, up to 3 digits. A column below 1 is refused with the alarm and
// the default kept. -1 after Esc.
long ask_column(const char* prompt, long default_column) {
  char shown[24];
  std::snprintf(shown, sizeof shown, "%ld", default_column);
  put_strs(kToScreen, {prompt, shown});
  where_cursor();
  gotoxy(screen.cursor_col - static_cast<int>(std::strlen(shown)), screen.cursor_row);
  long column = get_number(default_column, kColumnDigits);
  if (edit.escape) return -1;
  if (column < 1) {
    if (!dialog.number_error) alarm();
    column = default_column;
  }
  return column;
}

// Steps of one run of the program.
class Import {
 public:
  explicit Import(const char* given_name) : use_given_(given_name != nullptr) {
    if (given_name) std::snprintf(name_, sizeof name_, "%s", given_name);
  }
  int run();

 private:
  PassEnd pass();
  platform::StreamPtr open_comment_file();
  bool ask_format(PassSettings& pass);
  void show_counts(const PassCounts& counts);

  char name_[kCommentFileNameChars + 1] = {};
  bool use_given_;
  bool first_pass_ = true;  // until a pass has read its file to the end
  NameIndex index_;
};

// Asks for the name (unless the command line gave one) until a file opens;
// null when the user gave up with Esc.
platform::StreamPtr Import::open_comment_file() {
  for (;;) {
    if (!use_given_) {
      name_[0] = '\0';
      put_line("\nEnter/edit name of file containing comments:", kToScreen);
      if (!edit_name_here(name_)) return nullptr;
    }
    use_given_ = false;
    platform::StreamPtr file = platform::machine().dos.open(name_, platform::OpenMode::read_text);
    if (file) return file;
    message(format_message("Can't open %s", name_), kMsgNoAlarm);
  }
}

// Steps 5 to 11 of a pass: false after Esc.
bool Import::ask_format(PassSettings& pass) {
  put_str("Is input format fn.ext (Y/N): ", kToScreen);
  pass.format.fn_ext = yes_no(YesNoDefault::none);
  const long name_column = ask_column("Enter starting column for filename: ", 1);
  if (name_column < 0) return false;
  long ext_column = name_column + kExtensionOffset;
  if (!pass.format.fn_ext && (ext_column = ask_column("Enter starting column for extension: ", ext_column)) < 0)
    return false;
  const long comment_column = ask_column("Enter starting column for comments: ", ext_column + kCommentOffset);
  if (comment_column < 0) return false;
  pass.format.name_column = static_cast<std::size_t>(name_column - 1);
  pass.format.ext_column = static_cast<std::size_t>(ext_column - 1);
  pass.format.comment_column = static_cast<std::size_t>(comment_column - 1);

  put_str("Do you want to replace previously existing comments in database? (Y/N): ", kToScreen);
  pass.replace = yes_no(YesNoDefault::none);
  put_str("Enter common category for all files or return: ", kToScreen);
  const OwnedText category = getname(kCategoryChars, 0, nullptr);
  if (edit.escape) return false;
  if (category && !(pass.category = catalog.strings.copy(category.get()))) {
    message("Out of memory", kMsgNoAlarm);
    return false;
  }
  return true;
}

void Import::show_counts(const PassCounts& counts) {
  new_line(kToScreen);
  new_line(kToScreen);
  put_line(format_message("%u input lines", counts.input_lines), kToScreen);
  put_line(format_message("%u appeared to have a filename and comment", counts.with_comment), kToScreen);
  put_line(format_message("%u different comments added to %u database entries", counts.matched, counts.changed),
           kToScreen);
}

PassEnd Import::pass() {
  platform::StreamPtr file = open_comment_file();
  if (!file) return PassEnd::quit;
  PassSettings settings;
  put_str("Strip high-bits from file? (Y/N): ", kToScreen);
  settings.strip = yes_no(YesNoDefault::yes);
  {
    CommentReader preview(*file);
    show_preview(preview, settings.strip);
  }
  if (!ask_format(settings)) return PassEnd::finish;

  if (first_pass_) {
    put_str("Sorting...", kToScreen);
    show_cursor();
    index_.build();
  }
  put_str("\nProcessing...", kToScreen);
  show_cursor();
  PassCounts counts;
  const bool complete = import_lines(*file, settings, index_, counts);
  file->close();
  if (!complete) message("Out of memory", kMsgNoAlarm);
  first_pass_ = false;
  show_counts(counts);

  put_str("\nDo you want to make another pass? (Y/N): ", kToScreen);
  return yes_no(YesNoDefault::no) ? PassEnd::another : PassEnd::finish;
}

int Import::run() {
  PassEnd end;
  while ((end = pass()) == PassEnd::another) {}
  // Esc at the file prompt ends without saving, and so does an end before
  // any pass has read its file.
  if (end == PassEnd::quit || first_pass_) return 1;
  return save_catalog() ? 0 : 1;
}

}  // namespace

bool import_lines(platform::Stream& file, const PassSettings& pass, const NameIndex& index, PassCounts& counts) {
  CommentReader reader(file);
  char line[kCommentLineSize];
  CommentLine parsed;
  while (reader.next(line, pass.strip)) {
    ++counts.input_lines;
    if (!parse_comment_line(line, pass.format, parsed)) continue;
    ++counts.with_comment;
    const ApplyResult applied = apply_comment(index, parsed, pass.replace, pass.category);
    counts.changed += applied.changed;
    if (applied.changed > 0) ++counts.matched;
    if (applied.out_of_memory) return false;
  }
  return true;
}

int run_import(const char* comment_file) { return Import(comment_file).run(); }

}  // namespace vlr::import
