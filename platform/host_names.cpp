// How DOS names meet host names: the lookup of one DOS component among a
// host directory's entries (bound names, exact, case, aliases) and the
// mapping of host paths from the Linux side to DOS names.
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>

#include "platform/ascii.h"
#include "platform/dosfs.h"
#include "platform/internal/host_paths.h"
#include "platform/short_names.h"

namespace vlr::platform {

namespace {

// The longest name the programs keep (their name buffers hold 61 bytes).
constexpr std::size_t kLongestDosName = 60;
constexpr int kFirstRunDrive = 3;  // D:
// Room for a file name after a directory: a short name or a default name.
constexpr std::size_t kShortNameLength = 12;

using DirKey = std::pair<std::uint64_t, std::uint64_t>;

std::optional<DirKey> key_of(const std::string& dir) {
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) return std::nullopt;
  return DirKey{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper_ascii(c);
  return out;
}

// The entries of a host directory except "." and ".."; nullopt when it
// cannot be read.
std::optional<std::vector<std::string>> entries_of(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(d);
  return names;
}

std::string home_of(std::string_view user) {
  if (user.empty()) {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    const passwd* pw = ::getpwuid(::getuid());
    return pw ? pw->pw_dir : "";
  }
  const passwd* pw = ::getpwnam(std::string(user).c_str());
  return pw ? pw->pw_dir : "";
}

// "~" and "~user" at the start, as the shell expands them; a user that
// does not exist leaves the text as it is (as the shell does).
std::string expand_home(std::string_view path) {
  if (path.empty() || path.front() != '~') return std::string(path);
  const std::size_t slash = path.find('/');
  const std::string home = home_of(path.substr(1, slash == std::string_view::npos ? slash : slash - 1));
  if (home.empty()) return std::string(path);
  return home + std::string(slash == std::string_view::npos ? "" : path.substr(slash));
}

bool fail(HostPathError* err, HostPathError::Kind kind, std::string where) {
  if (err) *err = {kind, std::move(where)};
  return false;
}

// Every directory on the way to `dir` (an absolute path) exists, is a
// directory and may be entered; else *err names the first one that fails.
bool reachable(const std::string& dir, HostPathError* err) {
  std::string prefix;
  std::size_t i = 0;
  while (i < dir.size()) {
    std::size_t j = dir.find('/', i + 1);
    if (j == std::string::npos) j = dir.size();
    prefix = dir.substr(0, j);
    i = j;
    struct stat st;
    if (::stat(prefix.c_str(), &st) != 0) {
      if (errno == ENOENT) return fail(err, HostPathError::missing, prefix);
      if (errno == ENOTDIR) return fail(err, HostPathError::not_directory, prefix.substr(0, prefix.rfind('/')));
      return fail(err, HostPathError::no_permission, prefix.substr(0, prefix.rfind('/')));
    }
    if (!S_ISDIR(st.st_mode)) return fail(err, HostPathError::not_directory, prefix);
    if (::access(prefix.c_str(), X_OK) != 0) return fail(err, HostPathError::no_permission, prefix);
  }
  return ::access("/", X_OK) == 0 || fail(err, HostPathError::no_permission, "/");
}

// The part of `path` below `root` (both canonical): "" for the root
// itself, nullopt when `path` is not inside it.
std::optional<std::string> below(const std::string& root, const std::string& path) {
  if (path == root) return "";
  const std::string prefix = root == "/" ? root : root + "/";
  if (path.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  return path.substr(prefix.size());
}

}  // namespace

std::string join_host_path(const std::string& dir, const std::string& name) {
  if (name.empty()) return dir;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool is_host_directory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string absolute_host_path(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  char cwd[PATH_MAX];
  if (!::getcwd(cwd, sizeof cwd)) return path;
  return join_host_path(cwd, path);
}

std::string canonical_host_path(const std::string& path) {
  char real[PATH_MAX];
  return ::realpath(path.c_str(), real) ? std::string(real) : path;
}

std::vector<std::string> DosFs::alias_universe(const std::string& dir, std::vector<std::string> entries,
                                               std::size_t& real_entries) const {
  const std::optional<DirKey> key = bound_.empty() ? std::nullopt : key_of(dir);
  const auto bound = key ? bound_.find(*key) : bound_.end();
  if (bound == bound_.end()) {
    real_entries = entries.size();
    return entries;
  }
  std::set<std::string> bound_hosts;
  for (const auto& [short_name, host] : bound->second) bound_hosts.insert(host);
  std::erase_if(entries, [&](const std::string& e) { return bound_hosts.count(e) > 0; });
  real_entries = entries.size();
  for (const auto& [short_name, host] : bound->second) entries.push_back(short_name);
  return entries;
}

std::optional<std::string> DosFs::find_entry(const std::string& dir, const std::string& name) const {
  if (!bound_.empty())
    if (const std::optional<DirKey> key = key_of(dir)) {
      if (const auto in_dir = bound_.find(*key); in_dir != bound_.end())
        if (const auto it = in_dir->second.find(upper(name)); it != in_dir->second.end()) return it->second;
    }
  struct stat st;
  if (::stat(join_host_path(dir, name).c_str(), &st) == 0) return name;
  std::optional<std::vector<std::string>> entries = entries_of(dir);
  if (!entries) return std::nullopt;
  std::optional<std::string> best;
  for (const std::string& entry : *entries)
    if (same_dos_name(entry, name) && (!best || entry < *best)) best = entry;
  // Every alias has a "~" in it; other names need no aliases worked out.
  if (best || name.find('~') == std::string::npos) return best;
  std::size_t real = 0;
  const std::vector<std::string> names = alias_universe(dir, std::move(*entries), real);
  const std::vector<ShortName> shorts = map_short_names(names);
  for (std::size_t i = 0; i < real; ++i)
    if (shorts[i].mapped && same_dos_name(dos_name(shorts[i]), name)) return names[i];
  return std::nullopt;
}

std::string DosFs::bind_short_name(const std::string& canonical, const std::string& host_name) {
  std::map<std::string, std::string>& bound = bound_[key_of(canonical).value_or(DirKey{})];
  const std::vector<std::string> entries = entries_of(canonical).value_or(std::vector<std::string>{});
  // A host name that does not exist as spelt means, as on DOS, the first
  // entry in byte order that differs from it only in case, if any.
  std::string wanted = host_name;
  if (std::find(entries.begin(), entries.end(), host_name) == entries.end())
    for (const std::string& e : entries)
      if (same_dos_name(e, host_name) && (wanted == host_name || e < wanted)) wanted = e;
  for (const auto& [short_name, host] : bound)
    if (host == wanted) return short_name;
  std::size_t real = 0;
  std::vector<std::string> names = alias_universe(canonical, entries, real);
  const auto real_end = names.begin() + static_cast<std::ptrdiff_t>(real);
  const auto index = static_cast<std::size_t>(std::find(names.begin(), real_end, wanted) - names.begin());
  if (index == real) names.insert(real_end, wanted);
  const std::string short_name = dos_name(map_short_names(names)[index]);
  bound[short_name] = wanted;
  return short_name;
}

std::optional<std::string> DosFs::dos_directory(const std::string& canonical, std::size_t room, HostPathError* err) {
  std::optional<std::string> best;
  for (int d = 0; d < 26; ++d) {
    if (drives_[d].empty()) continue;
    const std::optional<std::string> rest = below(canonical_host_path(drives_[d]), canonical);
    if (!rest) continue;
    std::string dos = std::string(1, static_cast<char>('A' + d)) + ":\\";
    bool fits = true;
    for (std::size_t i = 0; fits && i < rest->size();) {
      std::size_t j = rest->find('/', i);
      if (j == std::string::npos) j = rest->size();
      ShortName s;
      fits = fits_short_name(std::string_view(*rest).substr(i, j - i), s);
      dos += dos_name(s) + "\\";
      i = j + 1;
    }
    if (!fits || dos.size() + room > kLongestDosName || (best && best->size() <= dos.size())) continue;
    // The DOS path must lead back to this very directory (a name that
    // differs only in case may be found first).
    const std::optional<std::string> back = host_path(dos);
    if (back && key_of(*back) && key_of(*back) == key_of(canonical)) best = dos;
  }
  if (best) return best;
  for (int d = kFirstRunDrive; d < 26; ++d) {
    if (!drives_[d].empty()) continue;
    map_drive(d, canonical);
    return std::string(1, static_cast<char>('A' + d)) + ":\\";
  }
  fail(err, HostPathError::no_drive, canonical);
  return std::nullopt;
}

std::optional<std::string> DosFs::map_host_path(std::string_view host_path_text, std::string_view default_extension,
                                                HostPathError* err) {
  if (err) *err = {};
  const std::string path = absolute_host_path(expand_home(host_path_text));
  std::size_t slash = path.rfind('/');
  std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  std::string name = path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") {
    dir = path;
    name.clear();
  }
  if (!reachable(dir, err)) return std::nullopt;
  std::string real = canonical_host_path(dir);
  if (!name.empty() && is_host_directory(join_host_path(real, name))) {
    if (!reachable(join_host_path(dir, name), err)) return std::nullopt;
    real = canonical_host_path(join_host_path(real, name));
    name.clear();
  }
  if (!name.empty() && name.find('.') == std::string::npos) name += default_extension;
  const std::optional<std::string> dos = dos_directory(real, kShortNameLength, err);
  if (!dos) return std::nullopt;
  return name.empty() ? *dos : *dos + bind_short_name(real, name);
}

}  // namespace vlr::platform
