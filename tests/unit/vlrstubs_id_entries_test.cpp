// The copy of VLRSTUBS: where ".ID" entries go, the placeholder record,
// archive references moved past the entries, catalogs that already have
// their entries, damaged inputs and a result too large for the counts.
#include "vlrstubs/id_entries.h"

#include <gtest/gtest.h>

#include <cstdint>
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

TestFile id_entry(std::uint16_t volume, std::uint16_t subdir) { return test_file("", "ID", volume, subdir); }

// Two disks, each with a file in its root and files in two subdirectories.
CatalogBuilder two_disks() {
  CatalogBuilder c;
  c.volumes = {{"DISK1"}, {"DISK2"}};
  c.subdirs = {{0, "Root"}, {0, "\\A"}, {0, "\\B"}, {1, "\\C"}, {1, "\\D"}};
  c.files = {test_file("R1", "TXT", 0, 0), test_file("A1", "TXT", 0, 1), test_file("A2", "TXT", 0, 1),
             test_file("B1", "TXT", 0, 2), test_file("R2", "TXT", 1, 0), test_file("C1", "TXT", 1, 3),
             test_file("D1", "TXT", 1, 4), test_file("D2", "TXT", 1, 4)};
  return c;
}

class IdEntries : public testing::UtilityTest {
 protected:
  CopyResult result = CopyResult::ok;
  std::uint16_t entries = 0;

  // The copy of `input`; the output as written, when the copy succeeded.
  std::optional<CatalogBuilder> stub(const CatalogBuilder& input) {
    put("IN.DIR", input);
    CatalogInput in;
    EXPECT_EQ(in.open("C:\\IN.DIR"), InputStatus::ok);
    CatalogOutput out;
    EXPECT_TRUE(out.create("C:\\OUT.DIR"));
    result = stubs::write_id_added(in, out, entries);
    if (result != CopyResult::ok) return std::nullopt;
    EXPECT_TRUE(out.commit());
    return get("OUT.DIR");
  }
};

void expect_records(const std::vector<TestFile>& got, const std::vector<TestFile>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_TRUE(got[i].same_record(want[i]))
        << "record " << i << ": " << got[i].name << "." << got[i].ext << " " << got[i].volume << "/" << got[i].subdir;
}

TEST_F(IdEntries, OneBeforeEveryDiskAndEverySubdirectoryRun) {
  const CatalogBuilder input = two_disks();
  const std::optional<CatalogBuilder> out = stub(input);
  ASSERT_TRUE(out);
  EXPECT_EQ(entries, 6);
  const std::vector<TestFile>& f = input.files;
  expect_records(out->files, {id_entry(0, 0), f[0], id_entry(0, 1), f[1], f[2], id_entry(0, 2), f[3], id_entry(1, 0),
                              f[4], id_entry(1, 3), f[5], id_entry(1, 4), f[6], f[7]});
  // Header and the records before the files are copied as they are; nf
  // is patched.
  EXPECT_EQ(out->version, "5.03");
  EXPECT_EQ(out->volumes, input.volumes);
  EXPECT_EQ(out->subdirs, input.subdirs);
  EXPECT_EQ(testing::read_host_file(dir.path("OUT.DIR")).substr(18, 2), std::string("\x0E\x00", 2));
}

TEST_F(IdEntries, APlaceholderThatStartsADiskBecomesItsEntry) {
  CatalogBuilder c;
  c.volumes = {{"DISK1"}, {"DISK2"}};
  TestFile dummy = test_file("DUMMY_EN", "TRY", 0, 0);
  dummy.date = 0x1234;
  dummy.size = 77;
  dummy.comment = "the disk's comment";
  TestFile later_dummy = test_file("DUMMY_EN", "TRY", 1, 0);
  c.files = {dummy, test_file("A", "TXT", 0, 0), test_file("B", "TXT", 1, 0), later_dummy};
  const std::optional<CatalogBuilder> out = stub(c);
  ASSERT_TRUE(out);
  TestFile entry = dummy;
  entry.name = "";
  entry.ext = "ID";
  // The first disk's placeholder is its entry; the second disk's comes
  // after a file and stays an ordinary record.
  expect_records(out->files, {entry, c.files[1], id_entry(1, 0), c.files[2], later_dummy});
  EXPECT_EQ(entries, 1);
}

