// The copy of VLRMERGE: the second input's references shifted past the
// first's records, one root entry, common categories only where a file has
// none, the duplicate names, counts that do not fit one catalog and a
// damaged input.
#include "vlrmerge/merge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/utility_fixture.h"

namespace vlr {
namespace {

using testing::archive_member;
using testing::CatalogBuilder;
using testing::test_file;
using testing::TestFile;

// Runs the merge on two small catalogs and compares the catalog read back with references worked
// out by hand. The fixture's merge() puts both inputs on the disk, opens them, checks that their
// counts fit, then calls write_head and, only if that is ok, write_rest. Result, duplicate names
// and the two inputs are fixture fields, so a test can still look at them after a refused copy.
// The shifts come from the first catalog's counts: 2 volumes, 3 subdirectories with the root
// entry, 4 files.
CatalogBuilder first_catalog() {
  CatalogBuilder c;
  c.volumes = {{"ALPHA"}, {"BETA"}};
  c.subdirs = {{0, "Root"}, {0, "\\DOCS"}, {1, "\\SRC"}};
  // The last argument of archive_member is a file number, not a subdirectory: M.C belongs to
  // record 2, C.ZIP.
  c.files = {test_file("A", "TXT", 0, 0), test_file("B", "TXT", 0, 1), test_file("C", "ZIP", 1, 2),
             archive_member("M", "C", 1, 2)};
  c.files[1].category = "KEPT";
  return c;
}

// Covers each kind of reference: R.COM in the root entry, which must stay 0, T.ARC and G.EXE in
// real subdirectories, and N.DOC pointing at record 1, T.ARC.
CatalogBuilder second_catalog() {
  CatalogBuilder c;
  c.volumes = {{"GAMMA"}};
  c.subdirs = {{0, "Root"}, {0, "\\GAMES"}, {0, "\\TOOLS"}};
  c.files = {test_file("R", "COM", 0, 0), test_file("T", "ARC", 0, 2), archive_member("N", "DOC", 0, 1),
             test_file("G", "EXE", 0, 1)};
  c.files[0].comment = "a comment";
  c.files[3].category = "GAME";
  return c;
}

class Merge : public testing::UtilityTest {
 protected:
  CopyResult result = CopyResult::ok;
  std::vector<std::string> duplicates;
  CatalogInput in[2];

