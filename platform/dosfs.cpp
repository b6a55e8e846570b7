/*
 * Carries out DOS file operations on host directories. Names pass through resolve(), which picks
 * the drive, applies the current directory and matches each component to an entry on the host; the
 * operations then work on the resulting path. Device names are tested before that, since they
 * belong to no directory. The drive map and current directory set by configure() are shared by all
 * of it. Failures come back as DOS error codes.
 */
#include "platform/dosfs.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/internal/devices.h"
#include "platform/ascii.h"
#include "platform/internal/filestream.h"
#include "platform/internal/host_paths.h"
#include "platform/internal/hostfile.h"
#include "platform/internal/temp_names.h"
#include "platform/services.h"

namespace vlr::platform {

namespace {

constexpr std::uint16_t kNoSuchDrive = 0xFFFF;

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Applies the components of `path` to `parts`: "." stays, ".." goes up
// (never above the root), empty components are skipped.
void walk(std::string_view path, std::vector<std::string>& parts) {
  // With `parts` holding A and B, the path "..\SUB" leaves A and SUB. A leading separator only
  // yields an empty component, so the caller decides whether to start from the root or the current
  // directory.
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t j = i;
    while (j < path.size() && !is_separator(path[j])) ++j;
    std::string_view part = path.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    i = j + 1;
  }
}

bool present(const std::string& path) {
  struct stat st;
  // lstat() does not follow links, so a symbolic link counts as present even when its target is
  // missing.
  return ::lstat(path.c_str(), &st) == 0;
}

DosError from_errno(int e) {
  switch (e) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case ENOSPC:
    case EIO: return kWriteFault;
    default: return kAccessDenied;
  }
}

void set(DosError* err, DosError value) {
  if (err) *err = value;
}

// Permissions for a new file: what open() would give it under the umask.
mode_t new_file_mode() {
  // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string DosFs::Resolved::path() const { return join_host_path(dir, name); }

void DosFs::unmap_all() {
  for (std::string& d : drives_) d.clear();
  bound_.clear();
  // Drives count from 0 for A, so 2 is C.
  current_drive_ = 2;
  current_dir_.assign(1, '\\');  // not "\\": GCC 12 warns of a false overlap here
}

void DosFs::map_drive(int drive, std::string host_dir) {
  // A number outside 0 to 25 is ignored. An empty directory leaves the drive unmapped, which
  // resolve() reports as an invalid drive.
  if (drive < 0 || drive >= 26) return;
  while (host_dir.size() > 1 && host_dir.back() == '/') host_dir.pop_back();
  drives_[drive] = std::move(host_dir);
}

const std::string& DosFs::drive_root(int drive) const {
  static const std::string kNone;
  return drive >= 0 && drive < 26 ? drives_[drive] : kNone;
}

// C: starts as the host's working directory; VLRDRIVES may then map it elsewhere and add other
// drives. The DOS current directory is worked out last, because it depends on where C: ended up.
void DosFs::configure() {
  unmap_all();
  char buf[PATH_MAX];
  std::string cwd = ::getcwd(buf, sizeof buf) ? buf : "/";
  map_drive(2, cwd);

  if (const char* spec = std::getenv("VLRDRIVES")) {
    std::string_view rest = spec;
    while (!rest.empty()) {
      std::size_t end = rest.find(';');
      std::string_view entry = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
      std::size_t eq = entry.find('=');
      // Entries look like D=/data or D:=/data, parted by ';'. One without '=' or without a path is
      // skipped, as is one whose letter is not A to Z, and the rest still count. A repeated letter
      // takes its last path.
      if (eq == std::string_view::npos || eq + 1 >= entry.size()) continue;
      std::string_view letter = entry.substr(0, eq);
      if (letter.size() == 2 && letter[1] == ':') letter.remove_suffix(1);
      char l = letter.size() == 1 ? upper_ascii(letter[0]) : 0;
      if (l < 'A' || l > 'Z') continue;
      map_drive(l - 'A', absolute_host_path(std::string(entry.substr(eq + 1))));
    }
  }

  std::string root = canonical_host_path(drives_[2]);
  std::string here = canonical_host_path(cwd);
  // Emptied so that the test below finds the '/' at index 0; with "/" kept it would look one
  // character too far.
  if (root == "/") root.clear();
  // The character after the root must be a '/', or a root of /data would match /database. With the
  // root /home/u and the working directory /home/u/work the current directory becomes \work\;
  // outside the root it stays \.
  if (here.compare(0, root.size(), root) == 0 && (here.size() == root.size() || here[root.size()] == '/')) {
    std::vector<std::string> parts;
    walk(std::string_view(here).substr(root.size()), parts);
    for (const std::string& p : parts) current_dir_ += p + "\\";
  }
  publish_command_processor();
}

int DosFs::current_drive() const { return current_drive_; }

std::string DosFs::current_directory() const { return current_dir_; }

bool DosFs::drive_ready(int drive) const {
  const std::string& root = drives_[drive];
  if (is_host_directory(root) && ::access(root.c_str(), R_OK | X_OK) == 0) return true;
  // Only an installed hook gets the critical error noted; the caller sees false either way.
  // `drive` must be within 0 to 25.
  if (hook_installed_) critical_error_ = true;
  return false;
}

// Turns a DOS name into a host directory, an entry name and what is known of the entry. A missing
// last component is no error, so that new files can be named: callers must test `exists`
// themselves. A missing directory on the way is kPathNotFound.
std::optional<DosFs::Resolved> DosFs::resolve(std::string_view dos_name, DosError* err) const {
  Resolved r;
  r.drive = current_drive_;
  if (dos_name.size() >= 2 && dos_name[1] == ':') {
    char l = upper_ascii(dos_name[0]);
    if (l < 'A' || l > 'Z') return set(err, kInvalidDrive), std::nullopt;
    r.drive = l - 'A';
    dos_name.remove_prefix(2);
  }
  if (drives_[r.drive].empty()) return set(err, kInvalidDrive), std::nullopt;
  if (!drive_ready(r.drive)) return set(err, kNotReady), std::nullopt;

  std::vector<std::string> parts;
  // Only the current drive has a current directory here; a relative name on another drive starts
  // at that drive's root.
  if ((dos_name.empty() || !is_separator(dos_name.front())) && r.drive == current_drive_) walk(current_dir_, parts);
  walk(dos_name, parts);

  r.dir = drives_[r.drive];
  // The name is the root itself: `dir` is complete and `name` stays empty.
  if (parts.empty()) {
    r.exists = r.is_dir = true;
    return r;
  }
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    // The path goes on with the spelling found on the host, not the one typed, because host names
    // may be case-sensitive.
    std::optional<std::string> found = find_entry(r.dir, parts[i]);
    if (!found || !is_host_directory(join_host_path(r.dir, *found))) return set(err, kPathNotFound), std::nullopt;
    r.dir = join_host_path(r.dir, *found);
  }
  std::optional<std::string> found = find_entry(r.dir, parts.back());
  // A name bound by map_host_path may not exist yet.
  r.exists = found && present(join_host_path(r.dir, *found));
  // A new file keeps the spelling it was given.
  r.name = found ? *found : parts.back();
  r.is_dir = r.exists && is_host_directory(r.path());
  set(err, kOk);
  return r;
}

