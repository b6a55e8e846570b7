// Reads a catalog file back byte by byte from the file layout (the
// counterpart of catalog_writer.h, independent of the library's readers),
// so that tests can look at what a program wrote.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "catalog_writer.h"

namespace vlr::testing {

// The catalog in `bytes`: every record the counts announce, and nothing
// after the last one; nullopt (with `error` saying where it stopped) for
// anything else. Comment and category flags are kept as found;
// volume names lose their padding blanks.
std::optional<CatalogBuilder> parse_catalog(const std::string& bytes, std::string* error = nullptr);
// parse_catalog of a host file.
std::optional<CatalogBuilder> read_catalog(const std::string& host_path, std::string* error = nullptr);

// A file record with its references looked up: what a report shows of it.
struct ResolvedFile {
  std::string name, ext;
  std::string volume;   // the volume's name
  std::string subdir;   // the subdirectory entry's name (a member: its archive's)
  std::string archive;  // for an archive member: NAME.EXT of its archive, else ""
  std::optional<std::string> comment, category;
  bool operator==(const ResolvedFile&) const = default;
  bool operator<(const ResolvedFile& o) const;
};
std::ostream& operator<<(std::ostream& out, const ResolvedFile& f);

// Every file record resolved; nullopt (with `error`) when a reference
// points outside the catalog or a member's archive is itself a member.
std::optional<std::vector<ResolvedFile>> resolve_files(const CatalogBuilder& catalog, std::string* error = nullptr);

}  // namespace vlr::testing
