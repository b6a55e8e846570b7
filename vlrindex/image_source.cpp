/*
 * Turns a disk image file into indexed volumes. scan_image opens the file and hands an ISO 9660
 * image to scan_iso, anything else to the reader of a separately loaded module. Either way a
 * volume gets its label after its tree has been scanned and is then appended to the caller's list,
 * which is not cleared first.
 */
#include "vlrindex/image_source.h"

#include <filesystem>

#include "platform/hostdir.h"
#include "platform/services.h"
#include "platform/short_names.h"
#include "vlrindex/clamp.h"
#include "vlrindex/file_systems.h"
#include "vlrindex/iso_source.h"

// Defined where the module's code is linked in.
extern "C" const vlr::index::FileSystemReader* vlr_file_system_reader() __attribute__((weak));

namespace vlr::index {
namespace {

// The image module's reader, loaded on first use; nullptr with the reason
// when it cannot be. A program that links the module's code in (the unit
// tests) uses that copy.
const FileSystemReader* file_system_reader(std::string& why) {
  static std::string failed;
  // The initialiser runs at the first call and its result is kept, so a failed load isn't tried
  // again; `failed` is static too, so that later calls can still give the reason.
  static const FileSystemReader* const reader = [&]() -> const FileSystemReader* {
    // A weak symbol that nothing linked in defines has a null address, hence the test before the
    // call.
    if (&vlr_file_system_reader != nullptr) return vlr_file_system_reader();
    void* module = platform::load_installed_module(kFileSystemModule, failed);
    if (!module) return nullptr;
    using Entry = const FileSystemReader* (*)();
    const auto entry = reinterpret_cast<Entry>(platform::module_symbol(module, kFileSystemEntry));
    const FileSystemReader* r = entry ? entry() : nullptr;
    // A module without the entry function, or whose function returns null, ends here as well. The
    // version is compared before any other use of the reader.
    if (!r || r->version != kFileSystemReaderVersion) {
      failed = std::string(kFileSystemModule) + " is of another build";
      return nullptr;
    }
    return r;
  }();
  if (!reader) why = failed;
  return reader;
}

std::string default_label(const std::string& own, const std::string& base, bool single, std::size_t i) {
  if (!own.empty()) return own;
  // i counts from 0: for base "disk" and two unlabelled volumes the names are "disk-1" and
  // "disk-2".
  return single ? base : base + "-" + std::to_string(i + 1);
}

ImageScan scan_file_systems(ByteSource& bytes, const std::string& path, const std::string& label,
                            const ScanOptions& options, std::vector<IndexedVolume>& volumes, ScanLog& log,
                            std::string& error) {
  std::string why;
  const FileSystemReader* reader = file_system_reader(why);
  if (!reader) {
    error = "the disk image module cannot be loaded: " + why;
    return ImageScan::no_reader;
  }
  const std::unique_ptr<FileSystemImage> image = reader->open(bytes, path, log, error);
  if (!image) return ImageScan::unreadable;
  const bool single = image->count() == 1;
  const std::string base = label.empty() ? std::filesystem::path(path).stem().string() : label;
  for (std::size_t i = 0; i < image->count(); ++i) {
    IndexedVolume v;
    // Declared inside the loop, each volume is released before the next is asked for, and before
    // the image it came from.
    const std::unique_ptr<FileSystemVolume> tree = image->volume(i);
    // A stop drops the volume being scanned, but those already appended stay in `volumes`; the
    // caller must go by the result.
    if (!scan_tree(*tree, options, v, log)) return ImageScan::stopped;
    const FileSystemFacts facts = tree->facts();
    bool clamped = false;
    v.total = clamp_size(facts.total, clamped);
    v.free = clamp_size(facts.free, clamped);
    v.bootable = facts.bootable;
    // A given label overrides the image's own only for a single volume. With label "WORK" and two
    // partitions, the first labelled "BOOT" and the second unlabelled, the results before
    // volume_label() are "BOOT" and "WORK-2".
    v.label = platform::volume_label(single && !label.empty() ? label : default_label(facts.label, base, single, i));
    volumes.push_back(std::move(v));
  }
  return ImageScan::ok;
}

ImageScan scan_iso_image(ByteSource& bytes, const std::string& path, const std::string& label,
                         const ScanOptions& options, std::vector<IndexedVolume>& volumes, ScanLog& log,
                         std::string& error) {
  IndexedVolume v;
  std::string own;
  switch (scan_iso(bytes, path, options, v, own, log, error)) {
    case IsoScan::unreadable: return ImageScan::unreadable;
    case IsoScan::stopped: return ImageScan::stopped;
    case IsoScan::ok: break;
  }
  const std::string base = std::filesystem::path(path).stem().string();
  // An ISO image is one volume, so its default name never gets a number; `own` is empty when the
  // descriptor holds no label or can't be read.
  v.label = platform::volume_label(!label.empty() ? label : default_label(own, base, true, 0));
  volumes.push_back(std::move(v));
  return ImageScan::ok;
}

}  // namespace

bool is_image_file(const std::string& path) { return platform::host_path_kind(path) == platform::HostEntry::file; }

ImageScan scan_image(const std::string& path, const std::string& label, const ScanOptions& options,
                     std::vector<IndexedVolume>& volumes, ScanLog& log, std::string& error) {
  // Both scans below use these bytes by reference, so they must live until the scan returns.
  HostFileBytes bytes(path);
  if (!bytes.ok()) {
    error = platform::host_error_text(bytes.error());
    return ImageScan::unreadable;
  }
  // Tested first, so that ISO images can be read even where the module can't be loaded.
  if (is_iso_image(bytes)) return scan_iso_image(bytes, path, label, options, volumes, log, error);
  return scan_file_systems(bytes, path, label, options, volumes, log, error);
}

}  // namespace vlr::index
