// An indexed volume put into a catalog: record order, ".ID" entries,
// renumbering when a volume in the middle is refreshed, comments carried
// over, and the refusal past 65534 records.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "catalog/catalog_file.h"
#include "catalog/copy.h"
#include "platform/machine.h"
#include "support/catalog_writer.h"
#include "support/scratch_dir.h"
#include "support/vpc.h"
#include "vlrindex/catalog_update.h"

namespace vlr::index {
namespace {

using testing::archive_member;
using testing::CatalogBuilder;
using testing::test_file;

// Date and time are not set, so they keep the defaults of IndexedFile. The comment is taken by
// value and moved into the record.
IndexedFile file(const char* name, const char* ext, std::uint32_t size = 10, std::string comment = "") {
  IndexedFile f;
  f.name = name;
  f.ext = ext;
  f.size = size;
  f.comment = std::move(comment);
  return f;
}

// WORK: README.TXT and SRC.ZIP (two members) in the root, \SRC with MAIN.C,
// \SRC\OLD with OLD.C.
IndexedVolume work_disk() {
  IndexedVolume v;
  v.label = "WORK       ";
  v.total = 1457664;
  v.free = 1024;
  v.bootable = 'Y';
  // Built apart from the directory list because its members have to be filled in before it is
  // copied there.
  IndexedFile zip = file("SRC", "ZIP", 500, "sources.zip");
  zip.members = {{"MAIN", "C", 1, 2, 300, ""}, {"UTIL", "H", 1, 2, 100, "util header"}};
  // The root has the empty path and comes first. The disk makes nine records in a catalog: three
  // ".ID" entries, four files and two archive members; the limit test below counts on that number.
  v.dirs = {{"", {file("README", "TXT", 10, "Read me first.txt"), zip}, ""},
            {"\\SRC", {file("MAIN", "C")}, ""},
            {"\\SRC\\OLD", {file("OLD", "C")}, ""}};
  return v;
}

// One line of text for each record, so that a whole catalog can be compared at once. The dot is
// written even when the name is empty, which gives ".ID"; members are indented by two spaces. The
// number after "s" is the subdirectory for a file, but for a member it is the index of its
// archive's record.
std::string describe(const CatalogFile& c, const FileRecord& f) {
  std::string s = f.is_member() ? "  " : "";
  s += (f.name[0] ? std::string(f.name) : std::string()) + "." + f.ext;
  s += " v" + std::to_string(f.volume_number()) + " s" + std::to_string(f.subdir);
  if (f.comment) s += " [" + std::string(f.comment) + "]";
  if (f.category) s += " {" + std::string(f.category) + "}";
  (void)c;
  return s;
}

std::vector<std::string> records(const CatalogFile& c) {
  std::vector<std::string> out;
  for (const FileRecord& f : c.files) out.push_back(describe(c, f));
  return out;
}

TEST(CatalogUpdate, NewVolumeInRecordOrder) {
  CatalogFile out;
  AddCounts counts;
  std::string error;
  AddOptions options;
  options.date_indexed = 0x1A21;
  // A volume index of -1 adds the disk as a new one instead of replacing one.
  ASSERT_TRUE(add_volume(CatalogFile(), work_disk(), -1, options, out, counts, error)) << error;
  ASSERT_EQ(out.volumes.size(), 1u);
  const VolumeRecord& v = out.volumes[0];
  EXPECT_STREQ(v.name, "WORK       ");
  EXPECT_EQ(v.total_bytes, 1457664u);
  EXPECT_EQ(v.free_bytes, 1024u);
  // README.TXT, SRC.ZIP, MAIN.C and OLD.C: neither ".ID" entries nor archive members count as
  // files of the volume.
  EXPECT_EQ(v.files, 4);
  // The root is not counted here, though it takes entry 0 of the subdirectory table, which
  // therefore has three entries.
  EXPECT_EQ(v.subdirs, 2);
  EXPECT_EQ(v.date, 0x1A21);
  EXPECT_EQ(v.bootable, 'Y');
  ASSERT_EQ(out.subdirs.size(), 3u);
  EXPECT_STREQ(out.subdirs[1].name, "\\SRC");
  EXPECT_STREQ(out.subdirs[2].name, "\\SRC\\OLD");
  // The "s2" of the two members is record 2, SRC.ZIP, and has nothing to do with subdirectory 2,
  // \SRC\OLD. A directory's files follow its ".ID" entry, and members follow their archive
  // directly.
  const std::vector<std::string> expected = {
      ".ID v0 s0",
      "README.TXT v0 s0 [Read me first.txt]",
      "SRC.ZIP v0 s0 [sources.zip]",
      "  MAIN.C v0 s2",
      "  UTIL.H v0 s2 [util header]",
      ".ID v0 s1",
      "MAIN.C v0 s1",
      ".ID v0 s2",
      "OLD.C v0 s2",
  };
  EXPECT_EQ(records(out), expected);
  EXPECT_TRUE(in_record_order(out));
  EXPECT_EQ(counts.added, 4u);
}

TEST(CatalogUpdate, WithoutIdEntriesOnlyTheDiskCommentMakesOne) {
  CatalogFile out;
  AddCounts counts;
  std::string error;
  AddOptions options;
  options.id_entries = false;
  options.category = "WORK";
  ASSERT_TRUE(add_volume(CatalogFile(), work_disk(), -1, options, out, counts, error));
  // Four files and two members are left of the nine records.
  EXPECT_EQ(out.files.size(), 6u);
  EXPECT_STRNE(out.files[0].ext, "ID");
  EXPECT_STREQ(out.files[0].category, "WORK");
  EXPECT_STREQ(out.files[2].category, "WORK");  // a member too
  // The line break has to become a space in the record. The common category goes to files and
  // members but not to the ".ID" entry this comment makes.
  options.disk_comment = "my work\ndisk";
  ASSERT_TRUE(add_volume(CatalogFile(), work_disk(), -1, options, out, counts, error));
  // Seven and not thirteen: add_volume replaces what the output catalog held from the call before.
  EXPECT_EQ(out.files.size(), 7u);
  EXPECT_STREQ(out.files[0].ext, "ID");
  EXPECT_STREQ(out.files[0].comment, "my work disk");
  EXPECT_EQ(out.files[0].category, nullptr);
}

// Gives the refresh test an old catalog that has been through the real reader, on a virtual PC
// whose drive C: is a scratch directory.
class RefreshTest : public testing::VirtualPcTest {
 protected:
  // Three disks; WORK in the middle with one subdirectory, comments from a
  // comment import on README.TXT, on a member and on the ".ID" entry of
  // \SRC, a file that is gone (GONE.TXT); the disk after it with a
  // subdirectory and an archive.
  CatalogFile three_disks() {
    CatalogBuilder b;
    b.volumes = {{"FIRST      "}, {"WORK       "}, {"LAST       "}};
    // Each entry is the number of the owning volume and a path. Entry 0 is the root for the files
    // of WORK too, so that \SRC is entry 2 and \Z entry 3.
    b.subdirs = {{0, "Root"}, {0, "\\A"}, {1, "\\SRC"}, {2, "\\Z"}};
    b.files.push_back(test_file("ONE", "TXT", 0, 1));
    b.files.push_back(test_file("", "ID", 1, 0));
    b.files.back().comment = "disk comment";
    b.files.push_back(test_file("README", "TXT", 1, 0));
    b.files.back().comment = "imported comment";
    b.files.back().category = "DOCS";
    b.files.push_back(test_file("GONE", "TXT", 1, 0));
    b.files.push_back(test_file("SRC", "ZIP", 1, 0));
    // The last argument is the index of the archive's record: SRC.ZIP is the fifth record pushed,
    // so 4. Putting a record in before it means changing this number, and the 8 of IN.TXT below.
    b.files.push_back(archive_member("UTIL", "H", 1, 4));
    b.files.back().comment = "member note";
    b.files.push_back(test_file("", "ID", 1, 2));
    b.files.back().category = "SOURCES";
    b.files.push_back(test_file("MAIN", "C", 1, 2));
    b.files.push_back(test_file("LAST", "ZIP", 2, 3));
    b.files.back().comment = "kept as it was";
    b.files.push_back(archive_member("IN", "TXT", 2, 8));
    // Drive 2 is C:, the one the catalog is opened from below; it has to be mapped before the
    // open.
    pc().dos.map_drive(2, dir.path());
    dir.write("IN.DIR", b.bytes());
    platform::StreamPtr in = pc().dos.open("C:\\IN.DIR", platform::OpenMode::read_binary);
    CatalogFile c;
    EXPECT_EQ(read_catalog_file(*in, c).status, CatalogFileStatus::ok);
    return c;
  }
  testing::ScratchDir dir;
};

TEST_F(RefreshTest, MiddleVolumeReplacedInPlaceAndLaterOnesRenumbered) {
  const CatalogFile old = three_disks();
  // Labels are compared with their padding to eleven characters.
  ASSERT_EQ(find_volume(old, "WORK       "), 1);
  CatalogFile out;
  AddCounts counts;
  std::string error;
  ASSERT_TRUE(add_volume(old, work_disk(), 1, AddOptions{}, out, counts, error)) << error;
  ASSERT_EQ(out.volumes.size(), 3u);
  EXPECT_STREQ(out.volumes[1].name, "WORK       ");
  EXPECT_STREQ(out.volumes[2].name, "LAST       ");
  // One more than before: \SRC\OLD comes in as entry 3 and pushes \Z from 3 to 4. The owner of \Z
  // stays 2, since the number of volumes has not changed.
  ASSERT_EQ(out.subdirs.size(), 5u);
  EXPECT_EQ(out.subdirs[4].owner, 2);
  EXPECT_STREQ(out.subdirs[4].name, "\\Z");
  // Old comments win over those of the new scan, as on README.TXT and UTIL.H; SRC.ZIP had none and
  // takes the new one. LAST.ZIP moves from record 8 to 10, so its member IN.TXT has to change from
  // s8 to s10 although nothing on that disk was indexed again.
  const std::vector<std::string> expected = {
      "ONE.TXT v0 s1",
      ".ID v1 s0 [disk comment]",
      "README.TXT v1 s0 [imported comment] {DOCS}",
      "SRC.ZIP v1 s0 [sources.zip]",
      "  MAIN.C v1 s3",
      "  UTIL.H v1 s3 [member note]",
      ".ID v1 s2 {SOURCES}",
      "MAIN.C v1 s2",
      ".ID v1 s3",
      "OLD.C v1 s3",
      "LAST.ZIP v2 s4 [kept as it was]",
      "  IN.TXT v2 s10",
  };
  EXPECT_EQ(records(out), expected);
  EXPECT_TRUE(in_record_order(out));
  // Members stay out of the first three counts: UTIL.H is not among the kept files, nor the new
  // member MAIN.C among the added. Only the carried notes include a member.
  EXPECT_EQ(counts.kept, 3u);     // README.TXT, SRC.ZIP, \SRC\MAIN.C
  EXPECT_EQ(counts.added, 1u);    // \SRC\OLD\OLD.C
  EXPECT_EQ(counts.removed, 1u);  // GONE.TXT
  EXPECT_EQ(counts.carried, 4u);  // the disk, README.TXT, UTIL.H, \SRC
}

TEST(CatalogUpdate, RefusedPast65534Records) {
  CatalogFile old;
  old.volumes.resize(1);
  // Eleven characters and the terminating zero.
  std::memcpy(old.volumes[0].name, "BIG        ", 12);
  old.files.resize(kMaxCatalogCount - 9);  // the new volume brings 9 records
  CatalogFile out;
  AddCounts counts;
  std::string error;
  // 65525 records and 9 more make exactly 65534, which is still accepted; the record pushed next
  // makes it 65535. The message gives the label without its padding.
  EXPECT_TRUE(add_volume(old, work_disk(), -1, AddOptions{}, out, counts, error));
  old.files.push_back(FileRecord{});
  EXPECT_FALSE(add_volume(old, work_disk(), -1, AddOptions{}, out, counts, error));
  EXPECT_EQ(error, "Adding WORK would take the catalog past 65534 files");
}

// Volume numbers stay below the archive-member bit: disk 32768 would read
// as archive members.
TEST(CatalogUpdate, RefusedPast32768Disks) {
  CatalogFile old;
  // 32767 disks, so the next one is the last that fits, and its number is 32767.
  old.volumes.resize(kMaxVolumes - 1);
  CatalogFile out;
  AddCounts counts;
  std::string error;
  ASSERT_TRUE(add_volume(old, work_disk(), -1, AddOptions{}, out, counts, error)) << error;
  EXPECT_EQ(out.volumes.size(), kMaxVolumes);
  EXPECT_EQ(out.files.back().volume_number(), kMaxVolumes - 1);
  // The full catalog is now the input and the old one only receives the output.
  EXPECT_FALSE(add_volume(out, work_disk(), -1, AddOptions{}, old, counts, error));
  EXPECT_EQ(error, "Adding WORK would take the catalog past 32768 disks");
}

TEST(CatalogUpdate, CatalogTexts) {
  // CR and LF become a space each, hence two between the words. Blanks and tabs at the ends are
  // cut, and a text of nothing but a line break ends up empty.
  EXPECT_EQ(catalog_text("  two\r\nlines\t "), "two  lines");
  EXPECT_EQ(catalog_text("\n"), "");
}

}  // namespace
}  // namespace vlr::index
