#include "console/speclist.h"

namespace vlr {

SpecEntry::~SpecEntry() {
  // Unlink the tail one entry at a time so that a long list does not free
  // itself by deep recursion.
  std::unique_ptr<SpecEntry> rest = std::move(next);
  while (rest) rest = std::move(rest->next);
}

}  // namespace vlr
