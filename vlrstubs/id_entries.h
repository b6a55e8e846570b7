// The copy of VLRSTUBS: a catalog copied record by record with ".ID"
// entries inserted, one before the first record of every disk and one
// before the first record of every run of files of a subdirectory, unless
// that record already is such an entry (its name is empty).
#pragma once

#include <cstdint>

#include "catalog/copy.h"

namespace vlr::stubs {

// Writes the whole catalog of `in` to `out` with the entries inserted, the
// archive references moved past them and, when entries were inserted, nf
// patched; then completes `out` (the caller commits it). `entries` gets the
// number of entries inserted. A placeholder record DUMMY_EN.TRY that starts
// a disk becomes that disk's entry. An archive member must follow its
// archive file; a result of more than 65534 records is refused.
CopyResult write_id_added(CatalogInput& in, CatalogOutput& out, std::uint16_t& entries);

}  // namespace vlr::stubs
