#include "vlrindex/archives.h"

#include <cstring>

#include "vlrindex/archive_listing.h"
#include "vlrindex/clamp.h"
#include "platform/short_names.h"

namespace vlr::index {
namespace {

using Reader = bool (*)(ByteSource&, ArchiveListing&, std::string&);

struct ArchiveKind {
  const char* ext;
  Reader read;
};

// In the order of the configuration's archive flags.
constexpr ArchiveKind kKinds[] = {
    {"ARC", walk_arc}, {"ARK", walk_arc}, {"LBR", walk_lbr},
    {"LZH", list_with_libarchive}, {"LZS", list_with_libarchive}, {"PAK", walk_arc},
    {"PKA", walk_arc}, {"ZIP", list_with_libarchive}, {"ZOO", walk_zoo},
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

}  // namespace

int archive_type_of(std::string_view ext) {
  for (int i = 0; i < static_cast<int>(std::size(kKinds)); ++i)
    if (ext == kKinds[i].ext) return i;
  return -1;
}

void add_members(int type, ByteSource& in, const MemberOptions& options, IndexedFile& file, ScanLog& log,
                 const std::string& where) {
  if (type < 0 || type >= static_cast<int>(std::size(kKinds))) return;
  Reader read = kKinds[type].read;
  if (read == walk_arc && starts_as_zip(in)) read = list_with_libarchive;
  ArchiveListing listing;
  std::string error;
  if (!read(in, listing, error)) {
    log.warn(where + ": damaged or unreadable archive, indexed as a plain file (" + error + ")");
    return;
  }
  if (options.comments && read == list_with_libarchive) read_zip_comments(in, listing);
  ++log.archives;

  std::vector<std::string> bases;
  bases.reserve(listing.members.size());
  for (const RawMember& m : listing.members) bases.push_back(base_of(m.name));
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
    if (options.comments && !raw.comment.empty())
      m.comment = raw.comment;
    else if (options.long_names && (names[i].mapped || bases[i] != raw.name))
      m.comment = raw.name;
  }
  if (options.comments && !listing.comment.empty()) file.comment = listing.comment;
}

}  // namespace vlr::index
