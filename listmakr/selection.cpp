// File selection: the option line and its checks, one question per chosen
// criterion, and the file test over the candidates.
#include "listmakr/selection.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/settings.h"
#include "catalog/catalog.h"
#include "catalog/sort.h"
#include "console/keyboard.h"
#include "console/lineedit.h"
#include "console/listedit.h"
#include "console/screen.h"
#include "platform/ascii.h"

namespace vlr {

SelectionState selection;

SearchString::~SearchString() {
  std::unique_ptr<SearchString> rest = std::move(next);
  while (rest) rest = std::move(rest->next);
}

void reset_selection() { selection = SelectionState{}; }

namespace {

constexpr int kOptionLineWidth = 79;
// Option lists: macros, alarm on unhandled keys.
constexpr std::uint16_t kOptionLineEdit = kEditMacros | kEditAlarmUnhandled;
constexpr int kPatternLength = 64;
constexpr int kDiskNameLength = 11;
constexpr int kSearchStringLength = 12;
constexpr int kDateLength = 10;
constexpr int kSizeWidth = 10;
constexpr int kEarliestDosYear = 80;  // years since 1900 of a date word 0
constexpr int kLatestDosYear = 207;   // ... of the last year it holds

const char* const kOptionText =
    "Available selection options (-1 through -5 are rejection options):\n"
    "   (-)1 - file names and extensions 7 - size range\n"
    "   (-)2 - subdirectory name         8 - exclude configured exceptions\n"
    "   (-)3 - disk name                 9 - exclude archive file members\n"
    "   (-)4 - comment                  10 - only archive files and members\n"
    "   (-)5 - category                 11 - name, comment or category\n"
    "      6 - date range";

// The extensions that option 10 takes for archive files.
bool is_archive_extension(const char* ext) {
  for (const ArchiveType& type : archive_type_table)
    if (std::strcmp(type.ext, ext) == 0) return true;
  return false;
}

bool& chosen(int option) { return selection.chosen[option - kLowestOption]; }

void refuse(const char* text) { message(text, kMsgNoWait); }

enum class LineResult { kTaken, kRefused, kEscaped };

// Splits the edited option line into selection.options.
LineResult take_option_line(const char* line, std::uint16_t end_key) {
  if (end_key == kEsc) return LineResult::kEscaped;
  selection.option_count = 0;
  if (end_key == kEnter) {
    char token[kOptionLineWidth + 1];
    for (const char* p = line; next_option_token(p, token, sizeof token);) {
      if (selection.option_count == kMaxSelectionOptions) {
        refuse("Too many selection options\n");
        return LineResult::kRefused;
      }
      int value = 0;
      if (!read_option_number(token, value)) {
        refuse(format_message("Error, bad selection option %s\n", token));
        return LineResult::kRefused;
      }
      selection.options[selection.option_count++] = static_cast<std::int16_t>(value < INT16_MIN   ? INT16_MIN
                                                                              : value > INT16_MAX ? INT16_MAX
                                                                                                  : value);
    }
  }
  if (selection.option_count == 0) selection.options[selection.option_count++] = 0;
  return LineResult::kTaken;
}

// Shows a question; `line` starts a new line after it.
void ask(const char* text, bool line) {
  put_str(text, kToScreen);
  if (line) new_line(kToScreen);
}

// A typed text of up to maxlen characters (upper case); none for an empty
// answer. *escaped tells whether it was abandoned.
OwnedText answer(int maxlen, bool* escaped) {
  edit.escape = false;
  OwnedText text = getname(maxlen, 1, nullptr);
  *escaped = edit.escape;
  new_line(kToScreen);
  return text;
}

// Repeats the question until a text is given; false when abandoned.
bool required_answer(const char* question, bool line, int maxlen, OwnedText& out) {
  for (;;) {
    ask(question, line);
    bool escaped = false;
    out = answer(maxlen, &escaped);
    if (escaped) return false;
    if (out) return true;
  }
}

bool optional_answer(const char* question, bool line, OwnedText& out) {
  ask(question, line);
  bool escaped = false;
  out = answer(kPatternLength, &escaped);
  return !escaped;
}

// A disk name is padded with blanks to the stored 11 characters, unless it
// is a "*" search.
bool disk_answer(const char* question, bool line, OwnedText& out) {
  if (!required_answer(question, line, kDiskNameLength, out)) return false;
  out = padded_disk_name(std::move(out));
  return out != nullptr;
}

// The list editor until the list holds an entry; false when abandoned.
bool spec_list_answer(const char* question, SpecList& list) {
  for (;;) {
    ask(question, true);
    list = purge_list(GET_LIST(list, 0));
    if (edit.escape) return false;
    if (list) return true;
  }
}

// A number question showing its default, the cursor moved back onto it.
bool size_answer(const char* question, const char* shown, std::uint32_t default_value, std::uint32_t& out) {
  put_strs(kToScreen, {question, shown});
  put_spaces(-static_cast<int>(std::strlen(shown)), kToScreen);
  edit.escape = false;
  const long value = get_number(static_cast<long>(default_value), kSizeWidth);
  new_line(kToScreen);
  if (edit.escape) return false;
  out = static_cast<std::uint32_t>(value);
  return true;
}

// Search strings until an empty answer; the list replaces the old one.
// An abandoned or failed entry gives no list.
enum class SearchResult { kGiven, kEmpty, kEscaped };
SearchResult search_strings_answer() {
  std::unique_ptr<SearchString> list;
  std::unique_ptr<SearchString>* tail = &list;
  for (;;) {
    put_str("Search string: ", kToScreen);
    bool escaped = false;
    OwnedText typed = answer(kSearchStringLength, &escaped);
    if (escaped) return SearchResult::kEscaped;
    if (!typed) break;
    const std::size_t n = std::strlen(typed.get());
    std::unique_ptr<SearchString> node(new (std::nothrow) SearchString);
    OwnedText text(new (std::nothrow) char[n + 2]);
    if (!node || !text) {
      message("Out of memory in get_zip", kMsgBottomRow);
      return SearchResult::kEmpty;
    }
    text[0] = '*';
    std::memcpy(text.get() + 1, typed.get(), n + 1);
    node->text = std::move(text);
    *tail = std::move(node);
    tail = &(*tail)->next;
  }
  if (!list) return SearchResult::kEmpty;
  selection.search_strings = std::move(list);
  return SearchResult::kGiven;
}

// The parameter of one option; false when abandoned.
bool ask_parameter(int option) {
  SelectionState& s = selection;
  switch (option) {
    case 1: return spec_list_answer("Enter file selection specs (one per line):", s.select_specs);
    case -1: return spec_list_answer("Enter file rejection specs (one per line):", s.reject_specs);
    case 2:
      if (backup_check.on)
        put_str("Subdirectory selection will only be applied to disk being checked for backups\n", kToScreen);
      return required_answer("Enter subdirectory name (with leading \\): ", false, kPatternLength, s.subdir);
    case -2:
      return required_answer("Enter subdirectory rejection name (with leading \\):", true, kPatternLength,
                             s.subdir_reject);
    case 3: return disk_answer("Enter disk name: ", false, s.disk);
    case -3: return disk_answer("Enter disk rejection name: ", false, s.disk_reject);
    case 4: return optional_answer("Enter comment (* matches any, return matches none): ", false, s.comment);
    case -4:
      return optional_answer("Enter comment to reject (* matches any, return matches none):", true, s.comment_reject);
    case 5: return optional_answer("Enter category (* matches any, return matches none): ", false, s.category);
    case -5:
      return optional_answer("Enter category to reject (* matches any, return matches none):", true, s.category_reject);
    case 6: return ask_date_range(s.earliest, s.latest);
    case 7:
      return size_answer("Enter minimum file size: ", "0", kDefaultMinSize, s.min_size) &&
             size_answer("Enter maximum file size: ", "10000000", kDefaultMaxSize, s.max_size);
    case 8: ask("Configured exceptions will be excluded", true); return true;
    case 9: ask("Members of archive files will be excluded", true); return true;
    case 10: ask("Only archive files and members will be included", true); return true;
    case 11:
      for (;;) {
        ask("Enter universal search strings (one per line, no * needed): ", true);
        const SearchResult r = search_strings_answer();
        if (r == SearchResult::kEscaped) return false;
        if (r == SearchResult::kGiven) return true;
      }
    case 12: ask("Selection starting from previous subset", true); return true;
    default: return true;  // 0: all files
  }
}

// Checks the options in the order typed and asks their parameters.
enum class CheckResult { kDone, kRefused, kEscaped };
CheckResult check_options() {
  for (bool& c : selection.chosen) c = false;
  for (int k = 0; k < selection.option_count; ++k) {
    const int option = selection.options[k];
    if (option < kLowestOption || option > kHighestOption || (option == 12 && !catalog.previous_subset)) {
      refuse(format_message("Illegal selection option %d\n", option));
      return CheckResult::kRefused;
    }
    if (chosen(option)) {
      refuse(format_message("Duplicate selection option %d\n", option));
      return CheckResult::kRefused;
    }
    chosen(option) = true;
    if (!ask_parameter(option)) return CheckResult::kEscaped;
  }
  return CheckResult::kDone;
}

bool spec_matches(const SpecList& list, const FileRecord& f) {
  for (const SpecEntry* e = list.get(); e != nullptr; e = e->next.get())
    if (pattern_match(e->name, f.name) && pattern_match(e->ext, f.ext)) return true;
  return false;
}

// An empty pattern takes the files without the text; any other must match.
bool text_criterion(const OwnedText& pattern, const char* text) {
  if (!pattern) return text == nullptr || text[0] == '\0';
  return pattern_match(pattern.get(), text);
}

bool universal_match(const FileRecord& f) {
  for (const SearchString* s = selection.search_strings.get(); s != nullptr; s = s->next.get()) {
    const char* p = s->text.get();
    if (pattern_match(p, f.name) || pattern_match(p, f.ext) || pattern_match(p, f.comment) ||
        pattern_match(p, f.category))
      return true;
  }
  return false;
}

bool passes(const FileRecord& f) {
  const SelectionState& s = selection;
  auto on = [](int option) { return selection.chosen[option - kLowestOption]; };
  const char* subdir = subdir_name_of(f);
  if (on(1) && !spec_matches(s.select_specs, f)) return false;
  if (on(-1) && spec_matches(s.reject_specs, f)) return false;
  if (on(2) && !(backup_check.on && f.volume_number() != backup_check.disk) && !pattern_match(s.subdir.get(), subdir))
    return false;
  if (on(-2) && pattern_match(s.subdir_reject.get(), subdir)) return false;
  if (on(3) && !pattern_match(s.disk.get(), volume_name_of(f))) return false;
  if (on(-3) && pattern_match(s.disk_reject.get(), volume_name_of(f))) return false;
  if (on(4) && !text_criterion(s.comment, f.comment)) return false;
  if (on(-4) && pattern_match(s.comment_reject.get(), f.comment)) return false;
  if (on(5) && !text_criterion(s.category, f.category)) return false;
  if (on(-5) && pattern_match(s.category_reject.get(), f.category)) return false;
  if (on(6) && (f.date < s.earliest || f.date > s.latest)) return false;
  if (on(7) && (f.size < s.min_size || f.size > s.max_size)) return false;
  if (on(8) && spec_matches(settings.exceptions, f)) return false;
  if (on(9) && f.is_member()) return false;
  if (on(10) && !f.is_member() && !is_archive_extension(f.ext)) return false;
  if (on(11) && !universal_match(f)) return false;
  return true;
}

// Tests the candidates and writes those that pass to the front of the
// selection index; returns their number. When none passes nothing has been
// written, so the previous selection is still whole.
std::uint16_t select_files() {
  std::uint16_t* index = catalog.selection.get();
  const bool from_subset = chosen(12);
  const std::uint32_t candidates = from_subset ? catalog.selected : catalog.nf;
  std::uint16_t count = 0;
  for (std::uint32_t k = 0; k < candidates; ++k) {
    const std::uint16_t number = from_subset ? index[k] : static_cast<std::uint16_t>(k);
    if (number < catalog.nf && passes(catalog.files[number])) index[count++] = number;
  }
  return count;
}

void release_patterns() {
  SelectionState& s = selection;
  for (OwnedText* p : {&s.subdir, &s.subdir_reject, &s.disk, &s.disk_reject, &s.comment, &s.comment_reject, &s.category,
                       &s.category_reject})
    p->reset();
}

int run_selection() {
  char line[kOptionLineWidth + 1];
  std::snprintf(line, sizeof line, "%s", settings.selection_list);
  bool first = true;
  for (;;) {
    // After a refused line its message stays in view above the new prompt.
    if (first) clear_screen(kToScreen);
    first = false;
    put_str(kOptionText, kToScreen);
    if (catalog.previous_subset) put_str("\n               12 - select from previous subset", kToScreen);
    put_strs(kToScreen, {"\nEnter/edit list of desired options (none for all files) ", abort_key_text, ":\n"});
    where_cursor();
    const std::uint16_t key = edit_line(kOptionLineWidth, screen.cursor_col, screen.cursor_row, line, kOptionLineEdit);
    new_line(kToScreen);
    const LineResult taken = take_option_line(line, key);
    if (taken == LineResult::kEscaped) return 1;
    if (taken == LineResult::kRefused) continue;
    const CheckResult checked = check_options();
    if (checked == CheckResult::kEscaped) return 1;
    if (checked == CheckResult::kDone) break;
  }

  put_str("Selecting...", kToScreen);
  const std::uint16_t count = select_files();
  new_line(kToScreen);
  if (count == 0) {
    message("\nNo files match selection criteria", kMsgNoAlarm);
    return 1;
  }
  catalog.selected = count;
  new_line(kToScreen);
  put_long(count, 0, kToScreen);
  put_line(" files match selection criteria", kToScreen);
  catalog.previous_subset = true;
  return 0;
}

}  // namespace

bool next_option_token(const char*& p, char* token, std::size_t size) {
  while (*p == ',' || *p == ' ') ++p;
  if (*p == '\0') return false;
  std::size_t n = 0;
  while (*p != '\0' && *p != ',' && *p != ' ') {
    if (n + 1 < size) token[n++] = *p;
    ++p;
  }
  token[n] = '\0';
  return true;
}

bool read_option_number(const char* token, int& value) {
  char* end = nullptr;
  const long n = std::strtol(token, &end, 10);
  if (end == token) return false;
  value = n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : static_cast<int>(n);
  return true;
}

OwnedText padded_disk_name(OwnedText typed) {
  if (!typed || typed[0] == '*') return typed;
  OwnedText padded(new (std::nothrow) char[kDiskNameLength + 1]);
  if (padded) std::snprintf(padded.get(), kDiskNameLength + 1, "%-11s", typed.get());
  return padded;
}

bool pattern_match(const char* pattern, const char* text) {
  if (pattern == nullptr || text == nullptr) return false;
  if (pattern[0] == '*' && pattern[1] != '\0') {
    const char* rest = pattern + 1;
    const std::size_t n = std::strlen(rest);
    for (const char* t = text; *t != '\0'; ++t) {
      std::size_t i = 0;
      while (i < n && t[i] != '\0' &&
             platform::upper_ascii(static_cast<std::uint8_t>(t[i])) == static_cast<std::uint8_t>(rest[i]))
        ++i;
      if (i == n) return true;
    }
    return false;
  }
  const char* t = text;
  for (const char* p = pattern;; ++p) {
    if (*p == '*') return true;
    if (*p == '?') {
      if (*t != '\0') ++t;
      continue;
    }
    if (static_cast<std::uint8_t>(*p) != platform::upper_ascii(static_cast<std::uint8_t>(*t))) return false;
    if (*p == '\0') return true;
    ++t;
  }
}

bool parse_date(const char* text, std::uint16_t& date) {
  int n[3] = {};
  if (std::sscanf(text, "%d/%d/%d", &n[0], &n[1], &n[2]) != 3) return false;
  int part[3] = {};  // month, day, year
  for (int k = 0; k < 3; ++k) part[date_order.order[k]] = n[k];
  const int month = part[kDateMonth], day = part[kDateDay];
  int year = part[kDateYear];
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  if (year < 80) year += 100;
  if (year > 1900) year -= 1900;
  if (year < kEarliestDosYear || year > kLatestDosYear) return false;
  date = static_cast<std::uint16_t>(((year - kEarliestDosYear) << 9) | (month << 5) | day);
  return true;
}

bool ask_date_range(std::uint16_t& earliest, std::uint16_t& latest) {
  static const char* const kFormats[] = {"mm/dd/yy", "dd/mm/yy", "yy/mm/dd", "dd/mm/yy"};
  const std::uint16_t style = settings.word(kWordDateStyle);
  const char* format = kFormats[style < 4 ? style : 0];
  struct Limit {
    const char* word;
    std::uint16_t none;
    std::uint16_t& value;
  };
  for (const Limit& limit : {Limit{"earliest", kNoEarliestDate, earliest}, Limit{"latest", kNoLatestDate, latest}}) {
    for (;;) {
      put_strs(kToScreen, {"Enter ", limit.word, " date (", format, "): (no limit)"});
      put_spaces(-10, kToScreen);
      bool escaped = false;
      OwnedText typed = answer(kDateLength, &escaped);
      if (escaped) return false;
      if (!typed) {
        limit.value = limit.none;
        break;
      }
      if (parse_date(typed.get(), limit.value)) break;
      put_str("\nInvalid date", kToScreen);
      new_line(kToScreen);
    }
  }
  return true;
}

int file_selection() {
  const int result = run_selection();
  release_patterns();
  return result;
}

}  // namespace vlr
