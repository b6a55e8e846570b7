// File selection: the option line and its checks, one question per chosen
// criterion, and the criteria their answers make for the query engine.
#include "listmakr/selection.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/settings.h"
#include "catalog/catalog.h"
#include "console/keyboard.h"
#include "console/lineedit.h"
#include "console/listedit.h"
#include "console/screen.h"
#include "query/criteria.h"

namespace vlr {

SelectionState selection;
BackupCheck backup_check;

SearchString::~SearchString() {
  // Moving the tail out first leaves this node with nothing to destroy recursively. In the loop,
  // the assignment detaches the following node before it deletes the current one, so each nested
  // destructor finds an empty next. A long list therefore uses constant stack depth.
  std::unique_ptr<SearchString> rest = std::move(next);
  while (rest) rest = std::move(rest->next);
}

void reset_selection() {
  // Assigning a fresh state also frees the spec lists, pattern texts and search strings the old
  // one owned.
  selection = SelectionState{};
  backup_check = BackupCheck{};
}

namespace {

constexpr int kOptionLineWidth = 79;
// Option lists: macros, alarm on unhandled keys.
constexpr std::uint16_t kOptionLineEdit = kEditMacros | kEditAlarmUnhandled;
// These lengths count typed characters without the terminator.
constexpr int kPatternLength = 64;
constexpr int kDiskNameLength = 11;
constexpr int kSearchStringLength = 12;
constexpr int kDateLength = 10;
constexpr int kSizeWidth = 10;

const char* const kOptionText =
    "Available selection options (-1 through -5 are rejection options):\n"
    "   (-)1 - file names and extensions 7 - size range\n"
    "   (-)2 - subdirectory name         8 - exclude configured exceptions\n"
    "   (-)3 - disk name                 9 - exclude archive file members\n"
    "   (-)4 - comment                  10 - only archive files and members\n"
    "   (-)5 - category                 11 - name, comment or category\n"
    "      6 - date range";

// Maps an option number to its flag: -5 is at index 0, 0 at 5 and 12 at 17. There is no range
// check here, so a typed number must pass the bounds test in check_options() first.
bool& chosen(int option) { return selection.chosen[option - kLowestOption]; }

void refuse(const char* text) { message(text, kMsgNoWait); }

enum class LineResult { kTaken, kRefused, kEscaped };

// Splits the edited option line into selection.options.
LineResult take_option_line(const char* line, std::uint16_t end_key) {
  // Esc returns before the count is cleared, so the options of the previous line stay in place.
  if (end_key == kEsc) return LineResult::kEscaped;
  selection.option_count = 0;
  // A line left with a key other than Enter or Esc is not parsed. Its count stays 0 and it ends up
  // as option 0, all files.
  if (end_key == kEnter) {
    char token[kOptionLineWidth + 1];
    for (const char* p = line; next_option_token(p, token, sizeof token);) {
      // Tested before storing, so a twentieth token is refused instead of written past the end of
      // the array.
      if (selection.option_count == kMaxSelectionOptions) {
        refuse("Too many selection options\n");
        return LineResult::kRefused;
      }
      int value = 0;
      if (!read_option_number(token, value)) {
        refuse(format_message("Error, bad selection option %s\n", token));
        return LineResult::kRefused;
      }
      // Clamped rather than cut to 16 bits, because a cut could turn a bad number into a valid
      // option: 65537 would become 1. Clamped to 32767, it is refused by check_options().
      selection.options[selection.option_count++] = static_cast<std::int16_t>(value < INT16_MIN   ? INT16_MIN
                                                                              : value > INT16_MAX ? INT16_MAX
                                                                                                  : value);
    }
  }
  // An empty line becomes the single option 0, so later code has at least one option to go
  // through.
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
  // The flag is shared by the console code, so it is cleared before the input and copied right
  // after it. A leftover Esc from an earlier question would otherwise abandon this one.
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
    // The abandon test comes before the text test; otherwise Esc without a text would just repeat
    // the question.
    if (escaped) return false;
    if (out) return true;
  }
}

// Unlike required_answer(), this accepts an empty answer. `out` is then null, which text_of()
// later turns into an empty pattern.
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
  // No memory for the padded name gives false as well, so the caller treats it like an abandoned
  // question.
  return out != nullptr;
}

