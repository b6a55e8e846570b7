// Random access to the bytes of one file, wherever it lives: a host file,
// a file inside a disk image, or a buffer (tests and fuzzing). The image
// and archive readers see files only through this.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "base/endian.h"
#include "platform/host_reader.h"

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
  explicit HostFileBytes(const std::string& path) { file_.open(path, &error_); }

  bool ok() const { return file_.is_open(); }
  int error() const { return error_; }  // errno value when not ok()
  std::uint64_t size() const override { return file_.size(); }
  std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n) override {
    return file_.read_at(offset, buf, n);
  }

 private:
  platform::HostReader file_;
  int error_ = 0;
};

// `size` bytes of another source from `start` on: a file stored in one
// piece inside an image.
class SliceBytes : public ByteSource {
 public:
  SliceBytes(ByteSource& whole, std::uint64_t start, std::uint64_t size) : whole_(whole), start_(start), size_(size) {}
  std::uint64_t size() const override { return size_; }
  std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n) override {
    if (offset >= size_) return 0;
    return whole_.read_at(start_ + offset, buf, std::min<std::uint64_t>(n, size_ - offset));
  }

 private:
  ByteSource& whole_;
  std::uint64_t start_, size_;
};

}  // namespace vlr::index
