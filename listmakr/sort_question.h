// The sort-key question and the sort of the selection index: the key line
// is typed (or edited from the "Sort Keys" setting) and read by the query
// engine's parser; a refused line is offered again as typed.
#pragma once

#include <optional>

#include "query/sort_keys.h"

namespace vlr {

enum SortMode : int {
  kSortAsk = 0,          // ask, then sort
  kSortAsSet = 1,        // sort with the caller's keys, without asking
  kSortAskAfterSet = 2,  // ask, keeping the caller's keys in front
};

// The question alone: the new list, or none when abandoned with Esc.
std::optional<query::SortKeyList> ask_sort_keys(SortMode mode, const query::SortKeyList& callers = {});

// The question (modes 0 and 2) and the sort of the selection index's first
// `catalog.selected` entries ("Sorting..." on the screen): the keys the
// files were sorted by (the first key 0 when left unsorted), or none when
// abandoned with Esc.
std::optional<query::SortKeyList> sort_files(SortMode mode, const query::SortKeyList& callers = {});

}  // namespace vlr
