#include "vlrindex/roomy_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace vlr::index {
namespace {

constexpr std::size_t kRoom = std::size_t{64} << 20;  // the step the heap grows by
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kProbe = 64 << 10;  // below the size malloc maps on its own
constexpr int kProbes = 8;

std::uintptr_t brk_now() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

}  // namespace

void make_heap_roomy() {
  // Every growth of the heap takes kRoom more, and freeing gives none of
  // it back.
  if (mallopt(M_TOP_PAD, static_cast<int>(kRoom)) != 1 || mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kRoom)) != 1)
    return;
  // Small blocks until the heap has grown once (it has some room from
  // start-up), then given back: the room stays.
  const std::uintptr_t before = brk_now();
  void* probes[kProbes] = {};
  int taken = 0;
  while (taken < kProbes && brk_now() == before) probes[taken++] = std::malloc(kProbe);
  const std::uintptr_t after = brk_now();
  for (int i = 0; i < taken; ++i) std::free(probes[i]);
  if (after <= before) return;  // an allocator that does not grow by sbrk
  const std::uintptr_t from = (before + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t to = after & ~(kHugePage - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);  // a hint: failing is fine
}

}  // namespace vlr::index
