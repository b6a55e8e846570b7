/*
 * Keeps one host file open and serves reads at any offset; open() measures the size once, and
 * read_at() checks each starting offset against it.
 */
#include "platform/host_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/internal/hostfile.h"

namespace vlr::platform {

HostReader::~HostReader() {
  if (file_) std::fclose(file_);
}

bool HostReader::open(const std::string& path, int* error) {
  if (file_) std::fclose(file_);
  size_ = 0;
  file_ = open_regular(path, OpenMode::read_binary, error);
  if (!file_) return false;
  struct stat st {};
  // When fstat fails, size_ stays 0: open() still succeeds, but read_at() then returns 0 at once.
  if (::fstat(::fileno(file_), &st) == 0 && st.st_size > 0) size_ = static_cast<std::uint64_t>(st.st_size);
  return true;
}

// Positioned reads on the descriptor: the stream's own buffer and position
// are never used.
std::size_t HostReader::read_at(std::uint64_t offset, void* buf, std::size_t n) {
  if (!file_ || offset >= size_) return 0;
  std::size_t done = 0;
  auto* out = static_cast<char*>(buf);
  while (done < n) {
    // pread may deliver fewer bytes than asked, so each pass resumes at offset + done.
    const ssize_t got = ::pread(::fileno(file_), out + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace vlr::platform
