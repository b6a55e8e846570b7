// The suite's own quicksort over arrays of entries (file numbers, as a
// rule), and the number in a volume name that several orders of disks
// compare.
#pragma once

#include <cstdint>
#include <utility>

namespace vlr {

namespace sort_detail {
// Segments of fewer entries are left to the closing insertion pass.
constexpr int kShortSegment = 7;
constexpr int kSegmentStack = 20;
// Shows "qsort failure" (which cannot happen within 65535 entries).
void report_qsort_failure();
}  // namespace sort_detail

// The suite's quicksort over entries of 16 bits (or of any size, for a
// caller that carries more with each): partitions around the middle
// entry down to segments of fewer than 7 entries, then finishes with one
// insertion pass over the whole array. It is not stable; which of two equal
// entries ends first follows from these exact steps, and reports rely on
// that order. An organ-pipe order (rising, then falling) puts the largest
// entry in the middle and takes quadratic time.
//
// `compare` is any callable taking pointers to two entries and returning a
// negative, zero or positive number; it carries whatever context the order
// needs.
template <class Entry, class Compare>
void qsort(Entry* a, std::uint16_t n, Compare&& compare) {
  using namespace sort_detail;
  if (n < 2) return;
  struct Segment {
    int low;
    int high;
  };
  Segment pending[kSegmentStack];
  int top = 0;
  pending[top++] = {0, n - 1};
  while (top > 0) {
    const auto [low, high] = pending[--top];
    if (high < low + kShortSegment - 1) continue;
    std::swap(a[low], a[low + (high - low) / 2]);
    const Entry* pivot = &a[low];
    int i = low + 1;
    int j = high;
    while (i <= j) {
      while (i < j && compare(&a[i], pivot) < 0) ++i;
      while (i <= j && compare(pivot, &a[j]) < 0) --j;
      if (i >= j) break;
      std::swap(a[i], a[j]);
      ++i;
      --j;
    }
    std::swap(a[low], a[j]);
    // The shorter part goes on top, so it is taken next.
    const bool left_longer = j - low > high - j;
    if (left_longer && low + 1 < j) pending[top++] = {low, j - 1};
    if (j + 1 < high) pending[top++] = {j + 1, high};
    if (!left_longer && low + 1 < j) pending[top++] = {low, j - 1};
    if (top >= kSegmentStack) {
      // The insertion pass still sorts.
      report_qsort_failure();
      break;
    }
  }
  for (int i = 1; i < n; ++i)
    for (int k = i; k > 0 && compare(&a[k - 1], &a[k]) > 0; --k) std::swap(a[k - 1], a[k]);
}

// The number in a volume name (DISK12 -> 12, BACKUP 3A -> 3, A1B2 -> 1,
// none -> 0).
std::uint32_t volume_number_in(const char* name);

}  // namespace vlr
