// A whole catalog file as one value, read and written without any
// dialogue: for programs that rebuild a catalog (the indexer, savers of
// utilities) rather than browse it. It does not touch the program-wide
// catalog arrays and is bounded only by the file format (65534 records of
// each kind).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/textstore.h"
#include "platform/stream.h"

namespace vlr {

struct SubdirEntry {
  std::uint16_t owner = 0;
  const char* name = nullptr;
};

// The most records of one kind a catalog can count: 0xFFFF reads as the
// end of the file.
constexpr std::size_t kMaxCatalogCount = 0xFFFE;

struct CatalogFile {
  CatalogFile();  // the empty catalog: no volumes, the root entry, no files
  CatalogFile(CatalogFile&&) noexcept = default;
  CatalogFile& operator=(CatalogFile&&) noexcept = default;

  bool release1 = false;  // as read; a written file is always "5.03"
  std::vector<VolumeRecord> volumes;
  std::vector<SubdirEntry> subdirs;  // entry 0 is the root entry
  std::vector<FileRecord> files;
  TextStore strings;

  // A copy of text (at most 254 characters are kept) that lives as long
  // as the catalog; none for an empty text.
  const char* keep(std::string_view text);
};

enum class CatalogFileStatus {
  ok,
  not_catalog,   // the magic line is not "VOLARIUM"
  damaged,       // short, a count of 0xFFFF, an over-long line, or a number
                 // that points outside the records
  inconsistent,  // read whole, but a file's subdirectory belongs to another
                 // volume (the loader's "Inconsistent subdirectory info")
  no_memory,
};

struct CatalogFileRead {
  CatalogFileStatus status = CatalogFileStatus::ok;
  // For `inconsistent`: the first file record whose subdirectory entry is
  // owned by another volume, and that record's volume.
  std::size_t bad_file = 0;
  std::uint16_t bad_volume = 0;
};

// Reads a whole catalog. On failure `out` is the empty catalog, except for
// `inconsistent`, where it holds everything read.
CatalogFileRead read_catalog_file(platform::Stream& in, CatalogFile& out);

// Writes the header with the true counts and every record in vector order.
// False on any short write, or when a count is above kMaxCatalogCount
// (nothing is written then).
bool write_catalog_file(platform::Stream& out, const CatalogFile& catalog);

// Whether the records follow the order the streaming utilities rely on:
// subdirectory entries after the root entry grouped by owning volume in
// ascending order; file records grouped by volume in ascending order, the
// records of one subdirectory contiguous within their volume, and the
// members of an archive right after the archive's record.
bool in_record_order(const CatalogFile& catalog);

}  // namespace vlr
