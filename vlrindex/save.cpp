/*
 * Saves a catalog in a fixed order: the new file is written, the old one copied to its backup,
 * last_chance asked, and the new file closed, which puts it in place. A failure before that close
 * leaves the old catalog as it was. The backup has to come first because it is read from the file
 * about to be replaced.
 */
#include "vlrindex/save.h"

#include "console/filenames.h"
#include "platform/ascii.h"
#include "platform/machine.h"

namespace vlr::index {
namespace {

bool copy_file(platform::Stream& from, platform::Stream& to) {
  char buffer[64 * 1024];
  for (;;) {
    const std::size_t got = from.read(buffer, sizeof buffer);
    if (got > 0 && to.write(buffer, got) != got) return false;
    // A short read means the end or a failure; error() tells which.
    if (got < sizeof buffer) return !from.error();
  }
}

}  // namespace

bool save_catalog(const char* name, const std::string& shown, const CatalogFile& catalog, bool backup,
                  bool (*last_chance)(), std::string& error) {
  platform::DosFs& dos = platform::machine().dos;
  platform::StreamPtr out = dos.open_replacing(name, platform::OpenMode::write_binary);
  if (!out) {
    error = "Unable to open file " + shown + " for output";
    return false;
  }
  if (!write_catalog_file(*out, catalog)) {
    error = "Error writing file";
    return false;
  }
  if (backup && dos.exists(name)) {
    char bak[kNameSize];
    merge_name(".BAK", name, bak);
    // For a catalog itself named .BAK, the backup would land on the catalog.
    if (platform::same_dos_name(bak, name)) {
      error = "You don't really want to use .BAK as the file extension do you?";
      return false;
    }
    platform::StreamPtr old = dos.open(name, platform::OpenMode::read_binary);
    platform::StreamPtr copy = dos.open_replacing(bak, platform::OpenMode::write_binary);
    if (!old || !copy || !copy_file(*old, *copy) || !copy->close()) {
      error = "Unable to write the backup of " + shown + ", new file not saved";
      return false;
    }
  }
  if (last_chance && !last_chance()) {
    error = "Interrupted, catalog not changed";
    return false;
  }
  if (!out->close()) {
    error = "Error writing file";
    return false;
  }
  return true;
}

}  // namespace vlr::index
