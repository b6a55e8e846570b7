// The query engine: which files of the loaded catalog a report or a search
// takes, and in which order. Nothing here asks or shows anything; the
// dialogues of LISTMAKR fill the same values from their questions.
//
// To select and sort:
//
//   query::Criteria criteria;                      // nothing set: every file
//   criteria.names = {query::name_spec("*.ZIP")};  // patterns in upper case
//   std::vector<std::uint16_t> files = query::select_files(criteria);
//   query::sort_files(files, query::SortKeyList::of({query::kKeyDisk, -query::kKeyDateTime}));
//
// Each member of Criteria that is set adds one test (criteria.sizes =
// query::SizeRange{1000000, 0xFFFFFFFF}, criteria.no_members = true, ...).
//
// `files` then holds file numbers (indexes of catalog.files) in report
// order. A typed key line gives its list through parse_sort_keys ("3,-7");
// compare_files is the comparison itself, starts_group the test of the
// reports' blank lines, and files_not_backed_up the backup check.
//
//   criteria.h  the criteria, the pattern match, the file test, selecting
//   sort_keys.h the sort-key list, its named changes, the key-line parser
//   compare.h   the comparison (plain and precomputed), grouping, sorting
//   backup.h    the check for files without a current copy on another disk
#pragma once

#include "query/backup.h"
#include "query/compare.h"
#include "query/criteria.h"
#include "query/sort_keys.h"
