// DOS file names and file services on the host.
//
// Drives. Each drive letter maps to a host directory. By default C: is the
// directory the program was started in and the DOS current directory is
// C:\. The environment variable VLRDRIVES maps further drives (and may map
// C: elsewhere): "A=/mnt/floppy;D=/srv/catalogs" (entries separated by ";",
// the letter in either case, "A:=" also accepted, relative directories taken
// from the working directory, malformed entries ignored). When C: is mapped
// to the working directory or one of its ancestors, the DOS current
// directory is the working directory relative to it, else C:\. The current
// drive is always C:.
//
// Names. "\" and "/" both separate components; "X:" in front names the
// drive, otherwise the current drive. A name without a leading separator is
// taken from the current directory of its drive (C: has the one above, the
// other drives their root). "." and ".." work as in DOS, and ".." at the
// root stays at the root, so no name reaches outside its drive's directory.
// Components are looked up case-insensitively (ASCII letters): a name that
// matches exactly wins, else the first match in byte order. A new file takes
// the name as given unless one differing only in case exists, which it then
// replaces. Every lookup reads the directory afresh, so files created or
// removed by anyone are seen at once.
//
// Long host names. An entry whose host name is no valid 8.3 name (or that
// another entry's upper-case form takes) is also found by its alias, the
// short name the rules of short_names.h give it among the entries of its
// directory ("floppies 1990.dir" is FLOPPI~1.DIR), so that it can be
// typed at every name prompt. The same listing always gives the same
// aliases.
//
// Names from the Linux side. Command-line parameters and the suite's path
// variables are host paths; map_host_path() gives the DOS name through
// which the file is opened, created or replaced. Its directory is reached
// through the drive that maps a directory holding it, with the DOS path
// below it when every component is a valid 8.3 name that leads back to it
// and the whole name stays within 60 characters; otherwise the first free
// letter from D: on is mapped to the directory for the run. The final
// component gets its short name among the directory's entries (the name
// itself upper-cased when it is a valid 8.3 name no other entry takes),
// and that short name stays bound to exactly that host name for the run,
// whether the file exists yet or not: a new file gets the host name given,
// case and all.
//
// Devices. A last component "PRN", "LPT1" or "CON" (any case, with or
// without an extension or a trailing colon, on any drive or directory)
// opens the printer (services.h, open_printer) or the console device
// (console_stream.h) instead of a file. Opening the printer for reading
// gives an empty device (reads end at once, writes fail), so testing
// whether "PRN" exists never starts a print job. Devices always exist.
//
// Critical errors. A drive whose directory is missing, not a directory or
// unreadable is "not ready": the services fail with kNotReady and, while the
// critical-error hook is installed, set its flag (DOS's own "Abort, Retry,
// Ignore" prompt never appears).
//
// Host files. Opens never block, and opens for reading take regular files
// only: a FIFO, a socket or a device node is refused (kAccessDenied) as a
// file that cannot be opened. A file is opened for writing only when its
// permission bits let the effective user write it; the superuser is
// refused a file that nobody may write (internal/hostfile.h has the rule).
//
// Safe writing. open_replacing() is the one writer of whole files that
// every save uses (catalogs, configuration files). It writes under a
// temporary name in the target's directory; close() flushes it to the disk
// and renames it over the target. When a write fails, close() fails or the
// stream is destroyed without close(), the temporary file is removed and
// the target stays as it was. A target that may not be written or is not a
// regular file is refused before anything is written. Through a symbolic
// link the file it names is replaced and the link stays. The new file
// keeps the old one's permission bits (and its owner and group where the
// user may give them). On request the file replaced is kept as a backup,
// made only once the new file is complete (open_replacing_keeping).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/stream.h"

namespace vlr::platform {

// DOS error codes returned by the services.
enum DosError : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kAccessDenied = 5,
  kInvalidDrive = 15,
  kNotSameDevice = 17,  // rename across drives
  kNotReady = 21,       // critical error: the drive is mapped but unreadable
  kWriteFault = 29,
};

// What made the close() of a replacing stream fail.
enum class ReplaceFailure {
  none,
  data,          // a write, the flush or the rename into place
  erase_backup,  // an older backup could not be removed
  make_backup,   // the target could not be kept as the backup
};

class ReplacingStream;

// Files saved together: while an object of this class lives, the safe
// writer leaves the directory of each file it renames into place to be
// synced once, when the object ends, instead of after every rename. Each
// file is on the disk before it takes its name, so until that sync every
// target holds either its old or its new contents.
class SavedTogether {
 public:
  SavedTogether();
  ~SavedTogether();
  SavedTogether(const SavedTogether&) = delete;
  SavedTogether& operator=(const SavedTogether&) = delete;

  // Syncs the directory of `path` now, or at the end of the innermost
  // object alive.
  static void sync_directory_of(const std::string& path);

 private:
  SavedTogether* outer_;
  std::vector<std::string> paths_;  // one file renamed into each directory
};

// Why a host path cannot be reached.
struct HostPathError {
  enum Kind {
    none,
    missing,        // `where` does not exist
    not_directory,  // `where` is used as a directory but is none
    no_permission,  // `where` may not be entered
    no_drive,       // no drive letter is left to map `where` to
  };
  Kind kind = none;
  std::string where;  // the host directory at fault, as the path spells it
};

