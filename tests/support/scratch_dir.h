// A fresh host directory for one test, removed afterwards, with readers and
// writers of whole files.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace vlr::testing {

class ScratchDir {
 public:
  ScratchDir() {
    std::random_device random;
    root_ = std::filesystem::temp_directory_path() / ("vlr-scratch-" + std::to_string(random()));
    std::filesystem::create_directories(root_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::string path(const std::string& relative = "") const { return (root_ / relative).string(); }

  void write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
  }
  std::string read(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Names of the entries of a directory, sorted.
  std::string listing(const std::string& relative = "") const;

 private:
  std::filesystem::path root_;
};

// Names of the entries of a host directory, sorted, separated by blanks.
inline std::string directory_listing(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

inline std::string ScratchDir::listing(const std::string& relative) const {
  return directory_listing(root_ / relative);
}

}  // namespace vlr::testing
