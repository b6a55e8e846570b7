// The catalogs of a search and their loading, one at a time.
//
// Without --catalog the catalog is that of every program of the suite:
// VLRIDIR (a catalog file, or a directory holding VOLARIUM.DIR), else
// VOLARIUM.DIR in the working directory. A --catalog that names a
// directory stands for every catalog file in it (files whose first line
// is the catalog's magic line), in name order. All of them are host paths.
#pragma once

#include <string>
#include <vector>

#include "catalog/catalog_file.h"

namespace vlr::find {

// The host paths to search, in order. A --catalog that is a directory
// without catalogs, or that does not exist, is an error (a message naming
// it in `errors`); the others are still listed.
std::vector<std::string> catalog_paths(const std::vector<std::string>& given, std::vector<std::string>& errors);

// A catalog read from its file. While it is current, the program-wide
// catalog, which the query engine reads, shows its records; their texts
// stay with it, so it must outlive its time as the current catalog.
class LoadedCatalog {
 public:
  // False with a message naming the file when it cannot be opened or is
  // not a usable catalog. An inconsistent catalog is loaded, as LISTMAKR
  // loads it, and reported in `warning`.
  bool load(const std::string& path, std::string& error, std::string& warning);
  void make_current() const;

 private:
  CatalogFile file_;
};

}  // namespace vlr::find
