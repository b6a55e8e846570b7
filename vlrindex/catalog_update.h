// An indexed volume put into a catalog: appended as a new volume, or
// replacing the records of a volume of the same label in place (it keeps
// its volume number). The result is always in record order: subdirectory
// entries grouped by volume, file records grouped by volume and, within a
// volume, the disk's ".ID" entry first, then the root directory's files,
// then each subdirectory's ".ID" entry and files in turn, every archive's
// members right after it. The other volumes' records are copied and
// renumbered.
//
// A refresh carries over the comments and categories of the old volume's
// files that still exist (same directory, name and extension, and the same
// file: the same host name, kept as the long-name comment or the 8.3 name
// itself, or where the user replaced that comment, the same size, date and
// time), of the members of their archives that still exist, and of its own
// and its subdirectories' ".ID" entries. A subdirectory whose host name is
// no 8.3 name keeps that name as the comment of its ".ID" entry, which it
// gets even without "Make .ID entries".
#pragma once

#include <cstdint>
#include <string>

#include "catalog/catalog_file.h"
#include "vlrindex/volume.h"

namespace vlr::index {

struct AddOptions {
  bool id_entries = true;      // "Make .ID entries"
  std::string category;        // given to every file and member that has none
  std::string disk_comment;    // the disk's comment (its ".ID" entry)
  std::uint16_t date_indexed = 0;
};

struct AddCounts {
  std::size_t added = 0;    // files (not members, not ".ID" entries) new to the volume
  std::size_t removed = 0;  // files gone since the last indexing
  std::size_t kept = 0;     // files found again
  std::size_t by_stamp = 0;  // of these, known by size, date and time (their comment replaced)
  std::size_t carried = 0;  // records whose comment or category was carried over
};

// The volume with this 11-character label, or -1.
int find_volume(const CatalogFile& catalog, const std::string& label);

// `out` := `old` with `volume` added (replace < 0) or put in place of
// volume `replace`. False with a message, and `out` unspecified, when the
// result would count more than 32768 disks or 65534 other records of one
// kind (a volume number must stay clear of the archive-member bit).
bool add_volume(const CatalogFile& old, const IndexedVolume& volume, int replace, const AddOptions& options,
                CatalogFile& out, AddCounts& counts, std::string& error);

// A text as a catalog line can hold it: line breaks, tabs and other
// control characters become blanks, blanks at either end go.
std::string catalog_text(std::string_view text);

}  // namespace vlr::index