std::optional<std::string> DosFs::host_path(std::string_view dos_name, DosError* err) const {
  std::optional<Resolved> r = resolve(dos_name, err);
  if (!r) return std::nullopt;
  return r->path();
}

StreamPtr DosFs::open(std::string_view dos_name, OpenMode mode, DosError* err) {
  if (Device dev = device_named(dos_name); dev != Device::none) {
    StreamPtr s = open_device(dev, mode);
    set(err, s ? kOk : kAccessDenied);
    return s;
  }
  std::optional<Resolved> r = resolve(dos_name, err);
  if (!r) return nullptr;
  if (r->is_dir) return set(err, kAccessDenied), nullptr;
  // The other modes may create the file, so a missing one is an error only for reading and for
  // read_write_binary.
  bool must_exist = is_read_mode(mode) || mode == OpenMode::read_write_binary;
  if (must_exist && !r->exists) return set(err, kFileNotFound), nullptr;
  int e = 0;
  std::FILE* f = open_regular(r->path(), mode, &e);
  if (!f) return set(err, from_errno(e)), nullptr;
  set(err, kOk);
  return std::make_unique<FileStream>(f, FileOptions{.text_read = mode == OpenMode::read_text});
}

StreamPtr DosFs::open_replacing(std::string_view dos_name, OpenMode mode, DosError* err) {
  bool plain_write = mode == OpenMode::write_binary || mode == OpenMode::write_text;
  // Other modes and devices are opened in place; only a plain write can be built up in a temporary
  // and replace the old file as a whole.
  if (!plain_write || device_named(dos_name) != Device::none) return open(dos_name, mode, err);
  return replacing_file(dos_name, err);
}

StreamPtr DosFs::open_replacing_keeping(std::string_view dos_name, std::string_view backup_name,
                                        ReplaceFailure* failure, DosError* err) {
  if (failure) *failure = ReplaceFailure::none;
  if (device_named(dos_name) != Device::none || device_named(backup_name) != Device::none)
    return set(err, kAccessDenied), nullptr;
  std::string backup;
  if (!backup_name.empty()) {
    // Resolved before the temporary is created, so that a bad backup name fails with nothing to
    // clean up.
    std::optional<Resolved> b = resolve(backup_name, err);
    if (!b) return nullptr;
    backup = b->path();
  }
  std::unique_ptr<ReplacingStream> s = replacing_file(dos_name, err);
  if (!s) return nullptr;
  s->keep_backup(std::move(backup));
  s->report_failure_to(failure);
  return s;
}

