// Names of host paths as the indexer shows and selects them.
#pragma once

#include <string>

namespace vlr::platform {

// The last component of `path` once ".", ".." and symbolic links are
// resolved as far as the path exists ("." in /home/ann/disks gives
// "disks"); "" for the root directory.
std::string host_folder_name(const std::string& path);

// Whether the shell wildcard pattern `pattern` (*, ? and [...]) matches
// `text`; "*" does not match "/" when `whole_path`.
bool wildcard_matches(const std::string& pattern, const std::string& text, bool whole_path);

}  // namespace vlr::platform
