// The files of a sort in one number each: equal numbers for files the keys
// cannot tell apart, a smaller number for the file that comes first. For
// the order's own sources only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "query/key_values.h"

namespace vlr::query {

// The rank of every file of `files` and of the row of numbers that name no
// record (`no_file_row`, which a number takes when it is not below it),
// indexed by row: two of them compare as their ranks do. The other rows
// get 0. Only for keys without the archive rule (KeyValues::archive_rule),
// whose order is not always consistent enough to be put in numbers.
std::vector<std::uint16_t> file_ranks(const KeyValues& keys, std::span<const std::uint16_t> files,
                                      std::uint16_t no_file_row);

}  // namespace vlr::query
