/*
 * Finds the catalog records that a comment line names and gives them its comment. build() sorts
 * catalog.selection and notes the range of each first byte; apply_comment() picks a range,
 * searches it by name and walks the matches. The two share catalog.selection, so build() must run
 * first and neither that order nor the names may change between passes.
 */
#include "vlrimport/name_index.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "catalog/catalog.h"
#include "query/compare.h"

namespace vlr::import {
namespace {

std::uint8_t first_byte(std::uint16_t file) { return static_cast<std::uint8_t>(catalog.files[file].name[0]); }

}  // namespace

void NameIndex::build() {
  for (std::uint16_t i = 0; i < catalog.nf; ++i) catalog.selection[i] = i;
  catalog.selected = catalog.nf;
  query::sort_files(std::span<std::uint16_t>(catalog.selection.get(), catalog.nf),
                    query::SortKeyList::of({query::kKeyName, query::kKeyExt}));
  build_first_character_table();
}

void NameIndex::build_first_character_table() {
  for (int c = 0; c < 256; ++c) {
    // Start 1 with end 0 marks a byte that begins no name; apply_comment() returns early on it.
    start_[c] = 1;
    end_[c] = 0;
  }
  // First bytes A, A, C give A the range [0, 2) and C [2, 3): each change closes one range and
  // opens the next, and the line after the loop closes the last.
  std::uint8_t previous = ' ';
  for (std::uint16_t p = 0; p < catalog.nf; ++p) {
    const std::uint8_t c = first_byte(catalog.selection[p]);
    if (c == previous) continue;
    end_[previous] = p;
    start_[c] = p;
    previous = c;
  }
  end_[previous] = catalog.nf;
}

ApplyResult apply_comment(const NameIndex& index, const CommentLine& line, bool replace, const char* category) {
  ApplyResult result;
  const char* comment = nullptr;  // one stored copy for every record it goes to
  const auto c = static_cast<std::uint8_t>(line.name[0]);
  if (index.start(c) >= index.end(c)) return result;
  // The names of the range are in order, so the walk starts at the first
  // name that is not smaller than the line's: the records before it would
  // only be passed over.
  const std::uint16_t* const sorted = catalog.selection.get();
  const std::uint16_t* from = std::lower_bound(
      sorted + index.start(c), sorted + index.end(c), line.name,
      [](std::uint16_t file, const char* name) { return std::strcmp(catalog.files[file].name, name) < 0; });
  for (const std::uint16_t* p = from; p < sorted + index.end(c); ++p) {
    FileRecord& file = catalog.files[*p];
    int order = std::strcmp(line.name, file.name);
    if (order == 0) order = std::strcmp(line.ext, file.ext);
    // Past the last possible match, as the order is by name, then extension. A positive order is
    // the same name with a smaller extension, so the walk goes on.
    if (order < 0) break;
    if (order > 0) continue;
    if (!replace && file.comment) continue;
    // Copied at the first match, so a line that matches nothing takes no string storage, and a
    // failure comes before this line has changed a record.
    if (!comment && !(comment = catalog.strings.copy(line.comment))) {
      result.out_of_memory = true;
      break;
    }
    file.comment = comment;
    ++result.changed;
    if (category && (replace || !file.category)) file.category = category;
  }
  if (result.changed > 0) catalog.modified = true;
  return result;
}

}  // namespace vlr::import
