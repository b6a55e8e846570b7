// The in-memory catalog: counts, the catalog file name and the arrays that
// the start-up configuration step sizes to the limits.
#pragma once

#include <cstdint>

namespace vlr {

struct CatalogState {
  std::uint16_t nv = 0;  // volumes
  std::uint16_t ns = 0;  // subdirectory entries (entry 0 is the root entry)
  std::uint16_t nf = 0;  // file records
  char name[61] = {};    // the catalog file name
  std::uint16_t modified = 0;
  std::uint16_t name_given = 0;
};

extern CatalogState catalog;

}  // namespace vlr
