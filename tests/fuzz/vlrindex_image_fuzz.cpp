// The image reader on any bytes: the input as a disk image file, scanned
// as the indexer scans one, with every archive type listed. Whatever the
// bytes, an image that cannot be read says why and gives no volume; one
// that can gives volumes with 11-character labels, the root directory
// first, paths a catalog can hold and 8.3 names throughout.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archive_target.h"
#include "catalog/records.h"
#include "support/scratch_dir.h"
#include "vlrindex/image_source.h"

namespace {

using namespace vlr::index;
using vlr::fuzzing::broken;
using vlr::fuzzing::check_dos_name;

void check_volume(const IndexedVolume& v) {
  if (v.label.size() != vlr::kVolumeNameLength) broken("label not 11 characters");
  if (v.bootable != 'Y' && v.bootable != 'N') broken("bootable flag neither Y nor N");
  if (v.dirs.empty() || !v.dirs[0].path.empty()) broken("root directory not first");
  for (std::size_t i = 1; i < v.dirs.size(); ++i) {
    const std::string& path = v.dirs[i].path;
    if (path.empty() || path[0] != '\\' || path.size() >= vlr::kTextLineSize) broken("directory path out of shape");
  }
  for (const IndexedDir& d : v.dirs)
    for (const IndexedFile& f : d.files) {
      check_dos_name(f.name, f.ext);
      for (const IndexedMember& m : f.members) check_dos_name(m.name, m.ext);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const vlr::testing::ScratchDir scratch;
  scratch.write("FUZZ.IMG", std::string(reinterpret_cast<const char*>(data), size));
  ScanOptions options;
  options.members.comments = true;
  options.archive_types.fill(true);
  std::vector<IndexedVolume> volumes;
  ScanLog log;
  std::string error;
  const ImageScan result = scan_image(scratch.path("FUZZ.IMG"), "", options, volumes, log, error);
  if (result == ImageScan::unreadable) {
    if (error.empty()) broken("unreadable image without a reason");
    if (!volumes.empty()) broken("unreadable image gave volumes");
    return 0;
  }
  if (result != ImageScan::ok || volumes.empty()) broken("readable image without a volume");
  for (const IndexedVolume& v : volumes) check_volume(v);
  return 0;
}
