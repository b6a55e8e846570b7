// The catalog loader on any bytes: a program whose arrays are sized to its
// limits loads the input as its catalog file. Whatever the bytes, the load
// must end with a catalog the rest of the program can walk: every count
// within its array, every volume and archive number below its count (a
// subdirectory word may not be: its lookup is bounds-safe), every text
// terminated;
// and a load that fails leaves the empty catalog.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/records.h"
#include "fuzz_input.h"
#include "support/catalog_fixture.h"

namespace {

using namespace vlr;
using fuzzing::broken;

// Large enough for the sample catalog; bigger counts take the "too large"
// path.
constexpr std::uint16_t kMaxFiles = 5000;
constexpr std::uint16_t kMaxSubdirs = 600;
constexpr std::uint16_t kMaxDisks = 300;

void check_text(const char* text) {
  if (text != nullptr && std::strlen(text) >= kTextLineSize) broken("text longer than a line");
}

void check_subdirs() {
  for (std::uint16_t i = 0; i < catalog.ns; ++i) {
    if (catalog.subdir_names[i] == nullptr) broken("subdirectory without a name");
    check_text(catalog.subdir_names[i]);
    if (i > 0 && catalog.subdir_owner[i] >= catalog.nv) broken("subdirectory owner not below nv");
  }
}

void check_files() {
  for (std::uint16_t i = 0; i < catalog.nf; ++i) {
    const FileRecord& f = catalog.files[i];
    if (!std::memchr(f.name, 0, sizeof f.name) || !std::memchr(f.ext, 0, sizeof f.ext)) broken("name unterminated");
    if (f.volume_number() >= catalog.nv) broken("volume number not below nv");
    // A subdirectory word past ns is loaded as stored; its lookup gives "".
    if (f.is_member() && f.subdir >= catalog.nf) broken("archive number not below nf");
    check_text(subdir_name_of(f));
    if (f.is_member() && catalog.files[f.subdir].is_member()) broken("archive member inside a member");
    check_text(f.comment);
    check_text(f.category);
  }
}

void check_catalog(std::uint16_t result) {
  if (catalog.nv > catalog.disk_capacity || catalog.ns > catalog.subdir_capacity || catalog.nf > catalog.file_capacity)
    broken("count above its array's capacity");
  for (std::uint16_t i = 0; i < catalog.nv; ++i)
    if (catalog.volumes[i].name[kVolumeNameLength] != '\0') broken("volume name unterminated");
  check_subdirs();
  check_files();
  if (result == 0) return;
  if (catalog.nv != 0 || catalog.nf != 0 || catalog.ns > 1) broken("failed load left records in memory");
  if (catalog.ns == 1 && std::strcmp(catalog.subdir_names[0], "Root") != 0) broken("failed load lost the root entry");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = fuzzing::place_input(data, size, "FUZZ.DIR");
  if (!vlr::testing::size_catalog_arrays(kMaxFiles, kMaxSubdirs, kMaxDisks)) broken("no memory for the arrays");
  check_catalog(vlr::testing::load_catalog_file(name));
  return 0;
}