// The list editor until the list holds an entry; false when abandoned.
bool spec_list_answer(const char* question, SpecList& list) {
  for (;;) {
    ask(question, true);
    // The list from the last selection is handed to the editor as the starting point. The result
    // is stored before the Esc test, so what the editor returned replaces the old list even when
    // the question is abandoned.
    list = purge_list(GET_LIST(list, 0));
    if (edit.escape) return false;
    if (list) return true;
  }
}

// A size question showing its default, the cursor moved back onto it; a
// number that is no unsigned 32-bit size is refused with the alarm and the
// question asked again.
bool size_answer(const char* question, const char* shown, std::uint32_t default_value, std::uint32_t& out) {
  for (;;) {
    put_strs(kToScreen, {question, shown});
    // A negative count moves the cursor back: for the default "10000000" it goes back 8 columns,
    // so typing starts on the first digit.
    put_spaces(-static_cast<int>(std::strlen(shown)), kToScreen);
    edit.escape = false;
    const std::optional<std::uint32_t> value = get_unsigned(default_value, kSizeWidth);
    new_line(kToScreen);
    if (edit.escape) return false;
    if (value) {
      out = *value;
      return true;
    }
  }
}

// Search strings until an empty answer; the list replaces the old one.
// An abandoned or failed entry gives no list.
enum class SearchResult { kGiven, kEmpty, kEscaped };
SearchResult search_strings_answer() {
  std::unique_ptr<SearchString> list;
  // `tail` points at the empty link where the next node belongs, so strings are appended in the
  // order typed without walking the list.
  std::unique_ptr<SearchString>* tail = &list;
  for (;;) {
    put_str("Search string: ", kToScreen);
    bool escaped = false;
    OwnedText typed = answer(kSearchStringLength, &escaped);
    // Returning here drops the local list and leaves the strings of the previous selection
    // untouched.
    if (escaped) return SearchResult::kEscaped;
    if (!typed) break;
    const std::size_t n = std::strlen(typed.get());
    std::unique_ptr<SearchString> node(new (std::nothrow) SearchString);
    // Two bytes more than the typed length, for the "*" in front and the terminator: "abc" needs 5
    // bytes.
    OwnedText text(new (std::nothrow) char[n + 2]);
    // Both allocations return null on failure instead of throwing. Reporting kEmpty makes
    // ask_parameter() put the question again, and the strings typed so far are dropped.
    if (!node || !text) {
      message("Out of memory in get_zip", kMsgBottomRow);
      return SearchResult::kEmpty;
    }
    text[0] = '*';
    // Copies n + 1 bytes so that the terminator comes along.
    std::memcpy(text.get() + 1, typed.get(), n + 1);
    node->text = std::move(text);
    *tail = std::move(node);
    tail = &(*tail)->next;
  }
  if (!list) return SearchResult::kEmpty;
  // The old list is replaced at this point, once a complete new one with at least one string
  // exists.
  selection.search_strings = std::move(list);
  return SearchResult::kGiven;
}

// The parameter of one option; false when abandoned.
bool ask_parameter(int option) {
  // Answers go straight into the shared selection state. Those given before an abandoned question
  // stay there, but chosen_criteria() looks at an answer only when its option is flagged.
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
      // Abandoning the minimum skips the maximum question. A minimum already accepted stays stored
      // even if the maximum is then abandoned.
      return size_answer("Enter minimum file size: ", "0", kDefaultMinSize, s.min_size) &&
             size_answer("Enter maximum file size: ", "10000000", kDefaultMaxSize, s.max_size);
    case 8: ask("Configured exceptions will be excluded", true); return true;
    case 9: ask("Members of archive files will be excluded", true); return true;
    case 10: ask("Only archive files and members will be included", true); return true;
    case 11:
      // An empty first answer or a failed allocation asks again; leaving without a string takes
      // Esc.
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
  // Cleared on each call, since a refused line is edited and checked again. Flags left from the
  // first attempt would make its options look like duplicates.
  for (bool& c : selection.chosen) c = false;
  for (int k = 0; k < selection.option_count; ++k) {
    const int option = selection.options[k];
    // The range test protects the index used by chosen(). Option 12 is legal only once an earlier
    // selection has left a subset to start from.
    if (option < kLowestOption || option > kHighestOption || (option == 12 && !catalog.previous_subset)) {
      refuse(format_message("Illegal selection option %d\n", option));
      return CheckResult::kRefused;
    }
    if (chosen(option)) {
      refuse(format_message("Duplicate selection option %d\n", option));
      return CheckResult::kRefused;
    }
    chosen(option) = true;
    // The question is asked before the next option is checked. With "1,99" the user enters the
    // file specs first, and then the line is refused for 99.
    if (!ask_parameter(option)) return CheckResult::kEscaped;
  }
  return CheckResult::kDone;
}

