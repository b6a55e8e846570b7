// One-record readers and writers of the catalog file, shared by the loader,
// the saver and the streaming utilities. Every field is read and written on
// its own, little-endian.
//
// File layout: magic line "VOLARIUM", version line, the counts nv, ns, nf
// (u16 each), nv volume records (11-byte name + 15 bytes), ns subdirectory
// entries (owning volume u16 + name line), nf file records (25 fixed bytes,
// comment flag byte and line, category flag byte and line unless the
// version starts with "1").
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/lineio.h"
#include "catalog/catalog.h"
#include "catalog/textstore.h"
#include "platform/stream.h"

namespace vlr {

inline constexpr const char* kCatalogMagic = "VOLARIUM";
inline constexpr const char* kCatalogVersion = "5.03";
constexpr int kMagicLineSize = 9;    // line reader size for the magic line
constexpr int kVersionLineSize = 7;  // ... for the version line
constexpr int kTextLineSize = 255;   // ... for names, comments, categories

// The record layouts: widths and offsets in bytes, every number of the
// format written here once.
constexpr int kVolumeNameLength = 11;         // blank-padded, no terminator
constexpr std::size_t kVolumeTailBytes = 15;  // the fields after the name
namespace volume_field {                      // offsets in the tail
constexpr int kTotalBytes = 0, kFreeBytes = 4, kFiles = 8, kSubdirs = 10, kDate = 12, kBootable = 14;
}
constexpr int kFixedFileBytes = 25;  // a file record before its text fields
namespace file_field {               // offsets in the fixed part
constexpr int kName = 0, kExt = 9, kDate = 13, kTime = 15, kSize = 17, kVolume = 21, kSubdir = 23;
constexpr int kNameBytes = kExt - kName, kExtBytes = kDate - kExt;  // each with its zero byte
}  // namespace file_field
static_assert(sizeof(VolumeRecord::name) == kVolumeNameLength + 1);
static_assert(sizeof(FileRecord::name) == file_field::kNameBytes && sizeof(FileRecord::ext) == file_field::kExtBytes);
// The flag byte before a comment or category: a blank for none; writers
// put 'C' before a text, readers take any other byte for one.
constexpr char kTextAbsent = ' ';
constexpr char kTextPresent = 'C';

// A typed disk name as volume names are stored and compared: padded with
// blanks (or cut) to 11 characters.
void pad_volume_name(const char* typed, char (&out)[kVolumeNameLength + 1]);

// A file record's subdirectory word that names no subdirectory entry (not
// below ns), as the two catalog readers take it:
// - the program-wide loader (load_catalog) keeps the record: the word is
//   an inconsistency that it reports once the load is over, every lookup
//   of it is bounds-safe, and a word with bit 15 set is not checked;
// - CatalogFile, which rebuilds and writes whole catalogs, refuses the
//   file as damaged, so that it never writes a record pointing nowhere.
// Both refuse an archive member whose word is not below nf.

struct CatalogHeader {
  char version[kVersionLineSize] = {};
  bool release1 = false;  // version text starting with "1": no categories
  std::uint16_t nv = 0;
  std::uint16_t ns = 0;
  std::uint16_t nf = 0;
};

// A u16 word; false at the end of the file or for 0xFFFF.
bool read_word(InputBuffer& in, std::uint16_t& value);

ReadResult read_header(InputBuffer& in, CatalogHeader& header);
ReadResult read_volume(InputBuffer& in, VolumeRecord& volume);
// The name is copied into store; none unless the whole entry was read.
ReadResult read_subdir(InputBuffer& in, std::uint16_t& owner, const char*& name, TextStore& store);
// Replaces the record's fields; its comment and category are copied into
// store. On failure the record holds what was read (its strings may be
// none).
ReadResult read_file_record(InputBuffer& in, FileRecord& file, bool release1, TextStore& store);

// The most bytes a catalog with these counts can take: every line as long
// as the line reader takes. A catalog that the size check lets through never
// reaches beyond that many bytes of its file.
std::size_t largest_catalog_bytes(std::uint16_t nv, std::uint16_t ns, std::uint16_t nf);

// Writers: false on any short write. The header gets "VOLARIUM" and the
// version "5.03".
bool write_header(platform::Stream& out, std::uint16_t nv, std::uint16_t ns, std::uint16_t nf);
bool write_word(platform::Stream& out, std::uint16_t value);
bool write_volume(platform::Stream& out, const VolumeRecord& volume);
bool write_subdir(platform::Stream& out, std::uint16_t owner, const char* name);
bool write_file_record(platform::Stream& out, const FileRecord& file);

// Offsets for patching counts in a file this suite wrote: right after the
// version line (nv), and nf.
constexpr long kCountsOffset = 9 + 5;
constexpr long kFileCountOffset = kCountsOffset + 4;

}  // namespace vlr
