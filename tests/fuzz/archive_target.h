// What the targets of the archive readers share: the reader on the input
// bytes, then the indexer's own use of it (add_members, which picks the
// reader by the extension and makes DOS names of the members). Whatever
// the bytes, a reader that fails has listed nothing and says why, one that
// succeeds lists no more members than a catalog can hold, and every member
// the indexer keeps has an 8.3 name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "fuzz_input.h"
#include "vlrindex/archive_listing.h"
#include "vlrindex/archives.h"

namespace vlr::fuzzing {

using ArchiveReader = bool (*)(index::ByteSource&, index::ArchiveListing&, std::string&);

inline void check_dos_name(const std::string& name, const std::string& ext) {
  const bool fits = !name.empty() && name.size() <= 8 && ext.size() <= 3;
  if (fits && (name + ext).find_first_of(". ") == std::string::npos) return;
  std::fprintf(stderr, "fuzz: name [%s] extension [%s]\n", name.c_str(), ext.c_str());
  broken("name not 8.3");
}

inline int fuzz_archive_reader(ArchiveReader read, const char* ext, const std::uint8_t* data, std::size_t size) {
  index::MemoryBytes in(std::span<const std::uint8_t>(data, size));
  index::ArchiveListing listing;
  std::string error;
  if (!read(in, listing, error)) {
    if (!listing.members.empty() || !listing.comment.empty()) broken("failed listing left members");
    if (error.empty()) broken("failed listing without a reason");
  } else if (listing.members.size() > index::kMaxMembers) {
    broken("more members than a catalog holds");
  }

  index::IndexedFile file;
  index::ScanLog log;
  add_members(index::archive_kind_of(std::string("FUZZ.") + ext, ext), in, {.comments = true, .long_names = true}, file,
              log, "FUZZ");
  if (file.members.size() > index::kMaxMembers) broken("more members than a catalog holds");
  if (log.archives + log.warnings.size() != 1) broken("archive neither listed nor warned about");
  for (const index::IndexedMember& m : file.members) check_dos_name(m.name, m.ext);
  return 0;
}

}  // namespace vlr::fuzzing
