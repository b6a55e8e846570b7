// libarchive reading from a ByteSource, with seeking, so that formats
// with their directory at the end (ZIP, 7z) are read from it and the
// bytes of entries that are only listed are skipped rather than read.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <memory>
#include <string>

#include "vlrindex/byte_source.h"

namespace vlr::index {

struct ArchiveCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveCloser>;

class LibarchiveInput {
 public:
  explicit LibarchiveInput(ByteSource& in) : in_(in) {}
  LibarchiveInput(const LibarchiveInput&) = delete;
  LibarchiveInput& operator=(const LibarchiveInput&) = delete;

  // Opens `a` (its formats and filters chosen) on the source; false with
  // libarchive's reason.
  bool open(archive* a, std::string& error);

 private:
  static la_ssize_t read(archive*, void* self, const void** out);
  static la_int64_t seek(archive*, void* self, la_int64_t offset, int whence);
  static la_int64_t skip(archive*, void* self, la_int64_t request);

  ByteSource& in_;
  std::uint64_t at_ = 0;
  std::unique_ptr<std::uint8_t[]> buffer_ = std::make_unique<std::uint8_t[]>(kBuffer);
  static constexpr std::size_t kBuffer = 64 * 1024;
};

// libarchive's text for the last error of `a`, or `fallback`.
std::string archive_reason(archive* a, const char* fallback);

}  // namespace vlr::index
