#include "catalog/catalog.h"

#include "console/screen.h"

namespace vlr {

CatalogState catalog;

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

const FileRecord& place_of(const FileRecord& file) {
  return file.is_member() && file.subdir < catalog.nf ? catalog.files[file.subdir] : file;
}

const char* subdir_name(std::uint16_t number) {
  const char* name = number < catalog.ns ? catalog.subdir_names[number] : nullptr;
  return name != nullptr ? name : "";
}

const char* subdir_name_of(const FileRecord& file) {
  if (file.is_member() && file.subdir >= catalog.nf) return "";
  return subdir_name(place_of(file).subdir);
}

}  // namespace vlr
