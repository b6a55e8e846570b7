// The file comparison with the keys worked out once per file: each key of a
// file becomes one 64-bit number whose order is the key's order (texts of
// up to 8 bytes as their bytes, disk and subdirectory names as their rank
// among all names of the catalog, comments and categories as their first 7
// letters with the rest compared only on a tie). The rules that hold in
// both directions (nameless entries first, an archive file before its
// members, the disk under test first) are applied as the comparison does.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/sort.h"
#include "query/compare.h"
#include "query/order_rules.h"

namespace vlr::query {
namespace {

enum class Kind : std::uint8_t {
  kNamed,   // keys 1, 2, 10, 11: nameless entries first, then the value
  kValue,   // keys 3 to 7: the value
  kText,    // keys 8 and 9: the value, then the rest of the texts on a tie
  kTested,  // key 12: the disk under test first; both on it ends the comparison
};

struct Position {
  Kind kind;
  int direction;
  bool archive_rule = false;  // the first key 1 or 2 after keys 10 and 11
  std::uint16_t key;
};

// Up to 8 bytes of a text, NUL-terminated or not, as a big-endian number.
std::uint64_t bytes_of(const char* text, std::size_t size) {
  std::uint64_t v = 0;
  std::size_t i = 0;
  for (; i < size && text[i] != '\0'; ++i) v = v << 8 | static_cast<std::uint8_t>(text[i]);
  return i == 0 ? 0 : v << (8 * (8 - i));
}

// A comment or category: 0 when absent, else a presence bit above the first
// 7 letters in upper case.
constexpr std::uint64_t kPresent = std::uint64_t{1} << 56;
constexpr std::size_t kTextPrefix = 7;
std::uint64_t text_value(const char* text) {
  if (!text) return 0;
  std::uint64_t v = 0;
  std::size_t i = 0;
  for (; i < kTextPrefix && text[i] != '\0'; ++i) v = v << 8 | folded(text[i]);
  return kPresent | v << (8 * (kTextPrefix - i));
}

// Dense ranks of n texts and of the empty text (at index n) under `compare`.
template <class Text, class Compare>
std::vector<std::uint32_t> ranks(std::size_t n, Text text, Compare compare) {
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

struct PrecomputedOrder::Plan {
  std::vector<Position> positions;
  std::size_t width = 0;
  std::uint16_t no_file_row = 0;      // the row of every number that names no record
  std::vector<std::uint64_t> values;  // width values per row
  std::vector<std::uint8_t> named;    // per row: the file's own name is not empty
  std::uint16_t disk_under_test = 0;
  std::vector<std::uint32_t> disk_rank, subdir_rank;

  std::uint16_t row(std::uint16_t number) const { return number < no_file_row ? number : no_file_row; }
  void fill(std::uint16_t row, const FileRecord& f);
  std::uint64_t value(const Position& p, const FileRecord& f, const FileRecord* home) const;
};

std::uint64_t PrecomputedOrder::Plan::value(const Position& p, const FileRecord& f, const FileRecord* home) const {
  const FileRecord& place = home ? *home : f;
  switch (p.key) {
    case kKeyName: return bytes_of(f.name, sizeof f.name);
    case kKeyExt: return bytes_of(f.ext, sizeof f.ext);
    case kKeyArchiveName: return bytes_of(archive_name_of(home), sizeof f.name);
    case kKeyArchiveExt: return bytes_of(archive_ext_of(home), sizeof f.ext);
    case kKeyDisk: return disk_rank[std::min(place.volume_number(), catalog.nv)];
    case kKeyDiskNumber: return volume_number_in(disk_of(f, home));
    case kKeySubdir: return home ? subdir_rank[std::min(home->subdir, catalog.ns)] : subdir_rank[catalog.ns];
    case kKeySize: return f.size;
    case kKeyDateTime: return std::uint64_t{f.date} << 16 | f.time;
    case kKeyCategory: return text_value(f.category);
    case kKeyComment: return text_value(f.comment);
    default: return f.volume_number() == disk_under_test ? 0 : 1;  // kKeyDiskUnderTest
  }
}

void PrecomputedOrder::Plan::fill(std::uint16_t r, const FileRecord& f) {
  const FileRecord* home = home_of(f);
  named[r] = f.name[0] != '\0';
  std::uint64_t* out = &values[r * width];
  for (std::size_t i = 0; i < positions.size(); ++i) out[i] = value(positions[i], f, home);
}

PrecomputedOrder::PrecomputedOrder(const SortKeyList& keys, std::span<const std::uint16_t> files)
    : plan_(std::make_unique<Plan>()) {
  Plan& p = *plan_;
  p.disk_under_test = keys.disk_under_test;
  bool archive_name_seen = false, archive_ext_seen = false, rule_placed = false;
  for (int k = 0; k < std::min<int>(keys.count, kMaxSortKeys); ++k) {
    const std::uint16_t key = keys.keys[k];
    const int direction = keys.directions[k] < 0 ? -1 : 1;
    switch (key) {
      case kKeyName:
      case kKeyExt: {
        Position pos{Kind::kNamed, direction, false, key};
        if (archive_name_seen && archive_ext_seen && !rule_placed) pos.archive_rule = rule_placed = true;
        p.positions.push_back(pos);
        break;
      }
      case kKeyArchiveName:
      case kKeyArchiveExt:
        (key == kKeyArchiveName ? archive_name_seen : archive_ext_seen) = true;
        p.positions.push_back({Kind::kNamed, direction, false, key});
        break;
      case kKeyDisk:
      case kKeyDiskNumber:
      case kKeySubdir:
      case kKeySize:
      case kKeyDateTime: p.positions.push_back({Kind::kValue, direction, false, key}); break;
      case kKeyCategory:
      case kKeyComment: p.positions.push_back({Kind::kText, direction, false, key}); break;
      case kKeyDiskUnderTest: p.positions.push_back({Kind::kTested, 1, false, key}); break;
      default: break;  // key 0 and unknown keys decide nothing
    }
  }
  if (uses(keys, kKeyDisk))
    p.disk_rank = ranks(catalog.nv, [](std::size_t v) { return catalog.volumes[v].name; },
                        [](const char* a, const char* b) { return compare_bytes(a, b, sizeof(VolumeRecord::name)); });
  if (uses(keys, kKeySubdir))
    p.subdir_rank = ranks(catalog.ns, [](std::size_t s) { return subdir_name(static_cast<std::uint16_t>(s)); },
                          [](const char* a, const char* b) { return order(std::strcmp(a, b), 0); });
  p.width = p.positions.size();
  p.no_file_row = catalog.nf;
  const std::size_t rows = std::size_t{catalog.nf} + 1;
  p.values.assign(rows * p.width, 0);
  p.named.assign(rows, 0);
  for (std::uint16_t number : files)
    if (number < catalog.nf) p.fill(number, catalog.files[number]);
  p.fill(p.no_file_row, kNoFile);
}

PrecomputedOrder::~PrecomputedOrder() = default;

std::int16_t PrecomputedOrder::compare(std::uint16_t a, std::uint16_t b) const {
  const Plan& p = *plan_;
  const std::uint16_t ra = p.row(a), rb = p.row(b);
  const std::uint64_t* va = &p.values[ra * p.width];
  const std::uint64_t* vb = &p.values[rb * p.width];
  for (std::size_t i = 0; i < p.positions.size(); ++i) {
    const Position& pos = p.positions[i];
    switch (pos.kind) {
      case Kind::kNamed:
        if (!p.named[ra] || !p.named[rb]) {
          if (p.named[ra] == p.named[rb]) continue;
          return p.named[ra] ? 1 : -1;
        }
        if (pos.archive_rule)
          if (int r = archive_before_members(a, file_at(a), b, file_at(b))) return static_cast<std::int16_t>(r);
        break;
      case Kind::kTested:
        if (va[i] == 0 && vb[i] == 0) return 0;
        if (va[i] != vb[i]) return va[i] < vb[i] ? -1 : 1;
        continue;
      case Kind::kText:
        // Equal first letters of two texts that go on: the rest decides.
        if (va[i] == vb[i] && (va[i] & 0xFF) != 0) {
          const bool comment = pos.key == kKeyComment;
          const FileRecord &fa = file_at(a), &fb = file_at(b);
          const int r = compare_folded((comment ? fa.comment : fa.category) + kTextPrefix,
                                       (comment ? fb.comment : fb.category) + kTextPrefix);
          if (r != 0) return static_cast<std::int16_t>(r * pos.direction);
          continue;
        }
        break;
      case Kind::kValue: break;
    }
    if (va[i] != vb[i]) return static_cast<std::int16_t>(va[i] < vb[i] ? -pos.direction : pos.direction);
  }
  return 0;
}

}  // namespace vlr::query
