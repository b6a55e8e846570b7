// Random access to the bytes of one file, wherever it lives: a host file,
// a file inside a disk image, or a buffer (tests and fuzzing). The archive
// readers see files only through this.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "base/endian.h"

namespace vlr::index {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // Up to n bytes from offset; fewer at the end or on a read error.
  virtual std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n) = 0;

  // Exactly n bytes, or false.
  bool read_exact(std::uint64_t offset, void* buf, std::size_t n) { return read_at(offset, buf, n) == n; }
};

class MemoryBytes : public ByteSource {
 public:
  explicit MemoryBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n) override {
    if (offset >= bytes_.size()) return 0;
    const std::size_t count = std::min<std::uint64_t>(n, bytes_.size() - offset);
    std::memcpy(buf, bytes_.data() + offset, count);
    return count;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// A host file opened for reading; ok() is false when it could not be.
class HostFileBytes : public ByteSource {
 public:
  explicit HostFileBytes(const std::string& path);
  ~HostFileBytes() override;
  HostFileBytes(const HostFileBytes&) = delete;
  HostFileBytes& operator=(const HostFileBytes&) = delete;

  bool ok() const { return file_ != nullptr; }
  std::uint64_t size() const override { return size_; }
  std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n) override;

 private:
  std::FILE* file_ = nullptr;
  std::uint64_t size_ = 0;
};

}  // namespace vlr::index
