// The sort of arrays that may be larger than 64 KB (VLRMERGE's table of
// volume names): a quicksort that leaves ranges of fewer than 7 elements to
// a final insertion sort.
#pragma once

#include <cstdint>

namespace vlr {

// Negative, zero or positive as the element at a is below, equal to or
// above the element at b.
using HugeCompare = int (*)(const void* a, const void* b);

// Sorts the n elements of `width` bytes each at `base` in place, ascending.
// Not stable.
void hugesort(void* base, std::uint16_t n, std::uint16_t width, HugeCompare compare);

}  // namespace vlr
