// Host files read at any offset (disk images and archives the indexer
// looks into), opened as the DOS file services open files for reading:
// regular files only, never blocking.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace vlr::platform {

class HostReader {
 public:
  HostReader() = default;
  ~HostReader();
  HostReader(const HostReader&) = delete;
  HostReader& operator=(const HostReader&) = delete;

  // False with *error set (an errno value) when the file cannot be opened.
  bool open(const std::string& path, int* error);
  bool is_open() const { return file_ != nullptr; }
  std::uint64_t size() const { return size_; }
  // Up to n bytes from offset; fewer at the end of the file or on an error.
  std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n);

 private:
  std::FILE* file_ = nullptr;
  std::uint64_t size_ = 0;
};

}  // namespace vlr::platform
