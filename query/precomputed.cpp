// The file comparison with the keys worked out once per file. For many
// comparisons, where the keys' order can be put in numbers (every key list
// without the archive rule), each file gets its rank and a comparison
// compares two ranks; otherwise each key of each file is kept as its value
// (key_values.h) and the rules that hold in both directions are applied as
// the comparison does.
#include <algorithm>

#include "catalog/catalog.h"
#include "query/compare.h"
#include "query/file_ranks.h"
#include "query/key_values.h"
#include "query/order_rules.h"

namespace vlr::query {

struct PrecomputedOrder::Plan {
  explicit Plan(const SortKeyList& list) : keys(list) {}

  KeyValues keys;
  std::size_t rows = 0;
  std::uint16_t no_file_row = 0;  // the row of every number that names no record
  std::vector<std::uint16_t> rank;  // per row, when the order is in ranks
  // Otherwise position by position, a value per row: the first key's values
  // lie together, so that the comparisons most of them decide stay in the
  // cache.
  std::vector<std::uint64_t> values;
  std::vector<std::uint8_t> named;  // per row: the file's own name is not empty

  std::uint16_t row(std::uint16_t number) const { return number < no_file_row ? number : no_file_row; }
  void fill(std::span<const std::uint16_t> files);
  void fill_texts(const KeyPosition& p, const std::vector<std::uint16_t>& in_order, std::uint64_t* column);
  std::int16_t compare_values(std::uint16_t a, std::uint16_t b) const;
};

// The records are read in catalog order, the order they lie in memory,
// whatever the order of the files.
void PrecomputedOrder::Plan::fill(std::span<const std::uint16_t> files) {
  std::vector<std::uint8_t> given(rows, 0);
  for (std::uint16_t number : files)
    if (number < catalog.nf) given[number] = 1;
  std::vector<std::uint16_t> in_order;
  in_order.reserve(files.size());
  for (std::uint16_t number = 0; number < catalog.nf; ++number)
    if (given[number] != 0) in_order.push_back(number);

  const std::vector<KeyPosition>& positions = keys.positions();
  values.assign(rows * positions.size(), 0);
  named.assign(rows, 0);
  for (std::uint16_t number : in_order) named[number] = catalog.files[number].name[0] != '\0';
  for (std::size_t i = 0; i < positions.size(); ++i) {
    std::uint64_t* column = values.data() + i * rows;
    if (KeyValues::is_text(positions[i])) {
      fill_texts(positions[i], in_order, column);
      continue;
    }
    for (std::uint16_t number : in_order) {
      const FileRecord& f = catalog.files[number];
      column[number] = keys.value(positions[i], f, home_of(f));
    }
    column[no_file_row] = keys.value(positions[i], kNoFile, &kNoFile);
  }
}

// Comments and categories are ranked among those of all the files at once
// (a number that names no record has none: 0).
void PrecomputedOrder::Plan::fill_texts(const KeyPosition& p, const std::vector<std::uint16_t>& in_order,
                                        std::uint64_t* column) {
  std::vector<const char*> texts;
  texts.reserve(in_order.size());
  for (std::uint16_t number : in_order) texts.push_back(KeyValues::text_of(p, catalog.files[number]));
  const std::vector<std::uint32_t> value = text_ranks(texts);
  for (std::size_t k = 0; k < in_order.size(); ++k) column[in_order[k]] = value[k];
}

std::int16_t PrecomputedOrder::Plan::compare_values(std::uint16_t a, std::uint16_t b) const {
  const std::uint16_t ra = row(a), rb = row(b);
  const std::uint64_t* column = values.data();
  for (const KeyPosition& pos : keys.positions()) {
    const std::uint64_t va = column[ra], vb = column[rb];
    column += rows;
    switch (pos.kind) {
      case KeyKind::kNamed:
        if (!named[ra] || !named[rb]) {
          if (named[ra] == named[rb]) continue;
          return named[ra] ? 1 : -1;
        }
        if (pos.archive_rule)
          if (int r = archive_before_members(a, file_at(a), b, file_at(b))) return static_cast<std::int16_t>(r);
        break;
      case KeyKind::kTested:
        if (va == 0 && vb == 0) return 0;
        if (va != vb) return va < vb ? -1 : 1;
        continue;
      case KeyKind::kValue: break;
    }
    if (va != vb) return static_cast<std::int16_t>(va < vb ? -pos.direction : pos.direction);
  }
  return 0;
}

PrecomputedOrder::PrecomputedOrder(const SortKeyList& keys, std::span<const std::uint16_t> files, Use use)
    : plan_(std::make_unique<Plan>(keys)), no_file_row_(catalog.nf) {
  Plan& p = *plan_;
  p.no_file_row = catalog.nf;
  p.rows = std::size_t{catalog.nf} + 1;
  if (use == Use::few_comparisons || p.keys.archive_rule()) {
    p.fill(files);
  } else {
    p.rank = file_ranks(p.keys, files, p.no_file_row);
    rank_ = p.rank.data();
  }
}

PrecomputedOrder::~PrecomputedOrder() = default;

void PrecomputedOrder::fetch(std::uint16_t number) const {
  const std::uint16_t row = number < no_file_row_ ? number : no_file_row_;
  if (ranked()) {
    __builtin_prefetch(rank_ + row);
    return;
  }
  const Plan& p = *plan_;
  __builtin_prefetch(p.named.data() + row);
  for (std::size_t i = 0; i < p.keys.positions().size(); ++i) __builtin_prefetch(p.values.data() + i * p.rows + row);
}

std::int16_t PrecomputedOrder::compare_values(std::uint16_t a, std::uint16_t b) const {
  return plan_->compare_values(a, b);
}

}  // namespace vlr::query
