// The configuration's size limits ("Maximum number of Files",
// "...Subdirectories", "...Disks") raised to fit a catalog just saved, so
// that LISTMAKR opens it: asked on a terminal, done and said with --batch
// or without a terminal, left with --keep-limits (then only a warning).
// Without a configuration file, one is written with the default settings
// and those limits.
#pragma once

#include <string>

#include "catalog/catalog_file.h"

namespace vlr::index {

void fit_limits(const CatalogFile& catalog, bool config_exists, bool keep, const std::string& shown_config);

}  // namespace vlr::index
