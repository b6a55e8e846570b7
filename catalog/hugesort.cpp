#include "catalog/hugesort.h"

#include <algorithm>
#include <cstddef>

#include "console/dialog.h"

namespace vlr {
namespace {

// Ranges waiting to be partitioned. The smaller part of every partition is
// taken first, so an array of 65535 elements never has 20 of them pending.
constexpr int kStackSize = 20;
// Ranges shorter than this are left to the insertion sort.
constexpr long kSmallRange = 7;

struct Range {
  long lo, hi;
};

class Elements {
 public:
  Elements(void* base, std::uint16_t width, HugeCompare compare_fn)
      : base_(static_cast<unsigned char*>(base)), width_(width), compare_(compare_fn) {}

  int compare(long a, long b) const { return compare_(at(a), at(b)); }
  void swap(long a, long b) {
    if (a != b) std::swap_ranges(at(a), at(a) + width_, at(b));
  }

 private:
  unsigned char* at(long i) const { return base_ + static_cast<std::size_t>(i) * width_; }

  unsigned char* base_;
  std::size_t width_;
  HugeCompare compare_;
};

// Partitions [lo, hi] around its middle element; returns where that
// element ends up.
long partition(Elements& e, long lo, long hi) {
  e.swap(lo + (hi - lo) / 2, lo);
  long i = lo + 1, j = hi;
  while (i <= j) {
    while (i < j && e.compare(i, lo) < 0) ++i;
    while (i <= j && e.compare(lo, j) < 0) --j;
    if (i >= j) break;
    e.swap(i, j);
    ++i;
    --j;
  }
  e.swap(j, lo);
  return j;
}

void insertion_sort(Elements& e, long n) {
  for (long i = 1; i < n; ++i)
    for (long k = i; k > 0 && e.compare(k - 1, k) > 0; --k) e.swap(k - 1, k);
}

}  // namespace

void hugesort(void* base, std::uint16_t n, std::uint16_t width, HugeCompare compare) {
  if (n < 2) return;
  Elements e(base, width, compare);
  Range stack[kStackSize];
  int pending = 0;
  stack[pending++] = {0, n - 1L};
  while (pending > 0) {
    const Range r = stack[--pending];
    if (r.hi - r.lo < kSmallRange - 1) continue;
    const long p = partition(e, r.lo, r.hi);
    Range left{r.lo, p - 1}, right{p + 1, r.hi};
    // The larger part first, so that the smaller one is taken next; of two
    // equal parts the right one.
    if (left.hi - left.lo > right.hi - right.lo) std::swap(left, right);
    for (const Range& part : {right, left})
      if (part.hi - part.lo >= 1 && pending < kStackSize) stack[pending++] = part;
    if (pending == kStackSize) message("hugesort failure", 0);
  }
  insertion_sort(e, n);
}

}  // namespace vlr
