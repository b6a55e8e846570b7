// A catalog built in memory for the query engine's tests: the arrays of the
// catalog fixture, disks, subdirectories and records added one by one, and
// the selection index holding every file in catalog order.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "support/catalog_fixture.h"

namespace vlr::testing {

// 15 June 1990 and 1991 as DOS date words.
constexpr std::uint16_t kDate1990 = (10 << 9) | (6 << 5) | 15;
constexpr std::uint16_t kDate1991 = (11 << 9) | (6 << 5) | 15;

// File numbers as NAME.EXT.
inline std::vector<std::string> names_of(const std::vector<std::uint16_t>& files) {
  std::vector<std::string> names;
  for (std::uint16_t number : files) {
    const FileRecord& f = catalog.files[number];
    names.push_back(std::string(f.name) + "." + f.ext);
  }
  return names;
}

class QueryTest : public CatalogTest {
 protected:
  std::uint16_t disk(const char* name) {
    VolumeRecord& v = catalog.volumes[catalog.nv];
    std::snprintf(v.name, sizeof v.name, "%-11s", name);
    return catalog.nv++;
  }
  std::uint16_t subdir(const char* name, std::uint16_t owner) {
    catalog.subdir_names[catalog.ns] = catalog.strings.copy(name);
    catalog.subdir_owner[catalog.ns] = owner;
    return catalog.ns++;
  }
  std::uint16_t file(const char* name, const char* ext = "", std::uint16_t volume = 0, std::uint16_t subdir = 0,
                     std::uint16_t date = 0, std::uint16_t time = 0) {
    FileRecord& f = catalog.files[catalog.nf];
    f = FileRecord{};
    std::snprintf(f.name, sizeof f.name, "%s", name);
    std::snprintf(f.ext, sizeof f.ext, "%s", ext);
    f.volume = volume;
    f.subdir = subdir;
    f.date = date;
    f.time = time;
    catalog.selection[catalog.nf] = catalog.nf;
    catalog.selected = static_cast<std::uint16_t>(catalog.nf + 1);
    return catalog.nf++;
  }
  std::uint16_t member(std::uint16_t archive, const char* name, const char* ext) {
    return file(name, ext, catalog.files[archive].volume | kArchiveMemberBit, archive);
  }
  FileRecord& at(std::uint16_t number) { return catalog.files[number]; }

  // The selection index as NAME.EXT.
  static std::vector<std::string> selection_names() {
    return names_of(std::vector<std::uint16_t>(catalog.selection.get(), catalog.selection.get() + catalog.selected));
  }
};

using Names = std::vector<std::string>;

}  // namespace vlr::testing
