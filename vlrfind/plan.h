// A search as the query engine runs it: the options turned into criteria
// and a sort-key list before any catalog is read, so that a bad value ends
// the run before it starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "query/query.h"
#include "vlrfind/options.h"

namespace vlr::find {

struct Plan {
  // What a file must pass first: every criterion, and the patterns or the
  // extensions when they are the only name test.
  query::Criteria base;
  // Then some extension of --ext (when given) ...
  std::vector<query::NameSpec> extensions;
  // ... and some pattern as NAME.EXT, or with --long as the whole comment.
  std::vector<query::NameSpec> names;
  std::vector<std::string> comment_patterns;  // --long
  bool id_entries = false;     // ".ID" entries are shown (only they)
  bool not_backed_up = false;  // each disk that --disk takes is checked
  query::SortKeyList keys;
  bool keep_check_order = false;  // --not-backed-up or --duplicates without --sort
};

// False with a message naming the option when a value cannot be used.
// `configured_keys` is the configuration's "Sort Keys" line ("" for none).
bool make_plan(const Options& options, const std::string& configured_keys, Plan& out, std::string& error);

// The file numbers of the loaded catalog that the plan finds, in its order.
std::vector<std::uint16_t> run_plan(const Plan& plan);

}  // namespace vlr::find
