// Host names as DOS 8.3 names and volume labels.
#include "platform/short_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vlr::platform {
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

// Mapped again with the names they had: those keep them (unless a name
// that fits 8.3 now takes it, or the earlier name is no 8.3 name), and the
// others take the free numbers.
TEST(ShortNames, EarlierNamesKept) {
  const std::vector<std::string> names = {"report aardvark.txt", "report alpha.txt", "report beta.txt",
                                          "REPORT~4.TXT", "report gamma.txt", "report delta.txt"};
  const std::vector<ShortName> earlier = {
      {}, {"REPORT~1", "TXT", true}, {"REPORT~2", "TXT", true}, {}, {"REPORT~4", "TXT", true}, {"BAD NAME", "", true}};
  std::vector<std::string> out;
  for (const ShortName& n : map_short_names(names, earlier)) out.push_back(dos_name(n) + (n.mapped ? " *" : ""));
  EXPECT_EQ(out, (std::vector<std::string>{"REPORT~3.TXT *", "REPORT~1.TXT *", "REPORT~2.TXT *", "REPORT~4.TXT",
                                           "REPORT~6.TXT *", "REPORT~5.TXT *"}));
}

TEST(ShortNames, VolumeLabels) {
  EXPECT_EQ(volume_label("backup disk 1"), "BACKUP DISK");
  EXPECT_EQ(volume_label("tree"), "TREE       ");
  EXPECT_EQ(volume_label("f\xc3\xbcr/x"), "F\x9AR_X      ");  // code page 437's Ü
  EXPECT_EQ(volume_label("caf\xc3\xa9 disk"), "CAF\x90 DISK  ");  // É
}

}  // namespace
}  // namespace vlr::platform
