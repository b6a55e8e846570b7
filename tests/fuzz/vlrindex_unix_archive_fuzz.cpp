// The reader of tar (plain or compressed), 7z, rar, cab and cpio archives
// through libarchive on any bytes (see archive_target.h).
#include "archive_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return vlr::fuzzing::fuzz_archive_reader(vlr::index::list_unix_archive, "tar", data, size);
}
