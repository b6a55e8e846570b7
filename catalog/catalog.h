// The in-memory catalog: counts, the catalog file name and the arrays that
// the start-up configuration step sizes to the limits.
//
// References between records are plain 0-based indexes: a file's volume
// number indexes `volumes`, its subdirectory word `subdir_names` and
// `subdir_owner` (or, for an archive member, `files`). The loader refuses
// a catalog whose volume or archive numbers do not fit; a file's
// subdirectory word is loaded as stored even when it is not below ns (the
// load reports the inconsistency), so it is looked up only through
// subdir_name_of and subdir_name, which give "" for it.
//
// The texts of the records (subdirectory names, comments, categories) live
// in the catalog's string store; a null text means "none". They stay valid
// until the catalog is emptied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "catalog/textstore.h"
#include "platform/bulk.h"

namespace vlr {

struct VolumeRecord {
  char name[12] = {};  // 11 characters, blank-padded, plus a terminator
  std::uint32_t total_bytes = 0;
  std::uint32_t free_bytes = 0;
  std::uint16_t files = 0;    // as counted by the indexing program
  std::uint16_t subdirs = 0;  // as counted by the indexing program
  std::uint16_t date = 0;     // date indexed, DOS date word
  char bootable = 0;
};

constexpr std::uint16_t kArchiveMemberBit = 0x8000;

struct FileRecord {
  std::uint8_t work = 0;  // working byte, never stored
  char name[9] = {};      // up to 8 characters, zero-terminated
  char ext[4] = {};       // up to 3 characters, zero-terminated
  std::uint16_t date = 0;
  std::uint16_t time = 0;
  std::uint32_t size = 0;
  // Bits 0-14 the volume number; bit 15 marks an archive member.
  std::uint16_t volume = 0;
  // The subdirectory number, or for an archive member the file number of
  // its archive file.
  std::uint16_t subdir = 0;
  const char* comment = nullptr;
  const char* category = nullptr;

  bool is_member() const { return (volume & kArchiveMemberBit) != 0; }
  std::uint16_t volume_number() const { return volume & static_cast<std::uint16_t>(~kArchiveMemberBit); }
};

// One of the catalog's arrays: its place in the memory the arrays share
// (none while the arrays do not exist). Its elements start as all-zero
// bytes, which is every record's empty state.
template <class T>
class CatalogArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  CatalogArray() = default;
  explicit CatalogArray(T* data) : data_(data) {}

  T* get() const { return data_; }
  T& operator[](std::size_t i) const { return data_[i]; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  T* data_ = nullptr;
};

struct CatalogState {
  std::uint16_t nv = 0;  // volumes
  std::uint16_t ns = 0;  // subdirectory entries (entry 0 is the root entry)
  std::uint16_t nf = 0;  // file records
  char name[61] = {};    // the catalog file name
  bool modified = false;
  bool name_given = false;
  // Cleared by every load that opens its file; file selection refuses
  // "select from previous subset" while it is clear.
  bool previous_subset = false;

  // The five arrays, in one block of memory; capacities are the limits
  // they were allocated with (0 while the arrays do not exist).
  platform::BulkBlock array_memory;
  CatalogArray<VolumeRecord> volumes;
  CatalogArray<const char*> subdir_names;
  CatalogArray<std::uint16_t> subdir_owner;
  CatalogArray<FileRecord> files;
  CatalogArray<std::uint16_t> selection;  // file numbers
  std::uint16_t selected = 0;                  // the count of the last file selection
  std::uint16_t disk_capacity = 0;
  std::uint16_t subdir_capacity = 0;
  std::uint16_t file_capacity = 0;

  // The limits as they were when the configuration step last began.
  std::uint16_t old_max_files = 0;
  std::uint16_t old_max_subdirs = 0;
  std::uint16_t old_max_disks = 0;

  // Owns the texts the arrays point to.
  TextStore strings;
};

extern CatalogState catalog;

// Loads the catalog named by `catalog.name` (asking for the name unless
// the catalog-name-given flag is set) with every check and message of the
// loader; 0 when a catalog was read, 1 otherwise.
std::uint16_t load_catalog();

// Replaces the five arrays with new ones of these many elements (files for
// the file array and the selection index, subdirs for both subdirectory
// arrays, disks for the volume array), every element empty; false, with no
// arrays, when there is no memory for them. Capacities are left to the
// caller.
bool allocate_arrays(std::size_t files, std::size_t subdirs, std::size_t disks);
// Drops the five arrays.
void release_arrays();

// Frees every string of the catalog and sets the counts to 0 ("Freeing
// previously used space..."); the arrays stay, their text pointers none.
void empty_catalog();
// The same without any screen output.
void free_catalog_strings();
// Subdirectory entry 0 becomes "Root" on volume 0 and ns becomes 1. False
// when the arrays do not exist or the copy cannot be allocated. (The
// subdirectory arrays always have room for entry 0, even with a limit of 0.)
bool make_root_entry();

// The volume name of a file record's volume, or "" when its number is not
// below nv.
const char* volume_name_of(const FileRecord& file);
// The record that stands for a file's place on its disk: the archive file's
// record for an archive member (when its number is below nf), else the file.
const FileRecord& place_of(const FileRecord& file);
// The name of subdirectory entry `number`, or "" when it is not below ns.
const char* subdir_name(std::uint16_t number);
// The name of the subdirectory that holds a file (for an archive member,
// its archive file's), or "" when that number is out of range.
const char* subdir_name_of(const FileRecord& file);

}  // namespace vlr
