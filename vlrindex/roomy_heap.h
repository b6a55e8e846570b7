// The heap made to grow in one large step at start, that step backed by
// huge pages where the kernel gives them on request. Indexing a volume of
// tens of thousands of files allocates a few small blocks per entry (here
// and in libarchive); in 4 KB pages the heap they fill costs thousands of
// page faults, in 2 MB pages a few dozen. Nothing of it shows in what the
// program does: pages the heap does not reach are never backed.
#pragma once

namespace vlr::index {

void make_heap_roomy();

}  // namespace vlr::index
