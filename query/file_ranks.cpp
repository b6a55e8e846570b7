// The ranks of files: the files are sorted key by key, each key only among
// the files that all the keys before it left tied, then numbered in that
// order. The records are read in catalog order, key by key, so that a
// large catalog is read as it lies in memory rather than in sorted order.
#include "query/file_ranks.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "query/order_rules.h"

namespace vlr::query {
namespace {

// A file under one key: `group` (0 or 1) first, then `value`.
struct Item {
  std::uint64_t value;
  std::uint16_t row;
  std::uint16_t group;
};

bool before(const Item& a, const Item& b) { return a.group != b.group ? a.group < b.group : a.value < b.value; }
bool same(const Item& a, const Item& b) { return a.group == b.group && a.value == b.value; }

// The digits of an item, lowest first: the eight bytes of its value, then
// its group.
constexpr int kDigits = 9;
std::uint32_t digit(const Item& item, int d) {
  return d < 8 ? static_cast<std::uint32_t>(item.value >> (8 * d) & 0xFF) : item.group;
}

// Sorts items: a short run by comparison, a long one digit by digit (a
// digit that all its items share takes no pass). `scratch` has room for
// the run.
void sort_items(Item* begin, Item* end, Item* scratch) {
  constexpr std::ptrdiff_t kShortRun = 64;
  const std::ptrdiff_t n = end - begin;
  if (n < kShortRun) {
    std::sort(begin, end, before);
    return;
  }
  std::uint32_t counts[kDigits][256] = {};
  for (const Item* item = begin; item != end; ++item)
    for (int d = 0; d < kDigits; ++d) ++counts[d][digit(*item, d)];
  Item* from = begin;
  Item* to = scratch;
  for (int d = 0; d < kDigits; ++d) {
    std::uint32_t* count = counts[d];
    if (count[digit(*begin, d)] == static_cast<std::uint32_t>(n)) continue;
    std::uint32_t place = 0;
    for (int b = 0; b < 256; ++b) place += std::exchange(count[b], place);
    for (const Item* item = from; item != from + n; ++item) to[count[digit(*item, d)]++] = *item;
    std::swap(from, to);
  }
  if (from != begin) std::copy(from, from + n, begin);
}

// File `f` (row `row`) under position `p`, whose value for it is `v`.
Item item_of(const KeyPosition& p, const FileRecord& f, std::uint64_t v, std::uint16_t row) {
  const std::uint64_t directed = p.direction < 0 ? ~v : v;
  switch (p.kind) {
    case KeyKind::kNamed:
      if (f.name[0] == '\0') return {0, row, 0};
      return {directed, row, 1};
    case KeyKind::kTested: return {0, row, static_cast<std::uint16_t>(v)};
    case KeyKind::kValue: break;
  }
  return {directed, row, 0};
}

// A run of the order whose files the keys so far leave tied.
struct Run {
  std::uint32_t begin;
  std::uint32_t end;
};

class Ranking {
 public:
  Ranking(const KeyValues& keys, std::span<const std::uint16_t> files, std::uint16_t no_file_row);
  void sort();
  std::vector<std::uint16_t> ranks() const;

 private:
  const FileRecord& record(std::uint16_t row) const { return row < no_file_row_ ? catalog.files[row] : kNoFile; }
  void work_out(const KeyPosition& p);
  void split(const KeyPosition& p);