// Prepares the new content in a temporary file next to no change in the target itself; the stream
// returned knows both paths.
std::unique_ptr<ReplacingStream> DosFs::replacing_file(std::string_view dos_name, DosError* err) {
  std::optional<Resolved> r = resolve(dos_name, err);
  if (!r) return nullptr;
  if (r->is_dir) return set(err, kAccessDenied), nullptr;
  // Through a symbolic link the file it names is replaced; the link stays.
  const std::string target = follow_links(r->path());
  if (target.empty()) return set(err, kAccessDenied), nullptr;
  struct stat st;
  const bool replacing = ::stat(target.c_str(), &st) == 0;
  // The target is never opened for writing here, so its own permissions have to be checked
  // explicitly; anything but a regular file is refused too.
  if (replacing && (!S_ISREG(st.st_mode) || !may_write(st, Credential::effective())))
    return set(err, kAccessDenied), nullptr;
  // Leftover temporaries for this target go before a new one is made.
  remove_stale_temporaries(target);
  std::string temp;
  const int fd = create_temporary(target, temp);
  if (fd < 0) return set(err, from_errno(errno)), nullptr;
  if (replacing) {
    // The owner and group too, where the user may give them (chown before
    // chmod, which it would otherwise undo for set-id bits).
    [[maybe_unused]] int kept = ::fchown(fd, st.st_uid, st.st_gid);
  }
  ::fchmod(fd, replacing ? st.st_mode & 07777 : new_file_mode());
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    // Saved first, because close() and unlink() may change errno.
    int e = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return set(err, from_errno(e)), nullptr;
  }
  set(err, kOk);
  return std::make_unique<ReplacingStream>(f, temp, target);
}

bool DosFs::exists(std::string_view dos_name) const {
  if (device_named(dos_name) != Device::none) return true;
  std::optional<Resolved> r = resolve(dos_name, nullptr);
  // A directory does not count as an existing file, nor does a name that cannot be resolved.
  return r && r->exists && !r->is_dir;
}

DosError DosFs::remove(std::string_view dos_name) {
  if (device_named(dos_name) != Device::none) return kAccessDenied;
  DosError err = kOk;
  std::optional<Resolved> r = resolve(dos_name, &err);
  if (!r) return err;
  // resolve() succeeds for a missing file, so this case needs its own test.
  if (!r->exists) return kFileNotFound;
  if (r->is_dir) return kAccessDenied;
  return ::unlink(r->path().c_str()) == 0 ? kOk : from_errno(errno);
}

DosError DosFs::rename(std::string_view from, std::string_view to) {
  if (device_named(from) != Device::none || device_named(to) != Device::none) return kAccessDenied;
  DosError err = kOk;
  std::optional<Resolved> src = resolve(from, &err);
  if (!src) return err;
  std::optional<Resolved> dst = resolve(to, &err);
  if (!dst) return err;
  if (!src->exists) return kFileNotFound;
  // Both names must lie on one DOS drive, even if two drives share a host file system.
  if (src->drive != dst->drive) return kNotSameDevice;
  if (src->is_dir || dst->is_dir) return kAccessDenied;
  struct stat a, b;
  // Renaming README.TXT to readme.txt resolves both names to the entry README.TXT, and a rename
  // onto itself would change nothing. Equal device and inode numbers reveal this, and the name as
  // typed is used instead.
  if (dst->exists && ::stat(src->path().c_str(), &a) == 0 && ::stat(dst->path().c_str(), &b) == 0 &&
      a.st_dev == b.st_dev && a.st_ino == b.st_ino) {
    // The same file under another case: it takes the new spelling.
    std::size_t slash = to.find_last_of("\\/:");
    dst->name = std::string(slash == std::string_view::npos ? to : to.substr(slash + 1));
  }
  // Any other existing destination file is replaced, as POSIX rename() does.
  return std::rename(src->path().c_str(), dst->path().c_str()) == 0 ? kOk : from_errno(errno);
}

std::uint64_t DosFs::free_space(int drive, std::uint16_t* status) {
  // 0 means the current drive and 1 is A, so 3 gives index 2, drive C. `status` must not be null;
  // it is 0 on success, and the result is 0 on failure.
  int d = drive == 0 ? current_drive_ : drive - 1;
  if (d < 0 || d >= 26 || drives_[d].empty()) {
    *status = kNoSuchDrive;
    return 0;
  }
  struct statvfs vfs;
  if (!drive_ready(d) || ::statvfs(drives_[d].c_str(), &vfs) != 0) {
    // Covers a failing statvfs() as well, which drive_ready() knows nothing of.
    if (hook_installed_) critical_error_ = true;
    *status = kNotReady;
    return 0;
  }
  *status = 0;
  // Counts the blocks open to ordinary users, and widens before multiplying so that large disks do
  // not overflow.
  return static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

}  // namespace vlr::platform
