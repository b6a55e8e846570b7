// The catalog written whole and atomically: a temporary file beside the
// catalog, renamed over it only when complete. With "Create .BAK files"
// on, the previous catalog is first copied to the name with the extension
// .BAK (replacing an older backup), also atomically.
#pragma once

#include <string>

#include "catalog/catalog_file.h"

namespace vlr::index {

// `last_chance` is asked right before the new file takes the catalog's
// place; false there abandons the save (nothing changed). Messages name
// the catalog as `shown` (the host path the user gave).
bool save_catalog(const char* name, const std::string& shown, const CatalogFile& catalog, bool backup,
                  bool (*last_chance)(), std::string& error);

}  // namespace vlr::index
