// The generated short names (BASE~N) a volume's files and directories had
// when it was indexed before, so that indexing it again gives each the
// name it had and new entries take free numbers.
//
// An entry of a directory listed again is the earlier entry
//  - whose long-name comment is its host name (the usual case), or else
//  - whose comment the user replaced, when it is the only earlier entry of
//    that directory with the same size, date and time, an unclaimed name
//    and a comment that is no long name (may_be_long_name_of), and no other new
//    entry has that size, date and time (files only).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalog/catalog_file.h"
#include "platform/short_names.h"

namespace vlr::index {

// An entry of a directory being listed, as the earlier volume would hold it.
struct ListedEntry {
  std::string host;  // its host name in code page 437
  bool is_dir = false;
  std::uint32_t size = 0;
  std::uint16_t date = 0, time = 0;
};

// Whether `comment` may be the long name a generated short name
// ("REPORT~2.TXT") was made from (its BASE and EXT agree), rather than a
// comment the user wrote.
bool may_be_long_name_of(const std::string& comment, const std::string& dos_name);

class EarlierNames {
 public:
  EarlierNames() = default;
  // The names of volume `volume` of `catalog`.
  EarlierNames(const CatalogFile& catalog, int volume);

  // earlier[i]: the short name listed[i] had, or an empty name. `dir` is the
  // DOS path of the directory ("" for the root, "\A\B").
  std::vector<platform::ShortName> names(const std::string& dir, const std::vector<ListedEntry>& listed) const;

 private:
  struct Entry {
    platform::ShortName name;
    std::string comment;
    ListedEntry stamp;  // kind, size, date and time; its host is unused
  };
  std::unordered_map<std::string, std::vector<Entry>> dirs_;
};

}  // namespace vlr::index