// A pattern answer as the criteria hold it: an empty answer is "".
std::string text_of(const OwnedText& answer) { return answer ? answer.get() : ""; }

// Turns the stored answers into criteria, going by the option flags and not by whether an answer
// is present. This matters because spec lists, dates, sizes and search strings outlive a selection
// and would otherwise filter later ones.
query::Criteria chosen_criteria() {
  const SelectionState& s = selection;
  auto on = [](int option) { return selection.chosen[option - kLowestOption]; };
  query::Criteria c;
  if (on(1)) c.names = query::name_specs(s.select_specs);
  if (on(-1)) c.rejected_names = query::name_specs(s.reject_specs);
  if (on(2)) c.subdir = text_of(s.subdir);
  if (on(-2)) c.rejected_subdir = text_of(s.subdir_reject);
  if (on(3)) c.disk = text_of(s.disk);
  if (on(-3)) c.rejected_disk = text_of(s.disk_reject);
  if (on(4)) c.comment = text_of(s.comment);
  if (on(-4)) c.rejected_comment = text_of(s.comment_reject);
  if (on(5)) c.category = text_of(s.category);
  if (on(-5)) c.rejected_category = text_of(s.category_reject);
  if (on(6)) c.dates = query::DateRange{s.earliest, s.latest};
  if (on(7)) c.sizes = query::SizeRange{s.min_size, s.max_size};
  if (on(8)) c.exceptions = query::name_specs(settings.exceptions);
  c.no_members = on(9);
  c.archives_only = on(10);
  // The strings are handed over in the order typed.
  if (on(11))
    for (const SearchString* t = s.search_strings.get(); t != nullptr; t = t->next.get())
      c.search_strings.emplace_back(t->text.get() + 1);  // without the "*" in front
  // Set independently of the chosen options, since the mode comes from the caller's
  // BackupCheckScope and not from the option line.
  if (backup_check.on) c.backup_disk = backup_check.disk;
  return c;
}

// Tests the candidates and writes those that pass to the front of the
// selection index; returns their number. When none passes nothing has been
// written, so the previous selection is still whole.
std::uint16_t select_files() {
  std::uint16_t* index = catalog.selection.get();
  const query::Criteria criteria = chosen_criteria();
  // With option 12 the candidates are the entries of the current selection, read from the same
  // index that receives the result. Collecting the result in a separate vector keeps the copy
  // below from overwriting candidates still to be read.
  const std::vector<std::uint16_t> chosen_files =
      chosen(12) ? query::select_files(criteria, std::span<const std::uint16_t>(index, catalog.selected))
                 : query::select_files(criteria);
  std::copy(chosen_files.begin(), chosen_files.end(), index);
  return static_cast<std::uint16_t>(chosen_files.size());
}

// Spec lists and search strings are left alone here. An absent text counts as empty, so releasing
// one that was not asked for does no harm.
void release_patterns() {
  SelectionState& s = selection;
  for (OwnedText* p : {&s.subdir, &s.subdir_reject, &s.disk, &s.disk_reject, &s.comment, &s.comment_reject, &s.category,
                       &s.category_reject})
    p->reset();
}

