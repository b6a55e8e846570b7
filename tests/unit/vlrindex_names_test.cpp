// Host names as DOS 8.3 names, volume labels, and the values a record
// cannot hold.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/dosdate.h"
#include "vlrindex/clamp.h"
#include "vlrindex/short_names.h"

namespace vlr::index {
namespace {

std::vector<std::string> mapped(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const ShortName& n : map_short_names(names)) out.push_back(dos_name(n) + (n.mapped ? " *" : ""));
  return out;
}

TEST(ShortNames, OneDirectory) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> expected;  // " *": the long name becomes the comment
  };
  const Case cases[] = {
      {{"readme.txt", "COMMAND.COM", "Makefile"}, {"README.TXT", "COMMAND.COM", "MAKEFILE"}},
      // Case only: the upper-case form is kept, no comment.
      {{"a.b"}, {"A.B"}},
      // Spaces and extra dots are dropped, the last extension is kept.
      {{"my file.txt", "archive.tar.gz", "x.y.z.abcdef"}, {"MYFILE~1.TXT *", "ARCHIV~1.GZ *", "XYZ~1.ABC *"}},
      // Collisions are numbered in byte order of the host names.
      {{"Long name two.doc", "Long name one.doc", "LONGNA~1.DOC"},
       {"LONGNA~3.DOC *", "LONGNA~2.DOC *", "LONGNA~1.DOC"}},
      // Two names that differ only in case: the first in byte order keeps the short form.
      {{"readme.txt", "README.TXT"}, {"README~1.TXT *", "README.TXT"}},
      // Leading dots, non-ASCII (one "_" per character), characters DOS refuses.
      {{".profile", "zo\xc3\xab.doc", "a+b=c.txt", "[x]"}, {"PROFIL~1 *", "ZO_~1.DOC *", "A_B_C~1.TXT *", "_X_~1 *"}},
      // Nothing usable left: "_".
      {{"...", "   .txt"}, {"_~1 *", "_~1.TXT *"}},
      // Ten collisions: the number takes a character more from the base.
      {{"aaaaaaaaa1", "aaaaaaaaa2", "aaaaaaaaa3", "aaaaaaaaa4", "aaaaaaaaa5", "aaaaaaaaa6", "aaaaaaaaa7", "aaaaaaaaa8",
        "aaaaaaaaa9", "aaaaaaaaaa"},
       {"AAAAAA~1 *", "AAAAAA~2 *", "AAAAAA~3 *", "AAAAAA~4 *", "AAAAAA~5 *", "AAAAAA~6 *", "AAAAAA~7 *", "AAAAAA~8 *",
        "AAAAAA~9 *", "AAAAA~10 *"}},
  };
  for (const Case& c : cases) EXPECT_EQ(mapped(c.names), c.expected) << c.names[0];
}

TEST(ShortNames, StableWhateverTheListingOrder) {
  const std::vector<std::string> a = {"Long name one.doc", "Long name two.doc", "notes", "Notes"};
  const std::vector<std::string> b = {"Notes", "Long name two.doc", "notes", "Long name one.doc"};
  const std::vector<ShortName> ma = map_short_names(a), mb = map_short_names(b);
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j) {
      if (a[i] != b[j]) continue;
      EXPECT_EQ(dos_name(ma[i]), dos_name(mb[j])) << a[i];
    }
}

TEST(ShortNames, VolumeLabels) {
  EXPECT_EQ(volume_label("backup disk 1"), "BACKUP DISK");
  EXPECT_EQ(volume_label("tree"), "TREE       ");
  EXPECT_EQ(volume_label("f\xc3\xbcr/x"), "F_R_X      ");
}

TEST(Clamp, SizesAndCounts) {
  bool clamped = true;
  EXPECT_EQ(clamp_size(4294967295ull, clamped), 4294967295u);
  EXPECT_FALSE(clamped);
  EXPECT_EQ(clamp_size(4294967296ull, clamped), 4294967295u);
  EXPECT_TRUE(clamped);
  EXPECT_EQ(clamp_size(1ull << 40, clamped), 4294967295u);
  EXPECT_EQ(clamp_count(70000), 0xFFFF);
  EXPECT_EQ(clamp_count(12), 12);
}

TEST(Clamp, Dates) {
  struct Case {
    int year, month, day, hour, minute, second;
    std::uint16_t date, time;
    bool clamped;
  };
  const Case cases[] = {
      {1979, 12, 31, 23, 59, 59, dos_date(0, 1, 1), dos_time(0, 0, 0), true},
      {1980, 1, 1, 0, 0, 0, dos_date(0, 1, 1), dos_time(0, 0, 0), false},
      {1993, 6, 15, 14, 30, 41, dos_date(13, 6, 15), dos_time(14, 30, 40), false},
      {2107, 12, 31, 23, 59, 59, dos_date(127, 12, 31), dos_time(23, 59, 58), false},
      {2108, 1, 1, 0, 0, 0, dos_date(127, 12, 31), dos_time(23, 59, 58), true},
  };
  for (const Case& c : cases) {
    bool clamped = false;
    const DosStamp s = clamp_stamp(c.year, c.month, c.day, c.hour, c.minute, c.second, clamped);
    EXPECT_EQ(s.date, c.date) << c.year;
    EXPECT_EQ(s.time, c.time) << c.year;
    EXPECT_EQ(clamped, c.clamped) << c.year;
  }
}

TEST(Clamp, HostTimesInLocalTime) {
  setenv("TZ", "UTC", 1);
  tzset();
  bool clamped = true;
  DosStamp s = clamp_stamp(std::int64_t{741788400}, clamped);  // 1993-07-04 12:20:00 UTC
  EXPECT_EQ(s.date, dos_date(13, 7, 4));
  EXPECT_EQ(s.time, dos_time(12, 20, 0));
  EXPECT_FALSE(clamped);
  s = clamp_stamp(std::int64_t{-86400}, clamped);
  EXPECT_TRUE(clamped);
  EXPECT_EQ(s.date, dos_date(0, 1, 1));
  s = clamp_stamp(std::int64_t{1} << 40, clamped);
  EXPECT_TRUE(clamped);
  EXPECT_EQ(s.date, dos_date(127, 12, 31));
}

}  // namespace
}  // namespace vlr::index
