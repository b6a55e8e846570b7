/*
 * Keeps the one global catalog in memory: its five arrays share a single block, while names,
 * comments and categories live in a separate string store. The arrays are only views into that
 * block, so they are set and cleared together with it. Emptying the catalog drops the strings and
 * counts but leaves the arrays allocated for the next load. The lookups at the end answer
 * out-of-range numbers with an empty string.
 */
#include "catalog/catalog.h"

#include <utility>

#include "console/screen.h"

namespace vlr {
namespace {

// The offset of an array of `count` elements of T placed at or after
// `used` bytes; `used` moves past it.
template <class T>
std::size_t place(std::size_t& used, std::size_t count) {
  // Rounds up to the alignment, a power of two: with 10 bytes used and alignment 4, (10 + 3) & ~3
  // gives 12.
  const std::size_t at = (used + alignof(T) - 1) & ~(alignof(T) - 1);
  used = at + count * sizeof(T);
  return at;
}

template <class T>
CatalogArray<T> array_at(char* memory, std::size_t offset) {
  return CatalogArray<T>(reinterpret_cast<T*>(memory + offset));
}

}  // namespace

CatalogState catalog;

bool allocate_arrays(std::size_t files, std::size_t subdirs, std::size_t disks) {
  // A failed allocation therefore leaves the arrays empty, not as they were; the record counts are
  // not touched here.
  release_arrays();
  std::size_t used = 0;
  const std::size_t file_at = place<FileRecord>(used, files);
  const std::size_t names_at = place<const char*>(used, subdirs);
  const std::size_t volumes_at = place<VolumeRecord>(used, disks);
  const std::size_t selection_at = place<std::uint16_t>(used, files);
  const std::size_t owner_at = place<std::uint16_t>(used, subdirs);
  // Arrays of half a huge page and more take one: the load fills them
  // through, and one page fault costs less than hundreds.
  using platform::BulkBlock;
  BulkBlock memory(used, used >= BulkBlock::kHugePageBytes / 2 ? platform::Paging::huge : platform::Paging::by_size);
  if (!memory) return false;
  catalog.files = array_at<FileRecord>(memory.data(), file_at);
  catalog.subdir_names = array_at<const char*>(memory.data(), names_at);
  catalog.volumes = array_at<VolumeRecord>(memory.data(), volumes_at);
  catalog.selection = array_at<std::uint16_t>(memory.data(), selection_at);
  catalog.subdir_owner = array_at<std::uint16_t>(memory.data(), owner_at);
  // Comes last, since the views above take their addresses from the local block.
  catalog.array_memory = std::move(memory);
  return true;
}

void release_arrays() {
  catalog.files = {};
  catalog.subdir_names = {};
  catalog.volumes = {};
  catalog.selection = {};
  catalog.subdir_owner = {};
  catalog.array_memory = {};
}

// The loops need the old counts, so these are zeroed at the end.
void free_catalog_strings() {
  // No record keeps a pointer into the freed store.
  for (std::uint16_t i = 0; i < catalog.ns && catalog.subdir_names; ++i) catalog.subdir_names[i] = nullptr;
  for (std::uint16_t i = 0; i < catalog.nf && catalog.files; ++i) {
    catalog.files[i].comment = nullptr;
    catalog.files[i].category = nullptr;
  }
  catalog.strings.clear();
  catalog.selected = 0;
  catalog.nf = 0;
  catalog.nv = 0;
  catalog.ns = 0;
}

void empty_catalog() {
  if (catalog.nv > 0) {
    put_str("Freeing previously used space...", kToScreen);
    show_cursor();
  }
  free_catalog_strings();
  new_line(kToScreen);
}

// Needs arrays with room for at least one subdirectory.
bool make_root_entry() {
  if (!catalog.subdir_names || !catalog.subdir_owner) return false;
  catalog.subdir_names[0] = catalog.strings.copy("Root");
  if (!catalog.subdir_names[0]) return false;
  catalog.subdir_owner[0] = 0;
  catalog.ns = 1;
  return true;
}

const char* volume_name_of(const FileRecord& file) {
  std::uint16_t v = file.volume_number();
  return v < catalog.nv ? catalog.volumes[v].name : "";
}

// For an archive member, subdir is the index of another file record, whose own subdir is the real
// number; one step is followed.
const FileRecord& place_of(const FileRecord& file) {
  return file.is_member() && file.subdir < catalog.nf ? catalog.files[file.subdir] : file;
}

const char* subdir_name(std::uint16_t number) {
  const char* name = number < catalog.ns ? catalog.subdir_names[number] : nullptr;
  return name != nullptr ? name : "";
}

const char* subdir_name_of(const FileRecord& file) {
  // Without this check place_of would return the member itself, and its file index would be looked
  // up as a subdirectory number.
  if (file.is_member() && file.subdir >= catalog.nf) return "";
  return subdir_name(place_of(file).subdir);
}

}  // namespace vlr