class DosFs {
 public:
  // Reads VLRDRIVES and the working directory, and makes sure COMSPEC names
  // the command processor (services.h). Called once at boot; tests call it
  // again after changing the environment or the directory.
  void configure();
  // Maps a drive (0 = A) to a host directory, replacing any mapping.
  void map_drive(int drive, std::string host_dir);
  void unmap_all();
  // The host directory of a drive (0 = A), empty when unmapped.
  const std::string& drive_root(int drive) const;

  int current_drive() const;              // 0 = A
  std::string current_directory() const;  // e.g. "\" or "\WORK\"
  // The host path for a DOS name; nullopt and *err set when the drive is
  // unmapped (kInvalidDrive), not ready (kNotReady) or a directory on the
  // way does not exist (kPathNotFound). The last component need not exist.
  std::optional<std::string> host_path(std::string_view dos_name, DosError* err = nullptr) const;

  // The DOS name for a host path (absolute, relative to the working
  // directory, "~" and "~user" expanded, ".." as the host takes it): a
  // path that names a directory (or ends with "/") gives the directory,
  // ending with "\" ("D:\"); any other its file ("D:\FLOPPI~1.DIR").
  // A file name without a "." gets `default_extension` (".DIR") first, as
  // a DOS name merged over a default name takes the default's extension.
  // nullopt with *err filled in when its directory cannot be reached.
  std::optional<std::string> map_host_path(std::string_view host_path, std::string_view default_extension = {},
                                           HostPathError* err = nullptr);

  StreamPtr open(std::string_view dos_name, OpenMode mode, DosError* err = nullptr);
  // For write_binary or write_text: the safe writing described above.
  StreamPtr open_replacing(std::string_view dos_name, OpenMode mode, DosError* err = nullptr);
  // The same for a binary disk file (a device name is kAccessDenied) that
  // close() keeps, once the new contents are complete, as `backup_name`
  // (an older file of that name removed first; an empty backup name or a
  // target that does not exist yet keeps nothing) before it renames the new
  // file into place. When any step fails the target stays as it was, and
  // close() puts the step into *failure.
  StreamPtr open_replacing_keeping(std::string_view dos_name, std::string_view backup_name, ReplaceFailure* failure,
                                   DosError* err = nullptr);
  bool exists(std::string_view dos_name) const;
  DosError remove(std::string_view dos_name);
  // DOS function 56h: moves a file within one drive (directories may
  // differ). Unlike DOS, an existing target file is replaced, in one step,
  // so that a file written under a temporary name can take the real one's
  // place; a directory on either side is kAccessDenied.
  DosError rename(std::string_view from, std::string_view to);

  // Disk reset (function 0Dh): flushes nothing on the host; kept for form.
  void disk_reset() {}
  // Free space of drive (1 = A; 0 = current), function 36h: the bytes free
  // with *status 0; or 0 with *status 0xFFFF when the drive maps to nothing,
  // or kNotReady when it raised a critical error (see above).
  std::uint64_t free_space(int drive, std::uint16_t* status);

  // The temporary critical-error hook of the drive check.
  void install_critical_hook() {
    hook_installed_ = true;
    critical_error_ = false;
  }
  void remove_critical_hook() { hook_installed_ = false; }
  bool critical_error() const { return critical_error_; }

 private:
  // A DOS name taken apart against the drive map.
  struct Resolved {
    int drive = 0;
    std::string dir;   // host directory that holds the entry
    std::string name;  // the existing entry's name, else the name as given
    bool exists = false;
    bool is_dir = false;
    std::string path() const;
  };
  std::optional<Resolved> resolve(std::string_view dos_name, DosError* err) const;
  // The entry of host directory `dir` that the DOS component `name` means:
  // the host name bound to it by map_host_path, the exact name, the first
  // match ignoring case in byte order, else the entry whose alias it is.
  std::optional<std::string> find_entry(const std::string& dir, const std::string& name) const;
  // The names that aliases are made among in a directory: its entries
  // except those bound to a short name, then those short names.
  std::vector<std::string> alias_universe(const std::string& dir, std::vector<std::string> entries,
                                          std::size_t& real_entries) const;
  // The drive and directory ("D:\WORK\") through which host directory
  // `canonical` is reached, mapping a drive when needed.
  std::optional<std::string> dos_directory(const std::string& canonical, std::size_t room, HostPathError* err);
  // The short name of `host_name` in `canonical`, bound to it for the run.
  std::string bind_short_name(const std::string& canonical, const std::string& host_name);
  std::unique_ptr<ReplacingStream> replacing_file(std::string_view dos_name, DosError* err);
  bool drive_ready(int drive) const;  // raises the critical error when not

  std::string drives_[26];
  int current_drive_ = 2;
  std::string current_dir_ = "\\";
  // Host directory (device, inode) -> upper-case short name -> host name.
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::map<std::string, std::string>> bound_;
  bool hook_installed_ = false;
  mutable bool critical_error_ = false;
};

}  // namespace vlr::platform