  const KeyValues& keys_;
  std::uint16_t no_file_row_;
  std::vector<std::uint16_t> order_;  // the rows to rank, each once
  std::vector<std::uint8_t> starts_;  // per place of the order: not tied with the place before
  std::vector<Run> tied_, still_tied_;
  std::vector<std::uint8_t> is_tied_;  // per row
  // Per row: the items as they are worked out, then the sort's scratch
  // space (there are at least as many rows as files to rank).
  std::unique_ptr<Item[]> by_row_;
  std::unique_ptr<Item[]> items_;  // per place of the order
  std::vector<const char*> texts_;
  std::vector<std::uint16_t> text_rows_;
};

Ranking::Ranking(const KeyValues& keys, std::span<const std::uint16_t> files, std::uint16_t no_file_row)
    : keys_(keys), no_file_row_(no_file_row), is_tied_(std::size_t{no_file_row} + 1, 0) {
  order_.reserve(files.size() + 1);
  auto add = [&](std::uint16_t row) {
    if (is_tied_[row] == 0) order_.push_back(row);
    is_tied_[row] = 1;
  };
  for (std::uint16_t number : files) add(std::min(number, no_file_row));
  add(no_file_row);
  const auto count = static_cast<std::uint32_t>(order_.size());
  starts_.assign(count, 0);
  starts_[0] = 1;
  tied_.push_back({0, count});
  by_row_ = std::make_unique_for_overwrite<Item[]>(is_tied_.size());
  items_ = std::make_unique_for_overwrite<Item[]>(count);
}

// The items of the tied files under position p, each record read in row
// order.
void Ranking::work_out(const KeyPosition& p) {
  std::fill(is_tied_.begin(), is_tied_.end(), 0);
  for (const Run& run : tied_)
    for (std::uint32_t i = run.begin; i < run.end; ++i) is_tied_[order_[i]] = 1;
  const auto rows = static_cast<std::uint16_t>(is_tied_.size() - 1);
  if (KeyValues::is_text(p)) {
    texts_.clear();
    text_rows_.clear();
    for (std::uint16_t row = 0; row <= rows; ++row)
      if (is_tied_[row] != 0) {
        texts_.push_back(KeyValues::text_of(p, record(row)));
        text_rows_.push_back(row);
      }
    const std::vector<std::uint32_t> value = text_ranks(texts_);
    for (std::size_t k = 0; k < text_rows_.size(); ++k)
      by_row_[text_rows_[k]] = item_of(p, record(text_rows_[k]), value[k], text_rows_[k]);
  } else {
    for (std::uint16_t row = 0; row <= rows; ++row)
      if (is_tied_[row] != 0) {
        const FileRecord& f = record(row);
        by_row_[row] = item_of(p, f, keys_.value(p, f, home_of(f)), row);
      }
  }
  for (const Run& run : tied_)
    for (std::uint32_t i = run.begin; i < run.end; ++i) items_[i] = by_row_[order_[i]];
}

// Sorts each tied run under position p; what stays tied goes on.
void Ranking::split(const KeyPosition& p) {
  still_tied_.clear();
  for (const Run& run : tied_) {
    sort_items(items_.get() + run.begin, items_.get() + run.end, by_row_.get());
    for (std::uint32_t i = run.begin; i < run.end;) {
      std::uint32_t j = i + 1;
      while (j < run.end && same(items_[i], items_[j])) ++j;
      starts_[i] = 1;
      // Files both on the disk under test stay tied whatever follows.
      const bool settled = p.kind == KeyKind::kTested && items_[i].group == 0;
      if (j - i >= 2 && !settled) still_tied_.push_back({i, j});
      i = j;
    }
    for (std::uint32_t i = run.begin; i < run.end; ++i) order_[i] = items_[i].row;
  }
  tied_.swap(still_tied_);
}

void Ranking::sort() {
  for (const KeyPosition& p : keys_.positions()) {
    if (tied_.empty()) return;
    work_out(p);
    split(p);
  }
}

std::vector<std::uint16_t> Ranking::ranks() const {
  // At most 65536 rows: the ranks fit in 16 bits.
  std::vector<std::uint16_t> rank(std::size_t{no_file_row_} + 1, 0);
  std::uint16_t r = 0;
  for (std::size_t i = 0; i < order_.size(); ++i) {
    if (i > 0 && starts_[i] != 0) ++r;
    rank[order_[i]] = r;
  }
  return rank;
}

}  // namespace

std::vector<std::uint16_t> file_ranks(const KeyValues& keys, std::span<const std::uint16_t> files,
                                      std::uint16_t no_file_row) {
  Ranking ranking(keys, files, no_file_row);
  ranking.sort();
  return ranking.ranks();
}

}  // namespace vlr::query
