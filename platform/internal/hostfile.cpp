/*
 * Opens host files as stdio streams and resolves links, checking permission ahead of the system.
 * An open runs the same check twice, on the path's status and then on the opened descriptor, and
 * both derive the needed access from one flag table. Failures come back as errno values, and a
 * descriptor that cannot become a stream is closed.
 */
#include "platform/internal/hostfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vlr::platform {

namespace {

constexpr int kMaxLinks = 40;  // as the system follows them

int open_flags(OpenMode mode) {
  switch (mode) {
    case OpenMode::read_binary:
    case OpenMode::read_text: return O_RDONLY;
    case OpenMode::write_binary:
    case OpenMode::write_text: return O_WRONLY | O_CREAT | O_TRUNC;
    case OpenMode::read_write_binary: return O_RDWR;
    case OpenMode::append_text: return O_WRONLY | O_CREAT | O_APPEND;
  }
  return O_RDONLY;
}

const char* stdio_mode(OpenMode mode) {
  switch (mode) {
    case OpenMode::read_binary:
    case OpenMode::read_text: return "rb";
    case OpenMode::write_binary:
    case OpenMode::write_text: return "wb";
    case OpenMode::read_write_binary: return "r+b";
    case OpenMode::append_text: return "ab";
  }
  return "rb";
}

bool reads(OpenMode mode) { return (open_flags(mode) & O_ACCMODE) != O_WRONLY; }
bool writes(OpenMode mode) { return (open_flags(mode) & O_ACCMODE) != O_RDONLY; }

// Whether an existing file may be opened for `mode`; EACCES when not.
int check_existing(const struct stat& st, OpenMode mode) {
  if (reads(mode) && !S_ISREG(st.st_mode)) return EACCES;
  if (writes(mode) && !may_write(st, Credential::effective())) return EACCES;
  return 0;
}

}  // namespace

Credential Credential::effective() {
  Credential c{::geteuid(), ::getegid(), {}};
  const int n = ::getgroups(0, nullptr);
  if (n > 0) {
    c.groups.resize(static_cast<std::size_t>(n));
    // A failed second call gives -1, which becomes an empty list.
    c.groups.resize(static_cast<std::size_t>(std::max(::getgroups(n, c.groups.data()), 0)));
  }
  return c;
}

bool may_write(const struct stat& st, const Credential& who) {
  constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
  if (who.uid == 0) return (st.st_mode & kAnyWrite) != 0;
  // The first class that matches decides: with mode 0466 the owner is refused although the group
  // may write.
  if (st.st_uid == who.uid) return (st.st_mode & S_IWUSR) != 0;
  const bool member =
      st.st_gid == who.gid || std::find(who.groups.begin(), who.groups.end(), st.st_gid) != who.groups.end();
  return (st.st_mode & (member ? S_IWGRP : S_IWOTH)) != 0;
}

std::FILE* open_regular(const std::string& path, OpenMode mode, int* error) {
  struct stat st;
  // The open may truncate, so this check must come first. A missing file passes through, for the
  // open to create or refuse.
  if (::stat(path.c_str(), &st) == 0) {
    if (int e = check_existing(st, mode)) return *error = e, nullptr;
  }
  const int flags = open_flags(mode) | O_CLOEXEC | O_NOCTTY;
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK, 0666);
  if (fd < 0) return *error = errno, nullptr;
  int e = ::fstat(fd, &st) == 0 ? check_existing(st, mode) : errno;
  if (e == 0) {
    // With the flag cleared, later reads and writes wait as stdio expects.
    const int status_flags = ::fcntl(fd, F_GETFL);
    if (status_flags < 0 || ::fcntl(fd, F_SETFL, status_flags & ~O_NONBLOCK) != 0) e = errno;
  }
  std::FILE* f = e == 0 ? ::fdopen(fd, stdio_mode(mode)) : nullptr;
  if (f == nullptr) {
    // Saved before close(), which may change errno.
    if (e == 0) e = errno;
    ::close(fd);
    *error = e;
  }
  return f;
}

std::string follow_links(const std::string& path) {
  std::string at = path;
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st;
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    // Some links, such as those in /proc, report size 0; they get 4096 bytes.
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096), '\0');
    const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    if (n <= 0) return at;
    link.resize(static_cast<std::size_t>(n));
    if (link.front() == '/') {
      at = link;
    } else {
      const std::size_t slash = at.rfind('/');
      // A relative link counts from its own directory: /a/b holding c/d leads to /a/c/d.
      at = (slash == std::string::npos ? std::string() : at.substr(0, slash + 1)) + link;
    }
  }
  // The path reached by the 40th link is not examined, so a chain that long also gives an empty
  // path.
  return {};
}

}  // namespace vlr::platform
