// The sort-key question: the list of keys is typed (or edited from the
// "Sort Keys" setting) as numbers separated by commas or blanks, a minus
// sign for decreasing order. A refused line is offered again as typed.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/settings.h"
#include "catalog/sort.h"
#include "console/dialog.h"
#include "console/keyboard.h"
#include "console/lineedit.h"
#include "console/screen.h"

namespace vlr {
namespace {

constexpr int kKeyLineWidth = 79;
constexpr std::uint16_t kKeyLineOptions = kEditMacros | kEditAlarmUnhandled;
constexpr std::uint16_t kHighestKey = 11;  // keys the user may give
constexpr std::string_view kSeparators = ", ";

constexpr const char* kKeyMenu =
    "\nAvailable sorting options (change sign for decreasing order):\n"
    "   1 - filename             7 - date and time\n"
    "   2 - extension            8 - category\n"
    "   3 - disk name            9 - comment\n"
    "   4 - disk name as number  10 - archive file name\n"
    "   5 - subdirectory         11 - archive file extension\n"
    "   6 - size\n"
    "Enter/edit options separated by commas (none for unsorted) ";

// The keys as they stand in the new list: the caller's first (mode 2),
// then the typed ones, each as a signed number.
struct TypedKeys {
  int values[kMaxSortKeys] = {};
  int count = 0;
};

int signed_key(std::uint16_t key, std::int16_t direction) { return direction < 0 ? -key : key; }

TypedKeys callers_keys(SortMode mode) {
  TypedKeys list;
  if (mode != kSortAskAfterSet) return list;
  list.count = std::min<int>(sort_keys.count, kMaxSortKeys);
  for (int i = 0; i < list.count; ++i) list.values[i] = signed_key(sort_keys.keys[i], sort_keys.directions[i]);
  return list;
}

// A token read as "%d" reads it: optional sign, then digits; false when no
// digit follows. Values beyond the int range are kept at its ends.
bool read_key_number(std::string_view token, int& value) {
  char text[kKeyLineWidth + 1] = {};
  token.copy(text, std::min(token.size(), sizeof text - 1));
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  if (end == text) return false;
  value = static_cast<int>(std::clamp<long>(n, INT_MIN, INT_MAX));
  return true;
}

// Adds the tokens of the line to the list; false after a refusal (its
// message shown).
bool take_tokens(const char* line, TypedKeys& list) {
  std::string_view rest(line);
  for (;;) {
    std::size_t start = rest.find_first_not_of(kSeparators);
    if (start == std::string_view::npos) return true;
    rest.remove_prefix(start);
    std::string_view token = rest.substr(0, rest.find_first_of(kSeparators));
    rest.remove_prefix(token.size());
    if (list.count == kMaxSortKeys) {
      message("Too many sort keys", kMsgNoWait);
      return false;
    }
    if (!read_key_number(token, list.values[list.count])) {
      message(format_message("Error, bad sort option %.*s", static_cast<int>(token.size()), token.data()), 0);
      return false;
    }
    ++list.count;
  }
}

long magnitude(int value) { return value < 0 ? -static_cast<long>(value) : value; }

// Turns the typed numbers into the key list; false after a duplicate or an
// illegal key (its message shown). Key 0 is accepted.
bool make_key_list(const TypedKeys& typed, SortKeyList& keys) {
  keys = SortKeyList{};
  for (int i = 0; i < typed.count; ++i) {
    const int value = typed.values[i];
    const long key = magnitude(value);
    if (std::find(keys.keys, keys.keys + i, key) != keys.keys + i) {
      message(format_message("Duplicate sort option %ld", key), kMsgNoWait);
      return false;
    }
    if (key > kHighestKey) {
      message(format_message("Illegal sort option %d", value), kMsgNoWait);
      return false;
    }
    keys.keys[i] = static_cast<std::uint16_t>(key);
    keys.directions[i] = static_cast<std::int16_t>(value < 0 ? -1 : 1);
  }
  keys.count = static_cast<std::uint16_t>(typed.count);
  return true;
}

// The key menu; in mode 2 the caller's keys follow, each with a comma, and
// the typed line goes on after them.
void show_question(const TypedKeys& callers) {
  put_strs(kToScreen, {kKeyMenu, abort_key_text, ":\n"});
  for (int i = 0; i < callers.count; ++i) {
    put_long(magnitude(callers.values[i]), 0, kToScreen);
    put_char(',', kToScreen);
  }
}

SortKeyList unsorted() {
  SortKeyList keys;
  keys.count = 1;
  keys.directions[0] = 1;
  return keys;
}

}  // namespace

int ask_sort_keys(SortMode mode) {
  char line[kKeyLineWidth + 1] = {};
  std::memcpy(line, settings.sort_keys, strnlen(settings.sort_keys, sizeof settings.sort_keys - 1));
  const TypedKeys callers = callers_keys(mode);
  for (;;) {
    show_question(callers);
    const std::uint16_t end = edit_line(kKeyLineWidth, -1, 0, line, kKeyLineOptions);
    if (end == kEsc) return 1;
    if (end != kEnter) {
      // Left without Enter (Ctrl-R): mode 0 leaves the files unsorted, mode 2
      // keeps the caller's keys alone.
      if (mode != kSortAskAfterSet) sort_keys = unsorted();
      return 0;
    }
    TypedKeys typed = callers;
    if (!take_tokens(line, typed)) continue;
    SortKeyList keys = unsorted();
    if (typed.count > 0 && !make_key_list(typed, keys)) continue;
    sort_keys = keys;
    return 0;
  }
}

}  // namespace vlr
