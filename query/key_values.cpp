// The keys of a sort-key list as numbers.
#include "query/key_values.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>
#include <unordered_map>

#include "catalog/sort.h"
#include "query/order_rules.h"

namespace vlr::query {
namespace {

// Up to 8 bytes of a text, NUL-terminated or not, as a big-endian number.
std::uint64_t bytes_of(const char* text, std::size_t size) {
  // The first character lands in the highest byte, so comparing two results compares the texts
  // byte by byte, the shorter first on a common prefix: "A" gives 0x41 and "AB" 0x4142, each moved
  // up to the top of the 64 bits. `size` must not exceed 8.
  std::uint64_t v = 0;
  std::size_t i = 0;
  for (; i < size && text[i] != '\0'; ++i) v = v << 8 | static_cast<std::uint8_t>(text[i]);
  // An empty text is answered apart because its shift would be 64 bits, which is undefined for a
  // 64-bit value.
  return i == 0 ? 0 : v << (8 * (8 - i));
}

// Dense ranks of n texts and of the empty text (at index n) under `compare`.
template <class Text, class Compare>
std::vector<std::uint32_t> ranks(std::size_t n, Text text, Compare compare) {
  // The extra index n lets a caller look up a number outside its table as the empty text. Texts
  // "B", "A", "B" sort as empty, A, B, B and give ranks 2, 1, 2 and, at index 3, 0.
  std::vector<std::uint32_t> index(n + 1);
  std::iota(index.begin(), index.end(), 0u);
  auto text_at = [&](std::uint32_t i) { return i < n ? text(i) : ""; };
  std::sort(index.begin(), index.end(),
            [&](std::uint32_t a, std::uint32_t b) { return compare(text_at(a), text_at(b)) < 0; });
  std::vector<std::uint32_t> rank(n + 1);
  std::uint32_t r = 0;
  for (std::size_t k = 0; k < index.size(); ++k) {
    if (k > 0 && compare(text_at(index[k - 1]), text_at(index[k])) != 0) ++r;
    rank[index[k]] = r;
  }
  return rank;
}

bool uses(const SortKeyList& keys, std::uint16_t key) {
  return std::find(keys.keys, keys.keys + std::min<int>(keys.count, kMaxSortKeys), key) !=
         keys.keys + std::min<int>(keys.count, kMaxSortKeys);
}

}  // namespace

// Exact duplicates are merged first, so that only distinct texts are sorted; texts that differ in
// case stay separate there and meet again in one rank through `compare_folded`. For null, "b", "B"
// and "" the result is 0, 2, 2, 1. The map's keys point into the caller's texts.
std::vector<std::uint32_t> text_ranks(const std::vector<const char*>& texts) {
  std::unordered_map<std::string_view, std::uint32_t> ids;
  ids.reserve(texts.size());
  std::vector<const char*> distinct;
  std::vector<std::uint32_t> id(texts.size());
  for (std::size_t k = 0; k < texts.size(); ++k) {
    // A null cannot become a string_view; its id stays unused, since the last loop skips it too.
    if (!texts[k]) continue;
    const auto [it, added] = ids.emplace(texts[k], static_cast<std::uint32_t>(distinct.size()));
    if (added) distinct.push_back(texts[k]);
    id[k] = it->second;
  }
  const std::vector<std::uint32_t> rank = ranks(
      distinct.size(), [&](std::size_t i) { return distinct[i]; }, compare_folded);
  std::vector<std::uint32_t> value(texts.size(), 0);
  for (std::size_t k = 0; k < texts.size(); ++k)
    if (texts[k]) value[k] = rank[id[k]] + 1;
  return value;
}

KeyValues::KeyValues(const SortKeyList& keys) : disk_under_test_(keys.disk_under_test) {
  bool archive_name_seen = false, archive_ext_seen = false, rule_placed = false;
  for (int k = 0; k < std::min<int>(keys.count, kMaxSortKeys); ++k) {
    const std::uint16_t key = keys.keys[k];
    const int direction = keys.directions[k] < 0 ? -1 : 1;
    switch (key) {
      case kKeyName:
      case kKeyExt: {
        KeyPosition pos{KeyKind::kNamed, direction, false, key};
        // At most one position gets the rule. With keys 10, 1, 11, 2 it goes to key 2, as key 11
        // was not yet seen at key 1.
        if (archive_name_seen && archive_ext_seen && !rule_placed) pos.archive_rule = rule_placed = true;
        positions_.push_back(pos);
        break;
      }
      case kKeyArchiveName:
      case kKeyArchiveExt:
        (key == kKeyArchiveName ? archive_name_seen : archive_ext_seen) = true;
        positions_.push_back({KeyKind::kNamed, direction, false, key});
        break;
      case kKeyDisk:
      case kKeyDiskNumber:
      case kKeySubdir:
      case kKeySize:
      case kKeyDateTime:
      case kKeyCategory:
      case kKeyComment: positions_.push_back({KeyKind::kValue, direction, false, key}); break;
      // The list's direction is dropped here.
      case kKeyDiskUnderTest: positions_.push_back({KeyKind::kTested, 1, false, key}); break;
      default: break;  // key 0 and unknown keys decide nothing
    }
  }
  // The rank tables are built just for keys in the list and sized by the catalog as it is now, so
  // `value` relies on positions of this object and an unchanged catalog.
  if (uses(keys, kKeyDisk))
    disk_rank_ = ranks(
        catalog.nv, [](std::size_t v) { return catalog.volumes[v].name; },
        [](const char* a, const char* b) { return compare_bytes(a, b, sizeof(VolumeRecord::name)); });
  if (uses(keys, kKeySubdir))
    subdir_rank_ = ranks(
        catalog.ns, [](std::size_t s) { return subdir_name(static_cast<std::uint16_t>(s)); },
        [](const char* a, const char* b) { return order(std::strcmp(a, b), 0); });
}

bool KeyValues::archive_rule() const {
  return std::any_of(positions_.begin(), positions_.end(), [](const KeyPosition& p) { return p.archive_rule; });
}

// Values are ascending; the position's direction is left to the caller.
std::uint64_t KeyValues::value(const KeyPosition& p, const FileRecord& f, const FileRecord* home) const {
  const FileRecord& place = home ? *home : f;
  switch (p.key) {
    case kKeyName: return bytes_of(f.name, sizeof f.name);
    case kKeyExt: return bytes_of(f.ext, sizeof f.ext);
    case kKeyArchiveName: return bytes_of(archive_name_of(home), sizeof f.name);
    case kKeyArchiveExt: return bytes_of(archive_ext_of(home), sizeof f.ext);
    // A volume number past the table is clamped to the last row, the empty name's rank.
    case kKeyDisk: return disk_rank_[std::min(place.volume_number(), catalog.nv)];
    case kKeyDiskNumber: return volume_number_in(disk_of(f, home));
    // Without a home there is no falling back to `f`, whose `subdir` holds an archive's file
    // number.
    case kKeySubdir: return home ? subdir_rank_[std::min(home->subdir, catalog.ns)] : subdir_rank_[catalog.ns];
    case kKeySize: return f.size;
    // The date sits above the 16 time bits, so time decides only between equal dates.
    case kKeyDateTime: return std::uint64_t{f.date} << 16 | f.time;
    // This tests the file's own volume number, not its home's.
    case kKeyDiskUnderTest: return f.volume_number() == disk_under_test_ ? 0 : 1;
    default: return 0;  // comments and categories: see text_ranks
  }
}

}  // namespace vlr::query
