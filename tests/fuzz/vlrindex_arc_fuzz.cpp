// The reader of ARC archives and their relatives (ARK, PAK, PKA) on any bytes (see archive_target.h).
#include "archive_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return vlr::fuzzing::fuzz_archive_reader(vlr::index::walk_arc, "ARC", data, size);
}
