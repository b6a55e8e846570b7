// The reader of ZOO archives on any bytes (see archive_target.h).
#include "archive_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return vlr::fuzzing::fuzz_archive_reader(vlr::index::walk_zoo, "ZOO", data, size);
}
