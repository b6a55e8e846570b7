/*
 * Makes, recognises and clears dot-prefixed names in a target's own directory. Creation locks the
 * descriptor it returns, and the sweep tries for the same lock without waiting, so a refusal marks
 * a file in use. The caller must keep that descriptor open while the name has to survive a sweep.
 */
#include "platform/internal/temp_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace vlr::platform {
namespace {

constexpr std::size_t kSuffix = 6;  // as mkstemp makes them
constexpr int kLinkAttempts = 100;

struct Split {
  std::string dir;   // with its trailing slash, or empty
  std::string base;  // the last component
};

Split split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

bool is_suffix_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Whether `entry` is a temporary file name of `base`.
bool temporary_of(const std::string& entry, const std::string& base) {
  // Tested first, the length keeps the indexes below in range: base "a.txt" needs 5 + 2 + 6 = 13
  // characters, as in ".a.txt.Ab3xY9".
  if (entry.size() != base.size() + 2 + kSuffix || entry[0] != '.') return false;
  if (entry.compare(1, base.size(), base) != 0 || entry[base.size() + 1] != '.') return false;
  for (std::size_t i = base.size() + 2; i < entry.size(); ++i)
    if (!is_suffix_char(entry[i])) return false;
  return true;
}

// Removes `path` when it is a regular file that nobody holds locked.
void remove_if_unlocked(const std::string& path) {
  // O_NONBLOCK keeps a FIFO of a matching name from hanging the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  struct stat st;
  // The unlink happens while the lock is held. An flock lock belongs to the open file description,
  // so a holder in this same process makes the attempt fail too.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
  ::close(fd);
}

std::string random_suffix() {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 random{std::random_device{}()};
  // 62 characters and a terminating zero make 63 bytes; the bounds are inclusive, so the last
  // index is 61.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
  std::string s(kSuffix, ' ');
  for (char& c : s) c = kChars[pick(random)];
  return s;
}

}  // namespace

void remove_stale_temporaries(const std::string& target) {
  const Split at = split(target);
  DIR* d = ::opendir(at.dir.empty() ? "." : at.dir.c_str());
  if (!d) return;
  // Names are gathered first so that nothing is unlinked while readdir is still walking the
  // directory.
  std::vector<std::string> found;
  while (const dirent* e = ::readdir(d))
    if (temporary_of(e->d_name, at.base)) found.push_back(at.dir + e->d_name);
  ::closedir(d);
  for (const std::string& path : found) remove_if_unlocked(path);
}

int create_temporary(const std::string& target, std::string& path) {
  const Split at = split(target);
  std::string templ = at.dir + "." + at.base + "." + std::string(kSuffix, 'X');
  const int fd = ::mkstemp(templ.data());
  if (fd < 0) return -1;
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  // Cannot be held by anyone else yet; a file system without locks still
  // gets its save (its stale files then stay).
  ::flock(fd, LOCK_EX | LOCK_NB);
  path = templ;
  return fd;
}

bool link_temporary(const std::string& existing, const std::string& target, std::string& path) {
  const Split at = split(target);
  for (int i = 0; i < kLinkAttempts; ++i) {
    std::string name = at.dir + "." + at.base + "." + random_suffix();
    // link never replaces an existing name, so testing and taking it are one step; only a
    // collision earns another try.
    if (::link(existing.c_str(), name.c_str()) == 0) {
      path = std::move(name);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

void sync_directory_of(const std::string& path) {
  const Split at = split(path);
  const int fd = ::open(at.dir.empty() ? "." : at.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace vlr::platform
