// File names and drive checks: merging a name part by part over a default,
// composing configuration and catalog names, refusing blanks, checking that
// a drive can be read and confirming an overwrite.
#include "console/filenames.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "console/dialog.h"
#include "console/screen.h"
#include "platform/machine.h"
#include "platform/samefile.h"

namespace vlr {

namespace {

constexpr std::size_t kDriveMax = 2;
constexpr std::size_t kDirectoryMax = 62;
constexpr std::size_t kComponentMax = 12;
constexpr std::size_t kBaseMax = 8;
constexpr std::size_t kExtensionMax = 4;  // the period included
constexpr std::uint16_t kNoSuchDrive = 0xFFFF;
constexpr int kDriveLetters = 26;

bool is_separator(char ch) { return ch == '\\' || ch == '/'; }

// The four parts of a file name, each cut to what a name keeps.
struct NameParts {
  std::string drive;
  std::string directory;
  std::string base;
  std::string extension;
};

// Each directory component is cut to its first 12 characters, the
// separators staying as written; the whole is cut to its first 62.
std::string cut_directory(std::string_view dir) {
  std::string out;
  std::size_t component = 0;
  for (char ch : dir) {
    if (is_separator(ch)) {
      component = 0;
    } else if (++component > kComponentMax) {
      continue;
    }
    if (out.size() == kDirectoryMax) break;
    out += ch;
  }
  return out;
}

NameParts split_name(const char* name) {
  NameParts parts;
  std::string_view rest = name != nullptr ? std::string_view(name) : std::string_view();
  if (rest.size() >= kDriveMax && rest[1] == ':') {
    parts.drive = rest.substr(0, kDriveMax);
    rest.remove_prefix(kDriveMax);
  }
  std::size_t last_separator = std::string_view::npos;
  for (std::size_t i = 0; i < rest.size(); ++i)
    if (is_separator(rest[i])) last_separator = i;
  if (last_separator != std::string_view::npos) {
    parts.directory = cut_directory(rest.substr(0, last_separator + 1));
    rest.remove_prefix(last_separator + 1);
  }
  const std::size_t period = rest.find('.');
  parts.base = rest.substr(0, period).substr(0, kBaseMax);
  if (period != std::string_view::npos) parts.extension = rest.substr(period, kExtensionMax);
  return parts;
}

const std::string& either(const std::string& primary, const std::string& fallback) {
  return primary.empty() ? fallback : primary;
}

// Drive number (0 = A) of a name: its drive letter, else the current drive.
int drive_of(const char* name) {
  if (name != nullptr && name[0] != '\0' && name[1] == ':') return (name[0] & 0x1F) - 1;
  return platform::machine().dos.current_drive();
}

void invalid_drive(char letter) { message(format_message("Invalid drive mode letter %c:", letter), 0); }

// Asks for the free space of the drive with the critical-error hook in
// place, so that a failing drive comes back as an error instead of DOS's
// own prompt. Returns whether the drive failed; *status gets DOS's answer.
bool drive_fails(int drive, std::uint16_t* status) {
  platform::DosFs& dos = platform::machine().dos;
  dos.install_critical_hook();
  *status = 0;
  dos.free_space(drive + 1, status);
  dos.remove_critical_hook();
  return dos.critical_error();
}

}  // namespace

void merge_name(const char* primary, const char* defaults, char* out) {
  const NameParts p = split_name(primary);
  const NameParts d = split_name(defaults);
  std::string merged = either(p.drive, d.drive);
  merged += either(p.directory, d.directory);
  merged += either(p.base, d.base);
  merged += either(p.extension, d.extension);
  const std::size_t n = merged.size() < kNameSize - 1 ? merged.size() : kNameSize - 1;
  std::memcpy(out, merged.data(), n);
  out[n] = '\0';
}

OwnedText compose_name(const char* a, const char* b, const char* default_name) {
  const char* x = a != nullptr ? a : b;
  const char* y = b != nullptr ? b : a;
  if (x == nullptr) x = y = default_name;
  char first[kNameSize];
  char result[kNameSize];
  merge_name(x, y, first);
  merge_name(first, default_name, result);
  OwnedText name(new (std::nothrow) char[kNameSize]);
  if (name) std::strcpy(name.get(), result);
  return name;
}

int trim_blanks(char* text) {
  std::size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') --n;
  text[n] = '\0';
  return static_cast<int>(n);
}

Outcome blank_in_name(char* name) {
  trim_blanks(name);
  if (std::strchr(name, ' ') == nullptr) return Outcome::done;
  message("You don't really want a blank in the middle\nof the file name do you?", kMsgNoAlarm);
  return Outcome::abandoned;
}

Outcome check_drive(const char* name) {
  platform::DosFs& dos = platform::machine().dos;
  dos.disk_reset();
  const int drive = drive_of(name);
  // A drive "letter" outside A to Z names no drive at all.
  if (drive < 0 || drive >= kDriveLetters) {
    invalid_drive(name[0]);
    return Outcome::abandoned;
  }
  const char letter = static_cast<char>('A' + drive);
  std::uint16_t status = 0;
  while (drive_fails(drive, &status)) {
    message(format_message("Error reading drive %c:, is disk properly inserted?\n", letter), kMsgNoWait);
    put_str("Hit Y to retry, N to cancel operation: ", kToScreen);
    if (!yes_no(YesNoDefault::none)) return Outcome::abandoned;
  }
  if (status == kNoSuchDrive) {
    invalid_drive(letter);
    return Outcome::abandoned;
  }
  dos.disk_reset();
  return Outcome::done;
}

Outcome may_overwrite(char* name) {
  if (blank_in_name(name) == Outcome::abandoned || check_drive(name) == Outcome::abandoned) return Outcome::abandoned;
  platform::StreamPtr file = platform::machine().dos.open(name, platform::OpenMode::read_binary);
  if (!file) return Outcome::done;
  file->close();
  put_strs(kToScreen, {"File ", name, " already exists, OK to overwrite it (Y/N)? "});
  return yes_no(YesNoDefault::none) ? Outcome::done : Outcome::abandoned;
}

bool same_file(const char* a, const char* b) {
  const platform::DosFs& dos = platform::machine().dos;
  const std::optional<std::string> x = dos.host_path(a), y = dos.host_path(b);
  return x && y && platform::same_host_file(*x, *y);
}

}  // namespace vlr
