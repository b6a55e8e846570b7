// Reads a catalog file back byte by byte from the file layout (the
// counterpart of catalog_writer.h, independent of the library's readers),
// so that tests can look at what a program wrote.
#pragma once

#include <optional>
#include <string>

#include "catalog_writer.h"

namespace vlr::testing {

// The catalog in `bytes`: every record the counts announce, and nothing
// after the last one; nullopt (with `error` saying where it stopped) for
// anything else. Comment and category flags are kept as found;
// volume names lose their padding blanks.
std::optional<CatalogBuilder> parse_catalog(const std::string& bytes, std::string* error = nullptr);
// parse_catalog of a host file.
std::optional<CatalogBuilder> read_catalog(const std::string& host_path, std::string* error = nullptr);

}  // namespace vlr::testing