TEST_F(IdEntries, AnArchiveMemberPointsAtItsArchiveFileMovedByTheEntriesBeforeIt) {
  // The disk's entry and those of \A and \B go in before the archive,
  // file number 40, which becomes record 43.
  CatalogBuilder c;
  c.volumes = {{"DISK1"}};
  c.subdirs = {{0, "Root"}, {0, "\\A"}, {0, "\\B"}};
  for (int i = 0; i < 40; ++i) c.files.push_back(test_file("F" + std::to_string(i), "", 0, i < 20 ? 1 : 2));
  c.files.push_back(test_file("ARC", "ZIP", 0, 2));
  c.files.push_back(archive_member("M1", "TXT", 0, 40));
  c.files.push_back(archive_member("M2", "TXT", 0, 40));
  const std::optional<CatalogBuilder> out = stub(c);
  ASSERT_TRUE(out);
  EXPECT_EQ(entries, 3);
  ASSERT_EQ(out->files.size(), 46u);
  EXPECT_EQ(out->files[43].name, "ARC");
  for (int m : {44, 45}) {
    EXPECT_EQ(out->files[m].subdir, 43) << m;
    EXPECT_EQ(out->files[m].volume, 0x8000) << m;
  }
}

TEST_F(IdEntries, ACatalogWithItsEntriesPassesThroughUnchanged) {
  const std::optional<CatalogBuilder> once = stub(two_disks());
  ASSERT_TRUE(once);
  const std::string first = testing::read_host_file(dir.path("OUT.DIR"));
  const std::optional<CatalogBuilder> twice = stub(*once);
  ASSERT_TRUE(twice);
  EXPECT_EQ(entries, 0);
  EXPECT_EQ(testing::read_host_file(dir.path("OUT.DIR")), first);
}

TEST_F(IdEntries, ADamagedInputEndsTheCopy) {
  struct Case {
    const char* what;
    void (*damage)(CatalogBuilder&);
  } cases[] = {
      {"volume number past nv", [](CatalogBuilder& c) { c.files[2].volume = 2; }},
      {"subdirectory past ns", [](CatalogBuilder& c) { c.files[2].subdir = 5; }},
      {"archive past nf", [](CatalogBuilder& c) { c.files.push_back(archive_member("M", "", 1, 9)); }},
      {"archive after its member", [](CatalogBuilder& c) { c.files[3] = archive_member("M", "", 0, 5); }},
      {"owner past nv", [](CatalogBuilder& c) { c.subdirs[2].owner = 2; }},
      {"missing record", [](CatalogBuilder& c) { c.nf = 9; }},
  };
  for (const Case& k : cases) {
    CatalogBuilder c = two_disks();
    k.damage(c);
    EXPECT_FALSE(stub(c)) << k.what;
    EXPECT_EQ(result, CopyResult::read_failed) << k.what;
    EXPECT_EQ(dir.listing(), "IN.DIR VOLARIUM.CNF") << k.what;
  }
}

TEST_F(IdEntries, AResultOfMoreThan65534RecordsIsRefused) {
  // 65533 records on two disks need two entries.
  CatalogBuilder c;
  c.volumes = {{"DISK1"}, {"DISK2"}};
  c.files.assign(65533, test_file("F", "", 1, 0));
  c.files[0].volume = 0;
  EXPECT_FALSE(stub(c));
  EXPECT_EQ(result, CopyResult::too_large);
  EXPECT_EQ(dir.listing(), "IN.DIR VOLARIUM.CNF");
  c.files.pop_back();
  ASSERT_TRUE(stub(c));
  EXPECT_EQ(entries, 2);
}

}  // namespace
}  // namespace vlr
