// The sort-key question and the sort of the selection index.
#include "listmakr/sort_question.h"

#include <cstring>
#include <span>

#include "base/settings.h"
#include "catalog/catalog.h"
#include "console/dialog.h"
#include "console/keyboard.h"
#include "console/lineedit.h"
#include "console/screen.h"
#include "query/compare.h"

namespace vlr {
namespace {

using query::KeyLineFault;
using query::SortKeyList;

constexpr int kKeyLineWidth = 79;
constexpr std::uint16_t kKeyLineOptions = kEditMacros | kEditAlarmUnhandled;

constexpr const char* kKeyMenu =
    "\nAvailable sorting options (change sign for decreasing order):\n"
    "   1 - filename             7 - date and time\n"
    "   2 - extension            8 - category\n"
    "   3 - disk name            9 - comment\n"
    "   4 - disk name as number  10 - archive file name\n"
    "   5 - subdirectory         11 - archive file extension\n"
    "   6 - size\n"
    "Enter/edit options separated by commas (none for unsorted) ";

// The key menu; in mode 2 the caller's keys follow, each with a comma, and
// the typed line goes on after them.
void show_question(const SortKeyList& callers) {
  put_strs(kToScreen, {kKeyMenu, abort_key_text, ":\n"});
  // Without caller's keys the count is 0 and the prompt stands alone.
  for (int i = 0; i < callers.count; ++i) {
    put_long(callers.keys[i], 0, kToScreen);
    put_char(',', kToScreen);
  }
}

// The message of a refused line.
void refuse(const query::KeyLineResult& r) {
  switch (r.fault) {
    case KeyLineFault::kTooMany: message("Too many sort keys", kMsgNoWait); break;
    case KeyLineFault::kBadToken: message(format_message("Error, bad sort option %s", r.token.c_str()), 0); break;
    case KeyLineFault::kDuplicate: message(format_message("Duplicate sort option %ld", r.value), kMsgNoWait); break;
    case KeyLineFault::kIllegal: message(format_message("Illegal sort option %ld", r.value), kMsgNoWait); break;
    case KeyLineFault::kNone: break;
  }
}

}  // namespace

std::optional<SortKeyList> ask_sort_keys(SortMode mode, const SortKeyList& callers_keys) {
  // Zero-filled, because the copy below brings no terminator with it.
  char line[kKeyLineWidth + 1] = {};
  // The length is bounded by the settings field, so a field without a terminator is not read past
  // its end.
  std::memcpy(line, settings.sort_keys, strnlen(settings.sort_keys, sizeof settings.sort_keys - 1));
  // Keys passed in any mode other than kSortAskAfterSet are ignored here, neither shown nor
  // merged.
  const SortKeyList callers = mode == kSortAskAfterSet ? callers_keys : SortKeyList{};
  for (;;) {
    show_question(callers);
    const std::uint16_t end = edit_line(kKeyLineWidth, -1, 0, line, kKeyLineOptions);
    if (end == kEsc) return std::nullopt;
    // Left without Enter (Ctrl-R): mode 0 leaves the files unsorted, mode 2
    // keeps the caller's keys alone.
    if (end != kEnter) return mode == kSortAskAfterSet ? callers : SortKeyList::unsorted();
    // The caller's keys go into the parse along with the line, so the result covers both.
    const query::KeyLineResult result = query::parse_sort_keys(line, callers);
    if (result.ok()) return result.keys;
    // The loop goes round with `line` unchanged, so the refused text can be corrected instead of
    // typed again.
    refuse(result);
  }
}

// Returns the keys in force, or none when the question was abandoned, in which case the index
// keeps its order. In mode kSortAsSet the caller's keys are used without a question.
std::optional<SortKeyList> sort_files(SortMode mode, const SortKeyList& callers) {
  std::optional<SortKeyList> keys = callers;
  if (mode != kSortAsSet) keys = ask_sort_keys(mode, callers);
  if (!keys) return std::nullopt;
  // An unsorted choice or a missing index still counts as an answer: the keys are returned and
  // nothing is moved.
  if (keys->is_unsorted() || !catalog.selection) return keys;
  put_str("Sorting...", kToScreen);
  // Sorts in place. The smaller of the two counts keeps the span within the index's capacity even
  // if the selected count is larger.
  query::sort_files(
      std::span<std::uint16_t>(catalog.selection.get(), std::min(catalog.selected, catalog.file_capacity)), *keys);
  new_line(kToScreen);
  return keys;
}

}  // namespace vlr