  // Returns the output as read back, or nullopt when a step is not ok; out then goes away without
  // commit(), so no OUT.DIR appears.
  std::optional<CatalogBuilder> merge(const CatalogBuilder& a, const CatalogBuilder& b, const char* cat_a = nullptr,
                                      const char* cat_b = nullptr) {
    put("A.DIR", a);
    put("B.DIR", b);
    EXPECT_EQ(in[0].open("C:\\A.DIR"), InputStatus::ok);
    EXPECT_EQ(in[1].open("C:\\B.DIR"), InputStatus::ok);
    EXPECT_TRUE(merge::fits_one_catalog(in[0].header(), in[1].header()));
    merge::VolumeNames names;
    // Room for the names of both inputs together, since a duplicate may lie within one catalog or
    // across the two.
    EXPECT_TRUE(names.allocate(a.volumes.size() + b.volumes.size()));
    CatalogOutput out;
    EXPECT_TRUE(out.create("C:\\OUT.DIR"));
    result = merge::write_head(in[0], in[1], out, names);
    // Copied into strings because names is gone when this function returns.
    for (const char* name : names.duplicates()) duplicates.emplace_back(name);
    if (result == CopyResult::ok) result = merge::write_rest(in[0], in[1], out, cat_a, cat_b);
    if (result != CopyResult::ok) return std::nullopt;
    EXPECT_TRUE(out.commit());
    return get("OUT.DIR");
  }
};

TEST_F(Merge, TheSecondCatalogFollowsTheFirstWithItsReferencesShifted) {
  const std::optional<CatalogBuilder> out = merge(first_catalog(), second_catalog());
  ASSERT_TRUE(out);
  const CatalogBuilder a = first_catalog(), b = second_catalog();
  std::vector<testing::TestVolume> volumes = a.volumes;
  volumes.insert(volumes.end(), b.volumes.begin(), b.volumes.end());
  EXPECT_EQ(out->volumes, volumes);
  // One root entry: ns1 + ns2 - 1; the second's owners move past nv1.
  EXPECT_EQ(out->subdirs, (std::vector<testing::TestSubdir>{
                              {0, "Root"}, {0, "\\DOCS"}, {1, "\\SRC"}, {2, "\\GAMES"}, {2, "\\TOOLS"}}));
  ASSERT_EQ(out->files.size(), 8u);
  // The first catalog's numbers start at 0 in the output too, so its records must come through
  // unchanged.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(out->files[i].same_record(a.files[i])) << i;
  TestFile root = b.files[0], in_tools = b.files[1], member = b.files[2], in_games = b.files[3];
  root.volume = 2;  // a file in the root entry keeps subdirectory 0
  in_tools.volume = 2;
  in_tools.subdir = 4;  // ns1 + k - 1
  // 0x8000 marks an archive member; the volume number below it still moves, 0 + 2.
  member.volume = 0x8002;
  member.subdir = 5;  // its archive, record 1 of the second, is record nf1 + 1
  in_games.volume = 2;
  // \GAMES is subdirectory 1 of the second: 3 + 1 - 1 = 3.
  in_games.subdir = 3;
  const TestFile want[] = {root, in_tools, member, in_games};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(out->files[4 + i].same_record(want[i])) << 4 + i;
  EXPECT_TRUE(duplicates.empty());
}

TEST_F(Merge, CommonCategoriesGoOnlyWhereAFileHasNone) {
  const std::optional<CatalogBuilder> out = merge(first_catalog(), second_catalog(), "FROM A", "FROM B");
  ASSERT_TRUE(out);
  // Records 1 and 7 have a category of their own and keep it; the archive members, records 3 and
  // 6, are filled like ordinary files.
  const char* want[] = {"FROM A", "KEPT", "FROM A", "FROM A", "FROM B", "FROM B", "FROM B", "GAME"};
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(out->files[i].category) << i;
    EXPECT_EQ(*out->files[i].category, want[i]) << i;
  }
  EXPECT_EQ(out->files[4].comment, "a comment");
}

TEST_F(Merge, ACatalogMergedWithItselfNamesEachDiskOnce) {
  CatalogBuilder c = first_catalog();
  c.volumes.push_back({"ALPHA"});  // already twice in the catalog itself
  const std::optional<CatalogBuilder> out = merge(c, c);
  ASSERT_TRUE(out);
  // ALPHA occurs four times and BETA twice, yet each is listed once. The names carry their blanks,
  // 11 characters in all.
  EXPECT_EQ(duplicates, (std::vector<std::string>{"ALPHA      ", "BETA       "}));
  EXPECT_EQ(out->volumes.size(), 6u);
  EXPECT_EQ(out->subdirs.size(), 5u);
  EXPECT_EQ(out->files.size(), 8u);
}

TEST_F(Merge, OneDiskInAllHasNoDuplicates) {
  CatalogBuilder empty;
  CatalogBuilder one;
  one.volumes = {{"ONLY"}};
  ASSERT_TRUE(merge(empty, one));
  EXPECT_TRUE(duplicates.empty());
}

// Limits on both sides: 32768 volumes fit, so the highest number, 32767, leaves bit 0x8000 free,
// and 32769 do not. Subdirectories lose one root entry: 30000 + 35535 - 1 = 65534 fits, 65535 does
// not. Files end at 65534 as well.
TEST_F(Merge, CountsThatDoNotFitOneCatalog) {
  struct Case {
    std::uint16_t nv1, ns1, nf1, nv2, ns2, nf2;
    bool fits;
  } cases[] = {
      {16384, 1, 0, 16384, 1, 0, true},  {16384, 1, 0, 16385, 1, 0, false}, {0, 30000, 0, 0, 35535, 0, true},
      {0, 30000, 0, 0, 35536, 0, false}, {0, 1, 65534, 0, 1, 0, true},      {0, 1, 32767, 0, 1, 32768, false},
  };
  for (const Case& k : cases) {
    CatalogHeader a, b;
    a.nv = k.nv1, a.ns = k.ns1, a.nf = k.nf1;
    b.nv = k.nv2, b.ns = k.ns2, b.nf = k.nf2;
    EXPECT_EQ(merge::fits_one_catalog(a, b), k.fits)
        << k.nv1 << "+" << k.nv2 << " " << k.ns1 << "+" << k.ns2 << " " << k.nf1 << "+" << k.nf2;
  }
}

TEST_F(Merge, ADamagedSecondInputIsNamed) {
  CatalogBuilder b = second_catalog();
  // N.DOC now points at file 4, while the second catalog's four files are numbered 0 to 3.
  b.files[2].subdir = 4;  // an archive past nf2
  EXPECT_FALSE(merge(first_catalog(), b));
  EXPECT_EQ(result, CopyResult::read_failed);
  // read_failed does not say which input was bad; only the failed() flags tell them apart.
  EXPECT_FALSE(in[0].failed());
  EXPECT_TRUE(in[1].failed());
  EXPECT_EQ(dir.listing(), "A.DIR B.DIR VOLARIUM.CNF");
}

}  // namespace
}  // namespace vlr
