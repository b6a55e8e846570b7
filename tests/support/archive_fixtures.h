// Archive files for tests, built byte by byte from the formats' header
// layouts: stored ZIP archives with comments, LHarc level-0 archives
// (LZH, and LArc's LZS), ARC, LBR and ZOO archives, ustar archives and
// gzip streams of stored blocks. The member data is
// stored as it is; only the headers matter to readers that list members.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vlr::testing {

struct FixtureMember {
  std::string name;
  std::string data;
  std::uint16_t date = 0x1A21;  // 1993-01-01
  std::uint16_t time = 0x6000;  // 12:00:00
  std::string comment;
  // ZIP only: name and comment flagged as UTF-8, and the system that made
  // the member (0 MS-DOS, 3 Unix).
  bool utf8 = false;
  std::uint8_t system = 0;
};

std::string zip_archive(const std::vector<FixtureMember>& members, const std::string& comment = "");
// method "-lh0-" for LZH, "-lzs-" or "-lz5-" for LArc.
std::string lharc_archive(const std::vector<FixtureMember>& members, const std::string& method = "-lh0-");
std::string arc_archive(const std::vector<FixtureMember>& members, bool end_marker = true);
std::string lbr_archive(const std::vector<FixtureMember>& members);
std::string zoo_archive(const std::vector<FixtureMember>& members);

struct TarMember {
  std::string name;  // may hold a path; one ending in "/" is a directory
  std::string data;
  std::int64_t mtime = 0;  // seconds since 1970
  std::string link;        // the member a hard link names, "" for a file
};

std::string tar_archive(const std::vector<TarMember>& members);
// `data` as a gzip stream (what gzip writes, without compressing).
std::string gzip_stored(const std::string& data);

}  // namespace vlr::testing
