// The copy of VLRSPLIT: one catalog written as two. Every volume goes to
// the output its mark names, with its subdirectory entries and file
// records; both outputs begin their subdirectory lists with the root
// entry. In each output every reference points at the same volume,
// subdirectory entry or archive file as in the input, counted within that
// output.
#pragma once

#include <cstdint>
#include <vector>

#include "catalog/copy.h"

namespace vlr::split {

using Marks = std::vector<std::uint16_t>;  // per volume: 0 first output, 1 second

// Writes both outputs from `in`, whose volume records have been read into
// `volumes`, and completes them (the caller commits them). A record that
// the outputs cannot hold as it stands is a damaged input: a file whose
// subdirectory entry belongs to a volume of the other output, an archive
// member whose archive file does not come before it in the same output.
CopyResult write_split(CatalogInput& in, const std::vector<VolumeRecord>& volumes, const Marks& marks,
                       CatalogOutput& first, CatalogOutput& second);

}  // namespace vlr::split
