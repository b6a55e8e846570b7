// The copy of VLRMERGE: two catalogs written as one, first everything of
// the first, then everything of the second with its references shifted
// past the first one's records; the root entry once; the volume names kept
// for the report of names that occur more than once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "catalog/copy.h"

namespace vlr::merge {

// Whether the counts of both inputs fit one catalog: at most 65534 records
// of each kind, and volume numbers below the archive-member bit.
bool fits_one_catalog(const CatalogHeader& first, const CatalogHeader& second);

// The volume names of the output in their order, 12 bytes each (11
// characters and a terminator), in one block that may exceed 64 KB.
class VolumeNames {
 public:
  static constexpr std::uint16_t kWidth = 12;
  // False without memory for `count` names.
  bool allocate(std::size_t count);
  char* at(std::size_t i) { return names_.get() + i * kWidth; }
  std::uint16_t count() const { return count_; }

  // Sorts the names with hugesort and returns each name that occurs more
  // than once, once, in sorted order.
  std::vector<const char*> duplicates();

 private:
  std::unique_ptr<char[]> names_;
  std::uint16_t count_ = 0;
};

// The header with the sums of the counts and the volumes of both inputs,
// each name also stored in `names` (allocated for both inputs' volumes).
CopyResult write_head(CatalogInput& first, CatalogInput& second, CatalogOutput& out, VolumeNames& names);

// The subdirectory entries (the second input's root entry dropped) and the
// file records of both inputs; a record without a category gets its
// input's common category, when there is one (null: none). Completes the
// output (the caller commits it).
CopyResult write_rest(CatalogInput& first, CatalogInput& second, CatalogOutput& out, const char* first_category,
                      const char* second_category);

}  // namespace vlr::merge
