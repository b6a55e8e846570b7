// Lists of file specifications (base name, extension), as the exception
// list and the selection and rejection lists hold them. A list owns its
// entries.
#pragma once

#include <memory>

namespace vlr {

struct SpecEntry {
  char name[9] = {};
  char ext[4] = {};
  std::unique_ptr<SpecEntry> next;
  ~SpecEntry();  // frees the rest of the list iteratively
};

using SpecList = std::unique_ptr<SpecEntry>;

}  // namespace vlr
