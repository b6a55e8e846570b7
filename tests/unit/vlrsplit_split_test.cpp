// The copy of VLRSPLIT: unmarked volumes to the first output, marked ones
// to the second, every reference renumbered within its output, for
// catalogs with empty volumes and subdirectories and archives too; the
// header counts patched; damaged inputs refused.
#include "vlrsplit/split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/utility_fixture.h"

namespace vlr {
namespace {

using testing::archive_member;
using testing::CatalogBuilder;
using testing::ResolvedFile;
using testing::test_file;

// Three disks: DISK1 with root files, two subdirectories and an archive;
// DISK2 empty; DISK3 with an empty subdirectory, a subdirectory with an
// archive and its members, and no root files.
CatalogBuilder three_disks() {
  CatalogBuilder c;
  c.volumes = {{"DISK1"}, {"DISK2"}, {"DISK3"}};
  c.subdirs = {{0, "Root"}, {0, "\\A"}, {0, "\\B"}, {2, "\\EMPTY"}, {2, "\\ARCS"}};
  c.files = {test_file("R1", "TXT", 0, 0),    test_file("A1", "TXT", 0, 1),   test_file("Z", "ZIP", 0, 1),
             archive_member("M1", "C", 0, 2), test_file("B1", "TXT", 0, 2),   test_file("Y", "ARC", 2, 4),
             archive_member("M2", "C", 2, 5), archive_member("M3", "H", 2, 5)};
  c.files[1].comment = "comment";
  c.files[1].comment_flag = 'X';
  c.files[6].category = "category";
  return c;
}

std::vector<ResolvedFile> resolved(const CatalogBuilder& c) {
  std::string error;
  std::optional<std::vector<ResolvedFile>> files = testing::resolve_files(c, &error);
  EXPECT_TRUE(files) << error;
  return files.value_or(std::vector<ResolvedFile>{});
}

class SplitCopy : public testing::UtilityTest {
 protected:
  CopyResult result = CopyResult::ok;
  std::optional<CatalogBuilder> out[2];

  bool split(const CatalogBuilder& input, const split::Marks& marks) {
    put("IN.DIR", input);
    CatalogInput in;
    EXPECT_EQ(in.open("C:\\IN.DIR"), InputStatus::ok);
    std::vector<VolumeRecord> volumes(in.header().nv);
    for (VolumeRecord& v : volumes) EXPECT_TRUE(in.next_volume(v));
    CatalogOutput first, second;
    EXPECT_TRUE(first.create("C:\\ONE.DIR"));
    EXPECT_TRUE(second.create("C:\\TWO.DIR"));
    result = split::write_split(in, volumes, marks, first, second);
    if (result != CopyResult::ok) return false;
    EXPECT_TRUE(first.commit());
    EXPECT_TRUE(second.commit());
    out[0] = get("ONE.DIR");
    out[1] = get("TWO.DIR");
    return out[0] && out[1];
  }
};

TEST_F(SplitCopy, WithNothingMarkedTheSecondOutputIsTheEmptyCatalog) {
  const CatalogBuilder input = three_disks();
  ASSERT_TRUE(split(input, {0, 0, 0}));
  CatalogBuilder empty;
  EXPECT_EQ(testing::read_host_file(dir.path("TWO.DIR")), empty.bytes());
  // The first holds everything; a comment flag other than a blank is
  // written as "C".
  CatalogBuilder same = input;
  same.files[1].comment_flag = 'C';
  EXPECT_EQ(testing::read_host_file(dir.path("ONE.DIR")), same.bytes());
}

TEST_F(SplitCopy, EveryReferencePointsAtTheSameRecordInItsOutput) {
  const CatalogBuilder input = three_disks();
  const std::vector<ResolvedFile> files = resolved(input);
  const split::Marks mark_sets[] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1}};
  for (const split::Marks& marks : mark_sets) {
    const std::string label = std::to_string(marks[0]) + std::to_string(marks[1]) + std::to_string(marks[2]);
    ASSERT_TRUE(split(input, marks)) << label;
    for (int t = 0; t < 2; ++t) {
      const CatalogBuilder& o = *out[t];
      // Volumes in input order, the root entry first, the counts right.
      std::vector<testing::TestVolume> volumes;
      std::vector<ResolvedFile> want;
      for (std::size_t v = 0; v < 3; ++v)
        if (marks[v] == t) volumes.push_back(input.volumes[v]);
      for (const ResolvedFile& f : files)
        if (std::find_if(volumes.begin(), volumes.end(), [&](auto& v) { return v.name == f.volume; }) != volumes.end())
          want.push_back(f);
      EXPECT_EQ(o.volumes, volumes) << label << " output " << t;
      ASSERT_FALSE(o.subdirs.empty());
      EXPECT_EQ(o.subdirs[0], (testing::TestSubdir{0, "Root"})) << label;
      EXPECT_EQ(resolved(o), want) << label << " output " << t;
      for (std::size_t s = 1; s < o.subdirs.size(); ++s) EXPECT_LT(o.subdirs[s].owner, o.volumes.size()) << label;
    }
  }
}

TEST_F(SplitCopy, TheCountsArePatchedRightAfterTheVersionLine) {
  ASSERT_TRUE(split(three_disks(), {0, 1, 1}));
  const std::string second = testing::read_host_file(dir.path("TWO.DIR"));
  ASSERT_EQ(second.substr(0, 14), "VOLARIUM\n5.03\n");
  // nv 2, ns 3 (the root entry and DISK3's two), nf 3
  EXPECT_EQ(second.substr(14, 6), std::string("\x02\x00\x03\x00\x03\x00", 6));
}

TEST_F(SplitCopy, RecordsTheOutputsCannotHoldAreADamagedInput) {
  struct Case {
    const char* what;
    void (*damage)(CatalogBuilder&);
  } cases[] = {
      {"subdirectory of another disk", [](CatalogBuilder& c) { c.files[4].subdir = 4; }},
      {"archive on another disk", [](CatalogBuilder& c) { c.files[7].subdir = 2; }},
      {"archive after its member", [](CatalogBuilder& c) { c.files[6].subdir = 7; }},
      {"owner past nv", [](CatalogBuilder& c) { c.subdirs[3].owner = 3; }},
  };
  for (const Case& k : cases) {
    CatalogBuilder c = three_disks();
    k.damage(c);
    EXPECT_FALSE(split(c, {0, 0, 1})) << k.what;
    EXPECT_EQ(result, CopyResult::read_failed) << k.what;
    EXPECT_EQ(dir.listing(), "IN.DIR VOLARIUM.CNF") << k.what;
  }
}

}  // namespace
}  // namespace vlr
