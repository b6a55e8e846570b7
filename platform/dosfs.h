// DOS file names and file services on the host.
//
// Each drive letter maps to a host directory. By default C: is the
// directory the program was started in and the DOS current directory is
// C:\. The environment variable VLRDRIVES maps further drives (and may map
// C: elsewhere): "A=/mnt/floppy;D=/srv/catalogs". When C: is mapped to an
// ancestor of the working directory, the DOS current directory is the
// working directory relative to it.
//
// Path components are looked up case-insensitively; a new file takes the
// name as given unless one differing only in case exists, which it then
// replaces. "\" and "/" both separate components.
//
// The device names "PRN" (printer) and "CON" (console) open the devices.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/stream.h"

namespace vlr::platform {

// DOS error codes returned by the services.
enum DosError : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kAccessDenied = 5,
  kInvalidDrive = 15,
  kNotReady = 21,  // critical error: the drive is mapped but unreadable
  kWriteFault = 29,
};

class DosFs {
 public:
  // Reads VLRDRIVES and the working directory. Called once at boot; tests
  // call it again after changing the environment or the directory.
  void configure();
  // Maps a drive (0 = A) to a host directory, replacing any mapping.
  void map_drive(int drive, std::string host_dir);
  void unmap_all();

  int current_drive() const;                    // 0 = A
  std::string current_directory() const;        // e.g. "\" or "\WORK\"
  // The host path for a DOS name; nullopt and *err set when the drive is
  // unmapped (kInvalidDrive) or a directory on the way does not exist.
  std::optional<std::string> host_path(std::string_view dos_name, DosError* err = nullptr) const;

  StreamPtr open(std::string_view dos_name, OpenMode mode, DosError* err = nullptr);
  bool exists(std::string_view dos_name) const;
  DosError remove(std::string_view dos_name);
  DosError rename(std::string_view from, std::string_view to);

  // Disk reset (function 0Dh): flushes nothing on the host; kept for form.
  void disk_reset() {}
  // Free space of drive (1 = A; 0 = current), function 36h: the bytes free,
  // or 0xFFFF in *status when the drive maps to nothing. A mapped drive
  // whose directory is missing or unreadable raises a critical error: with
  // the critical-error hook installed the flag below is set and the call
  // fails; without it the call fails as well.
  std::uint64_t free_space(int drive, std::uint16_t* status);

  // The temporary critical-error hook of the drive check.
  void install_critical_hook() { hook_installed_ = true; critical_error_ = false; }
  void remove_critical_hook() { hook_installed_ = false; }
  bool critical_error() const { return critical_error_; }

 private:
  std::string drives_[26];
  int current_drive_ = 2;
  std::string current_dir_ = "\\";
  bool hook_installed_ = false;
  bool critical_error_ = false;
};

}  // namespace vlr::platform
