// The file comparison with the keys worked out once per file: each key of a
// file becomes one 64-bit number whose order is the key's order (names and
// extensions as their bytes, disk and subdirectory names as their rank
// among all names of the catalog, comments and categories as their rank
// among the texts of the files compared). The rules that hold in both
// directions (nameless entries first, an archive file before its members,
// the disk under test first) are applied as the comparison does.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/sort.h"
#include "query/compare.h"
#include "query/order_rules.h"

namespace vlr::query {
namespace {

enum class Kind : std::uint8_t {
  kNamed,   // keys 1, 2, 10, 11: nameless entries first, then the value
  kValue,   // keys 3 to 9: the value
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

// Comments or categories (null for none) as numbers in their order: 0 for
// none, else 1 + the rank of the text among the distinct texts (texts that
// differ only in letter case rank alike).
std::vector<std::uint32_t> text_ranks(const std::vector<const char*>& texts) {
  std::unordered_map<std::string_view, std::uint32_t> ids;
  ids.reserve(texts.size());
  std::vector<const char*> distinct;
  std::vector<std::uint32_t> id(texts.size());
  for (std::size_t k = 0; k < texts.size(); ++k) {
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

bool uses(const SortKeyList& keys, std::uint16_t key) {
  return std::find(keys.keys, keys.keys + std::min<int>(keys.count, kMaxSortKeys), key) !=
         keys.keys + std::min<int>(keys.count, kMaxSortKeys);
}

}  // namespace

struct PrecomputedOrder::Plan {
  std::vector<Position> positions;
  std::size_t rows = 0;
  std::uint16_t no_file_row = 0;  // the row of every number that names no record
  // Position by position, a value per row: the first key's values lie
  // together, so that the comparisons most of them decide stay in the cache.
  std::vector<std::uint64_t> values;
  std::vector<std::uint8_t> named;  // per row: the file's own name is not empty
  std::uint16_t disk_under_test = 0;
  std::vector<std::uint32_t> disk_rank, subdir_rank;

  std::uint16_t row(std::uint16_t number) const { return number < no_file_row ? number : no_file_row; }
  void fill(std::uint16_t row, const FileRecord& f);
  void fill_texts(std::size_t position, std::span<const std::uint16_t> files);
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
    case kKeyDiskUnderTest: return f.volume_number() == disk_under_test ? 0 : 1;
    default: return 0;  // comments and categories: see fill_texts
  }
}

void PrecomputedOrder::Plan::fill(std::uint16_t r, const FileRecord& f) {
  const FileRecord* home = home_of(f);
  named[r] = f.name[0] != '\0';
  for (std::size_t i = 0; i < positions.size(); ++i) values[i * rows + r] = value(positions[i], f, home);
}

// Comments and categories are ranked among those of all the files at once.
void PrecomputedOrder::Plan::fill_texts(std::size_t i, std::span<const std::uint16_t> files) {
  const bool comment = positions[i].key == kKeyComment;
  std::vector<const char*> texts;
  texts.reserve(files.size());
  for (std::uint16_t number : files) {
    const FileRecord& f = file_at(number);
    texts.push_back(comment ? f.comment : f.category);
  }
  const std::vector<std::uint32_t> value = text_ranks(texts);
  for (std::size_t k = 0; k < files.size(); ++k) values[i * rows + row(files[k])] = value[k];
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
      case kKeyDateTime:
      case kKeyCategory:
      case kKeyComment: p.positions.push_back({Kind::kValue, direction, false, key}); break;
      case kKeyDiskUnderTest: p.positions.push_back({Kind::kTested, 1, false, key}); break;
      default: break;  // key 0 and unknown keys decide nothing
    }
  }
  if (uses(keys, kKeyDisk))
    p.disk_rank = ranks(
        catalog.nv, [](std::size_t v) { return catalog.volumes[v].name; },
        [](const char* a, const char* b) { return compare_bytes(a, b, sizeof(VolumeRecord::name)); });
  if (uses(keys, kKeySubdir))
    p.subdir_rank = ranks(
        catalog.ns, [](std::size_t s) { return subdir_name(static_cast<std::uint16_t>(s)); },
        [](const char* a, const char* b) { return order(std::strcmp(a, b), 0); });
  p.no_file_row = catalog.nf;
  p.rows = std::size_t{catalog.nf} + 1;
  p.values.assign(p.rows * p.positions.size(), 0);
  p.named.assign(p.rows, 0);
  for (std::uint16_t number : files)
    if (number < catalog.nf) p.fill(number, catalog.files[number]);
  p.fill(p.no_file_row, kNoFile);
  for (std::size_t i = 0; i < p.positions.size(); ++i)
    if (p.positions[i].key == kKeyCategory || p.positions[i].key == kKeyComment) p.fill_texts(i, files);
}

PrecomputedOrder::~PrecomputedOrder() = default;

std::int16_t PrecomputedOrder::compare(std::uint16_t a, std::uint16_t b) const {
  const Plan& p = *plan_;
  const std::uint16_t ra = p.row(a), rb = p.row(b);
  const std::uint64_t* column = p.values.data();
  for (std::size_t i = 0; i < p.positions.size(); ++i, column += p.rows) {
    const Position& pos = p.positions[i];
    const std::uint64_t va = column[ra], vb = column[rb];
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
        if (va == 0 && vb == 0) return 0;
        if (va != vb) return va < vb ? -1 : 1;
        continue;
      case Kind::kValue: break;
    }
    if (va != vb) return static_cast<std::int16_t>(va < vb ? -pos.direction : pos.direction);
  }
  return 0;
}

}  // namespace vlr::query
