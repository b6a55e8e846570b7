// The catalog loader: reads a whole catalog file into the arrays, refusing
// files that are damaged or too large for the limits, so that what stays in
// memory is either the complete file or the empty catalog.
#include <algorithm>
#include <cstdint>
#include <span>

#include "base/settings.h"
#include "catalog/catalog.h"
#include "catalog/records.h"
#include "console/dialog.h"
#include "console/filenames.h"
#include "console/name_prompt.h"
#include "console/screen.h"
#include "platform/bulk.h"
#include "platform/machine.h"

namespace vlr {
namespace {

constexpr const char* kOutOfMemory = "Out of memory in routine getvlr, quit and restart recommended";

// How far the load got: the positions the read-failure message shows, -1
// for a stage not reached.
struct Progress {
  int volume = -1;  // volume record being read, or the last one
  int subdir = -1;  // last subdirectory entry read completely
  int file = -1;    // file record being read
};

enum class LoadResult { loaded, reset, out_of_memory };

struct Load {
  InputBuffer& in;
  CatalogHeader header;
  Progress at;
  bool consistent = true;
  std::uint16_t first_bad_volume = 0;
};

bool too_large(const CatalogHeader& h) {
  return h.nv > settings.word(kWordMaxDisks) || h.ns > settings.word(kWordMaxSubdirs) ||
         h.nf > settings.word(kWordMaxFiles) || h.nv > catalog.disk_capacity || h.ns > catalog.subdir_capacity ||
         h.nf > catalog.file_capacity;
}

// Indexes a loaded record may hold; anything else would make later readers
// reach outside the arrays.
bool subdir_entry_usable(std::uint16_t index, std::uint16_t owner, std::uint16_t nv) {
  return index == 0 || owner < nv;
}
// A file's subdirectory word is not refused: one that is not below ns is
// an inconsistency (check_owner), and every lookup of it is bounds-safe.
// (CatalogFile refuses it instead; the two rules side by side are in
// catalog/records.h.)
bool file_record_usable(const FileRecord& f, const CatalogHeader& h) {
  if (f.volume_number() >= h.nv) return false;
  return !f.is_member() || f.subdir < h.nf;
}

// Owner check of one file record, while no mismatch has been found. A
// subdirectory word below ns is compared with its entry's owner, whatever
// its top bit (catalogs may hold more than 32767 entries); one not below
// ns counts as a mismatch unless, taken as a signed number, it is negative.
void check_owner(Load& load, const FileRecord& f) {
  if (!load.consistent || f.is_member() || f.subdir == 0) return;
  const bool listed = f.subdir < catalog.ns;
  if (!listed && static_cast<std::int16_t>(f.subdir) < 0) return;
  if (!listed || catalog.subdir_owner[f.subdir] != f.volume) {
    load.consistent = false;
    load.first_bad_volume = f.volume;
  }
}

// An archive member's archive must be an ordinary record: its subdirectory
// word then names the member's subdirectory. The first member that breaks
// this, or -1.
int first_orphan_member() {
  for (std::uint16_t i = 0; i < catalog.nf; ++i) {
    const FileRecord& f = catalog.files[i];
    if (f.is_member() && catalog.files[f.subdir].is_member()) return i;
  }
  return -1;
}

ReadResult read_records(Load& load) {
  const CatalogHeader& h = load.header;
  for (std::uint16_t i = 0; i < h.nv; ++i) {
    load.at.volume = i;
    if (ReadResult r = read_volume(load.in, catalog.volumes[i]); r != ReadResult::ok) return r;
  }
  catalog.nv = h.nv;
  for (std::uint16_t i = 0; i < h.ns; ++i) {
    std::uint16_t owner = 0;
    const char* name = nullptr;
    if (ReadResult r = read_subdir(load.in, owner, name, catalog.strings); r != ReadResult::ok) return r;
    if (!subdir_entry_usable(i, owner, h.nv)) return ReadResult::failed;
    catalog.subdir_names[i] = name;
    catalog.subdir_owner[i] = owner;
    catalog.ns = static_cast<std::uint16_t>(i + 1);
    load.at.subdir = i;
  }
  for (std::uint16_t i = 0; i < h.nf; ++i) {
    load.at.file = i;
    FileRecord& f = catalog.files[i];
    if (ReadResult r = read_file_record(load.in, f, h.release1, catalog.strings); r != ReadResult::ok) return r;
    catalog.nf = static_cast<std::uint16_t>(i + 1);
    if (!file_record_usable(f, h)) return ReadResult::failed;
    check_owner(load, f);
  }
  if (int orphan = first_orphan_member(); orphan >= 0) {
    load.at.file = orphan;
    return ReadResult::failed;
  }
  return ReadResult::ok;
}

void show_read_failure(const Progress& at) {
  message(format_message("Error reading database, nv, ns, nf = %d, %d, %d.", at.volume, at.subdir, at.file), 0);
  if (at.file < 0) return;
  static const FileRecord kNoRecord;
  const FileRecord& good = at.file > 0 ? catalog.files[at.file - 1] : kNoRecord;
  const FileRecord& bad = catalog.files[at.file];
  const char* good_volume = at.file > 0 ? volume_name_of(good) : "";
  message(format_message("Last good, first bad: %.8s.%.3s on %.11s and %.8s.%.3s on %.11s", good.name, good.ext,
                         good_volume, bad.name, bad.ext, volume_name_of(bad)),
          kMsgNoAlarm);
}

// The reset path: the empty catalog with its root entry.
LoadResult reset_catalog() {
  free_catalog_strings();
  return make_root_entry() ? LoadResult::reset : LoadResult::out_of_memory;
}

LoadResult read_catalog(Load& load) {
  switch (read_header(load.in, load.header)) {
    case ReadResult::ok: break;
    case ReadResult::foreign:
      message(format_message("%s is not a VOLARIUM database!", catalog.name), 0);
      return reset_catalog();
    default: show_read_failure(load.at); return reset_catalog();
  }
  const CatalogHeader& h = load.header;
  if (too_large(h)) {
    message(format_message("Database too large, has %d files, %d subdirectories, %d disks", h.nf, h.ns, h.nv),
            kMsgNoWait);
    message("Configuration info must be changed to read this database.", kMsgNoAlarm);
    return reset_catalog();
  }
  switch (read_records(load)) {
    case ReadResult::ok: return LoadResult::loaded;
    case ReadResult::no_memory: free_catalog_strings(); return LoadResult::out_of_memory;
    default: show_read_failure(load.at); return reset_catalog();
  }
}

// The memory the catalog file is read into in one go, as far as a catalog
// that fits the arrays can reach (the size check refuses any catalog that
// would go further). The text store takes it over, so that the texts stay
// where they were read; null without memory.
std::span<std::uint8_t> file_memory(platform::Stream& file) {
  const std::size_t most = largest_catalog_bytes(catalog.disk_capacity, catalog.subdir_capacity, catalog.file_capacity);
  platform::BulkBlock block(std::min(platform::bytes_left(file).value_or(most), most));
  const std::span<std::uint8_t> memory(reinterpret_cast<std::uint8_t*>(block.data()), block.size());
  if (!block || !catalog.strings.adopt(std::move(block))) return {};
  return memory;
}

void show_inconsistency(std::uint16_t volume) {
  put_strs(kToScreen, {"\nInconsistent subdirectory info found starting at disk ", catalog.volumes[volume].name,
                       "\nContact KORVEL for help with data recovery"});
  wait_for_menu();
}

}  // namespace

std::uint16_t load_catalog() {
  if (catalog.modified && catalog.nv != 0) {
    message("\nDatabase has not been saved, reading will destroy the in-memory data.\nDo you want to do this? ",
            kMsgNoWait);
    if (!yes_no(YesNoDefault::no)) return 1;
  }
  if (!catalog.name_given) {
    next_message_line();
    if (!edit_file_name("input", "database", catalog.name)) return 1;
  }
  catalog.name_given = false;
  if (check_drive(catalog.name) == Outcome::abandoned) return 1;
  platform::StreamPtr file = platform::machine().dos.open(catalog.name, platform::OpenMode::read_binary);
  if (!file) {
    message(format_message("File %s not found, any in-memory\ndata preserved, default name updated", catalog.name), 0);
    return 1;
  }
  catalog.previous_subset = false;
  empty_catalog();
  const std::span<std::uint8_t> memory = file_memory(*file);
  if (memory.data() == nullptr) {
    file->close();
    message(kOutOfMemory, 0);
    return 1;
  }
  put_strs(kToScreen, {"\nLoading from ", catalog.name, "..."});
  show_cursor();
  InputBuffer in(memory.first(file->read(memory.data(), memory.size())));

  Load load{in, {}, {}};
  const LoadResult outcome = read_catalog(load);
  const bool closed = file->close();
  if (outcome == LoadResult::out_of_memory) {
    message(kOutOfMemory, 0);
    return 1;
  }
  if (outcome == LoadResult::reset) return 1;
  if (!closed)
    message("\nError closing file", 0);
  else
    put_str("\n\nReady", kToScreen);
  catalog.modified = false;
  if (!load.consistent) show_inconsistency(load.first_bad_volume);
  return 0;
}

}  // namespace vlr
