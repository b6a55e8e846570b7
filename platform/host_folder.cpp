/*
 * Reduces a path to its last component and matches text against wildcards, keeping no state.
 */
#include "platform/host_folder.h"

#include <fnmatch.h>

#include <filesystem>

namespace vlr::platform {

std::string host_folder_name(const std::string& path) {
  std::error_code ignored;
  std::filesystem::path p = std::filesystem::weakly_canonical(path, ignored);
  if (p.empty()) p = std::filesystem::path(path).lexically_normal();
  // A trailing slash leaves the filename empty: "a/b/" becomes "a/b", which yields "b".
  if (!p.has_filename()) p = p.parent_path();
  return p.filename().string();
}

bool wildcard_matches(const std::string& pattern, const std::string& text, bool whole_path) {
  // An fnmatch error also counts as no match.
  return ::fnmatch(pattern.c_str(), text.c_str(), whole_path ? FNM_PATHNAME : 0) == 0;
}

}  // namespace vlr::platform
