/*
 * Turns POSIX calls on directories, file systems, the clock's zone and standard input into plain
 * structs and return values. A directory listing queries each name relative to the open
 * directory's descriptor. An entry whose query fails stays in the list with its errno, and the
 * listing goes on.
 */
#include "platform/hostdir.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <cstring>

#include "platform/internal/hostfile.h"

namespace vlr::platform {
namespace {

HostEntry::Kind kind_of(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return HostEntry::file;
  if (S_ISDIR(st.st_mode)) return HostEntry::directory;
  return HostEntry::other;
}

void describe(int dir_fd, const char* name, HostEntry& e) {
  struct stat st {};
  if (fstatat(dir_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    e.error = errno;
    return;
  }
  if (S_ISLNK(st.st_mode)) {
    struct stat target {};
    if (fstatat(dir_fd, name, &target, 0) != 0) {
      e.error = errno;
      return;
    }
    // A caller that descends only into `directory` entries therefore cannot be led round a cycle
    // of links.
    e.kind = S_ISDIR(target.st_mode) ? HostEntry::other : kind_of(target);
    st = target;
  } else {
    e.kind = kind_of(st);
  }
  e.size = static_cast<std::uint64_t>(st.st_size);
  e.mtime = st.st_mtim.tv_sec;
}

}  // namespace

bool list_host_directory(const std::string& path, std::vector<HostEntry>& out, int* error) {
  out.clear();
  DIR* dir = opendir(path.c_str());
  if (!dir) {
    if (error) *error = errno;
    return false;
  }
  const int fd = dirfd(dir);
  // readdir returns null both at the end and on failure, and only errno tells them apart. It is
  // cleared again after each describe(), which may leave its own error there.
  errno = 0;
  while (const dirent* d = readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    HostEntry& e = out.emplace_back();
    e.name = d->d_name;
    describe(fd, d->d_name, e);
    errno = 0;
  }
  // Saved before closedir, which may change errno. After a read error, `out` keeps the entries
  // gathered so far.
  const int read_error = errno;
  closedir(dir);
  if (read_error != 0) {
    if (error) *error = read_error;
    return false;
  }
  return true;
}

std::FILE* open_host_file(const std::string& path, int* error) {
  return open_regular(path, OpenMode::read_binary, error);
}

HostEntry::Kind host_path_kind(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return HostEntry::other;
  return kind_of(st);
}

bool host_space(const std::string& path, HostSpace& out) {
  struct statvfs vfs {};
  if (statvfs(path.c_str(), &vfs) != 0) return false;
  out.total = static_cast<std::uint64_t>(vfs.f_blocks) * vfs.f_frsize;
  out.free = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  return true;
}

bool host_local_time(std::int64_t seconds, HostTime& out) {
  static const bool zone_read = (tzset(), true);
  (void)zone_read;
  const auto t = static_cast<time_t>(seconds);
  // A time_t narrower than 64 bits would cut the value; the round trip detects that.
  if (static_cast<std::int64_t>(t) != seconds) return false;
  struct tm tm {};
  if (!localtime_r(&t, &tm)) return false;
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become year 2024, month 1.
  out = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  return true;
}

bool standard_input_is_terminal() { return isatty(STDIN_FILENO) != 0; }
bool standard_output_is_terminal() { return isatty(STDOUT_FILENO) != 0; }

bool read_standard_input_line(std::string& line, bool (*stop)()) {
  constexpr int kWaitMs = 100;
  line.clear();
  for (;;) {
    if (stop && stop()) return false;
    pollfd in{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&in, 1, kWaitMs);
    if (ready < 0 && errno != EINTR) return false;
    // A timeout or an interrupted poll goes back to the top, where `stop` is asked again.
    if (ready <= 0) continue;
    char c = 0;
    // Reading one byte at a time leaves whatever follows the line feed for the next call.
    const ssize_t got = ::read(STDIN_FILENO, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    // Input ending in "abc" without a line feed still yields that line; the next call at the end
    // returns false.
    if (got <= 0) return !line.empty();
    if (c == '\n') return true;
    line += c;
  }
}

std::string host_error_text(int error) { return std::strerror(error); }

}  // namespace vlr::platform
