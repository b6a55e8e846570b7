// The keys of a sort-key list as numbers: each key of a file becomes one
// 64-bit value whose order is the key's order (names and extensions as
// their bytes, disk and subdirectory names as their rank among all names
// of the catalog, comments and categories as their rank among the texts of
// the files compared). The rules that hold in both directions (nameless
// entries first, an archive file before its members, the disk under test
// first) are left to the users of the values. For the order's own sources
// only.
#pragma once

#include <cstdint>
#include <vector>

#include "catalog/catalog.h"
#include "query/sort_keys.h"

namespace vlr::query {

enum class KeyKind : std::uint8_t {
  kNamed,   // keys 1, 2, 10, 11: nameless entries first, then the value
  kValue,   // keys 3 to 9: the value
  kTested,  // key 12: the disk under test first; both on it ends the comparison
};

// One key of the list that decides something (keys 0 and unknown keys are
// left out).
struct KeyPosition {
  KeyKind kind;
  int direction;              // +1 or -1; +1 for key 12, which holds in both
  bool archive_rule = false;  // the first key 1 or 2 after keys 10 and 11
  std::uint16_t key;
};

class KeyValues {
 public:
  explicit KeyValues(const SortKeyList& keys);

  const std::vector<KeyPosition>& positions() const { return positions_; }
  // True when a position applies the archive rule: an archive file comes
  // before its own members whatever their names, so files that tie up to
  // there do not always compare in one consistent order.
  bool archive_rule() const;
  // The value of position `p` for file `f` (`home`: home_of(f)). Comments
  // and categories give 0: their values are text_ranks of the files compared.
  std::uint64_t value(const KeyPosition& p, const FileRecord& f, const FileRecord* home) const;
  static bool is_text(const KeyPosition& p) { return p.key == kKeyCategory || p.key == kKeyComment; }
  // The comment or category a text position compares (null for none).
  static const char* text_of(const KeyPosition& p, const FileRecord& f) {
    return p.key == kKeyComment ? f.comment : f.category;
  }

 private:
  std::vector<KeyPosition> positions_;
  std::uint16_t disk_under_test_ = 0;
  std::vector<std::uint32_t> disk_rank_, subdir_rank_;
};

// Comments or categories (null for none) as numbers in their order: 0 for
// none, else 1 + the rank of the text among the distinct texts (texts that
// differ only in letter case rank alike).
std::vector<std::uint32_t> text_ranks(const std::vector<const char*>& texts);

}  // namespace vlr::query
