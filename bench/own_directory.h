// A temporary directory of a benchmark's own, removed when it ends (forked
// children that leave with _exit do not remove it).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

struct OwnDirectory {
  std::filesystem::path path;
  OwnDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vlr-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    path = pattern;
  }
  ~OwnDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  OwnDirectory(const OwnDirectory&) = delete;
  OwnDirectory& operator=(const OwnDirectory&) = delete;
};
