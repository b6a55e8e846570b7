#include "vlrindex/archives.h"

#include <algorithm>
#include <vector>

#include "platform/ascii.h"
#include "platform/host_text.h"
#include "platform/short_names.h"
#include "vlrindex/archive_listing.h"
#include "vlrindex/clamp.h"

namespace vlr::index {
namespace {

using Reader = bool (*)(ByteSource&, ArchiveListing&, std::string&);

struct ArchiveKind {
  std::string_view name;  // the DOS extension of the nine, the --archives name of the others
  std::array<std::string_view, 3> endings;  // host name endings of the others
  Reader read;
};

constexpr ArchiveKind kKinds[kArchiveKinds] = {
    {"ARC", {}, walk_arc},
    {"ARK", {}, walk_arc},
    {"LBR", {}, walk_lbr},
    {"LZH", {}, list_with_libarchive},
    {"LZS", {}, list_with_libarchive},
    {"PAK", {}, walk_arc},
    {"PKA", {}, walk_arc},
    {"ZIP", {}, list_with_libarchive},
    {"ZOO", {}, walk_zoo},
    {"tar", {".tar"}, list_unix_archive},
    {"tar.gz", {".tar.gz", ".tgz"}, list_unix_archive},
    {"tar.bz2", {".tar.bz2", ".tbz2", ".tbz"}, list_unix_archive},
    {"tar.xz", {".tar.xz", ".txz"}, list_unix_archive},
    {"tar.zst", {".tar.zst", ".tzst"}, list_unix_archive},
    {"7z", {".7z"}, list_unix_archive},
    {"rar", {".rar"}, list_unix_archive},
    {"cab", {".cab"}, list_unix_archive},
    {"cpio", {".cpio"}, list_unix_archive},
};

// PKARC and PKPAK files that are really ZIP archives.
bool starts_as_zip(ByteSource& in) {
  std::uint8_t magic[2];
  return in.read_exact(0, magic, 2) && magic[0] == 'P' && magic[1] == 'K';
}

std::string base_of(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The first of the others one of whose endings `accepts`, or -1.
template <typename Accepts>
int kind_with_ending(Accepts accepts) {
  for (std::size_t k = kConfiguredArchiveKinds; k < kArchiveKinds; ++k)
    for (const std::string_view ending : kKinds[k].endings)
      if (!ending.empty() && accepts(ending)) return static_cast<int>(k);
  return -1;
}

constexpr std::size_t kLongestEnding = 8;  // ".tar.bz2"

// The last two characters of every ending, as one number each: most names
// end in none of them, and are told so without the walk over the kinds.
constexpr std::uint16_t last_two(char before, char last) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(before) << 8 | static_cast<unsigned char>(last));
}
std::vector<std::uint16_t> ends_of_endings() {
  std::vector<std::uint16_t> ends;
  for (std::size_t k = kConfiguredArchiveKinds; k < kArchiveKinds; ++k)
    for (const std::string_view ending : kKinds[k].endings)
      if (!ending.empty()) ends.push_back(last_two(ending[ending.size() - 2], ending.back()));
  return ends;
}

int kind_by_ending(std::string_view host_name) {
  // The end of the name in lower case, once for all endings.
  char tail[kLongestEnding];
  const std::size_t n = std::min(host_name.size(), kLongestEnding);
  for (std::size_t i = 0; i < n; ++i) {
    const char c = host_name[host_name.size() - n + i];
    tail[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const std::string_view end(tail, n);
  static const std::vector<std::uint16_t> ends = ends_of_endings();
  if (n < 2 || std::find(ends.begin(), ends.end(), last_two(end[n - 2], end[n - 1])) == ends.end()) return -1;
  // The last characters compared first: most names end in none of them.
  return kind_with_ending([&](std::string_view ending) {
    return host_name.size() > ending.size() && end.back() == ending.back() && end.ends_with(ending);
  });
}

// The kind a --archives name gives: one of the kinds' names, or one of
// the others' endings without its dot ("tgz").
int kind_named(std::string_view name) {
  for (std::size_t k = 0; k < kArchiveKinds; ++k)
    if (platform::same_dos_name(name, kKinds[k].name)) return static_cast<int>(k);
  return kind_with_ending([&](std::string_view ending) { return platform::same_dos_name(ending.substr(1), name); });
}

std::string kind_names() {
  std::string out;
  for (const ArchiveKind& k : kKinds) out += std::string(out.empty() ? "" : ",") + std::string(k.name);
  return out;
}

// A member's text in code page 437, the catalog's.
std::string in_cp437(const std::string& text, MemberText set) {
  switch (set) {
    case MemberText::cp437: return text;
    case MemberText::utf8: return platform::utf8_text_to_cp437(text);
    case MemberText::locale: break;
  }
  return platform::host_text_to_cp437(text);
}

// A member's name as the short names are made from it, as a host file's
// name is: UTF-8, or the locale's bytes.
std::string for_short_name(const RawMember& m) {
  return base_of(m.text == MemberText::cp437 ? platform::cp437_to_utf8(m.name) : m.name);
}

}  // namespace

int archive_type_of(std::string_view ext) {
  for (std::size_t k = 0; k < kConfiguredArchiveKinds; ++k)
    if (ext == kKinds[k].name) return static_cast<int>(k);
  return -1;
}

int archive_kind_of(std::string_view host_name, std::string_view dos_ext) {
  const int k = kind_by_ending(host_name);
  return k >= 0 ? k : archive_type_of(dos_ext);
}

bool may_be_archive(std::string_view host_name) {
  if (kind_by_ending(host_name) >= 0) return true;
  const std::size_t dot = host_name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view ext = host_name.substr(dot + 1, 3);  // as a DOS name cuts it
  for (std::size_t k = 0; k < kConfiguredArchiveKinds; ++k)
    if (platform::same_dos_name(ext, kKinds[k].name)) return true;
  return false;
}

bool parse_archive_kinds(std::string_view list, ArchiveKinds& out, std::string& error) {
  out.fill(false);
  if (platform::same_dos_name(list, "none")) return true;
  if (platform::same_dos_name(list, "all")) {
    out.fill(true);
    return true;
  }
  for (;;) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    const int k = kind_named(name);
    if (k < 0) {
      error = "unknown archive kind \"" + std::string(name) + "\" (all, none, or a list of " + kind_names() + ")";
      return false;
    }
    out[static_cast<std::size_t>(k)] = true;
    if (comma == std::string_view::npos) return true;
    list = list.substr(comma + 1);
  }
}

void add_members(int kind, ByteSource& in, const MemberOptions& options, IndexedFile& file, ScanLog& log,
                 const std::string& where) {
  if (kind < 0 || kind >= static_cast<int>(kArchiveKinds)) return;
  Reader read = kKinds[kind].read;
  if (read == walk_arc && starts_as_zip(in)) read = list_with_libarchive;
  ArchiveListing listing;
  std::string error;
  if (!read(in, listing, error)) {
    log.warn(where + ": damaged or unreadable archive, indexed as a plain file (" + error + ")");
    return;
  }
  if (read == list_with_libarchive) read_zip_directory(in, listing, options.comments);
  ++log.archives;

  std::vector<std::string> bases;
  bases.reserve(listing.members.size());
  for (const RawMember& m : listing.members) bases.push_back(for_short_name(m));
  const std::vector<platform::ShortName> names = platform::map_short_names(bases);
  file.members.clear();
  for (std::size_t i = 0; i < listing.members.size(); ++i) {
    const RawMember& raw = listing.members[i];
    IndexedMember& m = file.members.emplace_back();
    m.name = names[i].name;
    m.ext = names[i].ext;
    bool clamped = false;
    m.size = clamp_size(raw.size, clamped);
    log.clamped_sizes += clamped;
    if (raw.unix_time) {
      const DosStamp s = clamp_stamp(raw.mtime, clamped);
      log.clamped_dates += clamped;
      m.date = s.date;
      m.time = s.time;
    } else {
      m.date = raw.date;
      m.time = raw.time;
    }
    const bool in_folder = raw.name.find_first_of("/\\") != std::string::npos;
    if (options.comments && !raw.comment.empty())
      m.comment = in_cp437(raw.comment, raw.text);
    else if (options.long_names && (names[i].mapped || in_folder))
      m.comment = in_cp437(raw.name, raw.text);
  }
  if (options.comments && !listing.comment.empty()) file.comment = in_cp437(listing.comment, listing.comment_text);
}

}  // namespace vlr::index