Outcome run_selection() {
  char line[kOptionLineWidth + 1];
  // The configured list is the starting text. It is loaded once, outside the loop, so a refused
  // line comes back with the user's edits for correction.
  std::snprintf(line, sizeof line, "%s", settings.selection_list);
  bool first = true;
  for (;;) {
    // After a refused line its message stays in view above the new prompt.
    if (first) clear_screen(kToScreen);
    first = false;
    put_str(kOptionText, kToScreen);
    // Shown under the same condition that check_options() uses to accept option 12.
    if (catalog.previous_subset) put_str("\n               12 - select from previous subset", kToScreen);
    put_strs(kToScreen, {"\nEnter/edit list of desired options (none for all files) ", abort_key_text, ":\n"});
    where_cursor();
    const std::uint16_t key = edit_line(kOptionLineWidth, screen.cursor_col, screen.cursor_row, line, kOptionLineEdit);
    new_line(kToScreen);
    const LineResult taken = take_option_line(line, key);
    if (taken == LineResult::kEscaped) return Outcome::abandoned;
    if (taken == LineResult::kRefused) continue;
    const CheckResult checked = check_options();
    if (checked == CheckResult::kEscaped) return Outcome::abandoned;
    if (checked == CheckResult::kDone) break;
  }

  put_str("Selecting...", kToScreen);
  const std::uint16_t count = select_files();
  new_line(kToScreen);
  // Returning before catalog.selected is changed keeps the old count in step with the index, which
  // select_files() has not written in this case.
  if (count == 0) {
    message("\nNo files match selection criteria", kMsgNoAlarm);
    return Outcome::abandoned;
  }
  catalog.selected = count;
  new_line(kToScreen);
  put_long(count, 0, kToScreen);
  put_line(" files match selection criteria", kToScreen);
  // From now on option 12 is offered and accepted.
  catalog.previous_subset = true;
  return Outcome::done;
}

}  // namespace

// Advances the caller's pointer past the token, so repeated calls walk the line. Runs of
// separators count as one: "1,, 2" gives "1", then "2".
bool next_option_token(const char*& p, char* token, std::size_t size) {
  while (*p == ',' || *p == ' ') ++p;
  if (*p == '\0') return false;
  std::size_t n = 0;
  while (*p != '\0' && *p != ',' && *p != ' ') {
    // Leaves room for the terminator. Characters beyond that are skipped but still consumed, so
    // the rest of a long token does not turn up as the next one. `size` must be at least 1.
    if (n + 1 < size) token[n++] = *p;
    ++p;
  }
  token[n] = '\0';
  return true;
}

bool read_option_number(const char* token, int& value) {
  char* end = nullptr;
  const long n = std::strtol(token, &end, 10);
  // No digits were read. Trailing text is accepted, so "7abc" gives 7 while "abc" is refused.
  if (end == token) return false;
  // Needed where long is wider than int: 99999999999 becomes the largest 32-bit value instead of
  // wrapping. Where long has 32 bits, strtol() already limits the result itself.
  value = n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : static_cast<int>(n);
  return true;
}

// Takes over the typed text and returns a new one in its place. A null argument comes back as
// null, which callers cannot tell from a failed allocation.
OwnedText padded_disk_name(OwnedText typed) {
  if (!typed) return typed;
  const std::string pattern = query::disk_pattern(typed.get());
  OwnedText padded(new (std::nothrow) char[pattern.size() + 1]);
  if (padded) std::memcpy(padded.get(), pattern.c_str(), pattern.size() + 1);
  return padded;
}

bool ask_date_range(std::uint16_t& earliest, std::uint16_t& latest) {
  static const char* const kFormats[] = {"mm/dd/yy", "dd/mm/yy", "yy/mm/dd", "dd/mm/yy"};
  const std::uint16_t style = settings.word(kWordDateStyle);
  // An unknown style shows the first format instead of reading past the table. The text is just
  // the prompt; parsing goes by date_order.
  const char* format = kFormats[style < 4 ? style : 0];
  struct Limit {
    const char* word;
    std::uint16_t none;
    std::uint16_t& value;
  };
  // Each Limit refers to the caller's variable, so an accepted answer is written at once. If the
  // latest date is abandoned, the earliest has already changed.
  for (const Limit& limit : {Limit{"earliest", kNoEarliestDate, earliest}, Limit{"latest", kNoLatestDate, latest}}) {
    for (;;) {
      put_strs(kToScreen, {"Enter ", limit.word, " date (", format, "): (no limit)"});
      // Moves back over the 10 characters of "(no limit)", so the answer is typed on top of it.
      put_spaces(-10, kToScreen);
      bool escaped = false;
      OwnedText typed = answer(kDateLength, &escaped);
      if (escaped) return false;
      if (!typed) {
        limit.value = limit.none;
        break;
      }
      if (const std::optional<std::uint16_t> date = query::parse_date(typed.get(), date_order)) {
        limit.value = *date;
        break;
      }
      put_str("\nInvalid date", kToScreen);
      new_line(kToScreen);
    }
  }
  return true;
}

// run_selection() has several exits, so the release is done here, where it covers them all. The
// patterns are no longer needed by then, as the criteria have been applied.
Outcome file_selection() {
  const Outcome result = run_selection();
  release_patterns();
  return result;
}

}  // namespace vlr
