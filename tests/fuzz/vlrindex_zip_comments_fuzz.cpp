// The ZIP central directory reader on any bytes, after libarchive's
// listing of them, as the indexer runs it. Whatever the bytes, it only
// adds comments and the character sets of names: the members stay as
// listed, and no comment is longer than the 16-bit length a ZIP archive
// stores.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "vlrindex/archive_listing.h"

namespace {

using namespace vlr::index;
using vlr::fuzzing::broken;

constexpr std::size_t kMaxComment = 0xFFFF;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryBytes in(std::span<const std::uint8_t>(data, size));
  ArchiveListing listing;
  std::string error;
  list_with_libarchive(in, listing, error);
  std::vector<std::string> names;
  for (const RawMember& m : listing.members) names.push_back(m.name);

  read_zip_directory(in, listing, true);
  if (listing.comment.size() > kMaxComment) broken("archive comment longer than a ZIP holds");
  if (listing.members.size() != names.size()) broken("directory reader changed the members");
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (listing.members[i].name != names[i]) broken("directory reader renamed a member");
    if (listing.members[i].comment.size() > kMaxComment) broken("member comment longer than a ZIP holds");
  }
  return 0;
}
