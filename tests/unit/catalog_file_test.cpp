// A whole catalog read into one value and written back: the exact bytes,
// damaged files refused, inconsistent ones flagged, and the record order
// check.
#include "catalog/catalog_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "platform/machine.h"
#include "support/catalog_writer.h"
#include "support/scratch_dir.h"
#include "support/vpc.h"

namespace vlr::testing {
namespace {

// Catalogs pass through files on the virtual drive C:, so the reader and writer work on real
// streams, while the tests compare the host's bytes.
class CatalogFileTest : public VirtualPcTest {
 protected:
  void SetUp() override {
    VirtualPcTest::SetUp();
    pc().dos.map_drive(2, dir.path());
  }
  // The stream ends with this call, so the catalog filled in must hold its texts by itself. IN.DIR
  // is rewritten each time, which lets a test call this in a loop.
  CatalogFileRead read(const std::string& bytes, CatalogFile& out) {
    dir.write("IN.DIR", bytes);
    platform::StreamPtr in = pc().dos.open("C:\\IN.DIR", platform::OpenMode::read_binary);
    return read_catalog_file(*in, out);
  }
  std::string written(const CatalogFile& c, bool expect_ok = true) {
    platform::StreamPtr out = pc().dos.open("C:\\OUT.DIR", platform::OpenMode::write_binary);
    EXPECT_EQ(write_catalog_file(*out, c), expect_ok);
    // The file must be closed before it is read back, or bytes still buffered would be absent.
    EXPECT_TRUE(out->close());
    return dir.read("OUT.DIR");
  }
  ScratchDir dir;
};

// Two disks: root files, a subdirectory each, an archive with members,
// comments, categories and a ".ID" entry.
CatalogBuilder two_disks() {
  // Tests change these records by index: 0 is the ".ID" entry, 1 README.TXT, 2 SRC.ZIP, 3 and 4
  // its members, 5 DOOM.EXE. Moving one means adjusting those tests.
  CatalogBuilder b;
  b.volumes = {{"WORK       ", 1457664, 2048, 4, 1, 0x1234, 'Y'}, {"GAMES      ", 737280, 0, 2, 1, 0x1235, 'N'}};
  b.subdirs = {{0, "Root"}, {0, "\\SRC"}, {1, "\\DOOM"}};
  TestFile id = test_file("", "ID", 0, 0);
  id.comment = "the work disk";
  b.files.push_back(id);
  b.files.push_back(test_file("README", "TXT", 0, 0));
  b.files.back().comment = "long name: read me first.txt";
  b.files.push_back(test_file("SRC", "ZIP", 0, 1));
  // For a member the last argument is the record index of its archive, here 2 for SRC.ZIP, and not
  // a subdirectory.
  b.files.push_back(archive_member("MAIN", "C", 0x8000, 2));
  b.files.push_back(archive_member("UTIL", "H", 0x8000, 2));
  b.files.push_back(test_file("DOOM", "EXE", 1, 2));
  b.files.back().category = "GAMES";
  return b;
}

TEST_F(CatalogFileTest, ReadAndWriteGiveTheSameBytes) {
  const std::string bytes = two_disks().bytes();
  CatalogFile c;
  ASSERT_EQ(read(bytes, c).status, CatalogFileStatus::ok);
  ASSERT_EQ(c.volumes.size(), 2u);
  ASSERT_EQ(c.subdirs.size(), 3u);
  ASSERT_EQ(c.files.size(), 6u);
  // The fields are checked as well as the bytes, because a reader and a writer sharing one mistake
  // could still give back equal bytes.
  EXPECT_STREQ(c.volumes[1].name, "GAMES      ");
  EXPECT_STREQ(c.subdirs[2].name, "\\DOOM");
  EXPECT_STREQ(c.files[0].comment, "the work disk");
  EXPECT_STREQ(c.files[5].category, "GAMES");
  EXPECT_TRUE(c.files[3].is_member());
  EXPECT_TRUE(in_record_order(c));
  EXPECT_EQ(written(c), bytes);
}

TEST_F(CatalogFileTest, ReleaseOneIsWrittenInTheCurrentLayout) {
  CatalogBuilder b = two_disks();
  for (TestFile& f : b.files) f.category.reset();
  b.version = "1.10";
  CatalogFile c;
  ASSERT_EQ(read(b.bytes(), c).status, CatalogFileStatus::ok);
  EXPECT_TRUE(c.release1);
  // Only the version changes, so the same builder now supplies the expected bytes for the same
  // records.
  b.version = "5.03";
  EXPECT_EQ(written(c), b.bytes());
}

TEST_F(CatalogFileTest, EmptyCatalogHasTheRootEntry) {
  CatalogBuilder b;
  EXPECT_EQ(written(CatalogFile()), b.bytes());
}

// The undamaged catalog has two volumes, three subdirectory entries and six files, so index 2, 3
// or 9 respectively is out of range. Member records are the exception: 3 exists but is itself a
// member, which cannot hold another.
TEST_F(CatalogFileTest, DamagedFilesLeaveTheEmptyCatalog) {
  const std::function<void(CatalogBuilder&)> damages[] = {
      [](CatalogBuilder& b) { b.nf = 0xFFFF; },
      [](CatalogBuilder& b) { b.nf = 7; },                // one record short
      [](CatalogBuilder& b) { b.subdirs[2].owner = 2; },  // no third volume
      [](CatalogBuilder& b) { b.files[1].volume = 2; },   // no third volume
      [](CatalogBuilder& b) { b.files[1].subdir = 3; },   // no fourth entry
      [](CatalogBuilder& b) { b.files[4].subdir = 3; },   // member of a member
      [](CatalogBuilder& b) { b.files[4].subdir = 9; },   // no tenth record
      [](CatalogBuilder& b) {
        // The count and the entries go together, so that the two agree and the root entry is truly
        // absent.
        b.ns = 0;
        b.subdirs.clear();
      },  // no root entry
  };
  for (std::size_t i = 0; i < std::size(damages); ++i) {
    CatalogBuilder b = two_disks();
    damages[i](b);
    CatalogFile c;
    EXPECT_EQ(read(b.bytes(), c).status, CatalogFileStatus::damaged) << "case " << i;
    // A failed read must leave what a new catalog holds: no volumes or files, and one subdirectory
    // entry.
    EXPECT_TRUE(c.volumes.empty() && c.files.empty() && c.subdirs.size() == 1) << "case " << i;
  }
  CatalogBuilder b = two_disks();
  // A wrong signature has its own status, apart from damage in a file that is a catalog.
  b.magic = "VOLARIUX";
  CatalogFile c;
  EXPECT_EQ(read(b.bytes(), c).status, CatalogFileStatus::not_catalog);
}

TEST_F(CatalogFileTest, SubdirectoryOfAnotherVolumeIsInconsistent) {
  CatalogBuilder b = two_disks();
  // Index 1 is in range, so the file is not damaged: the read keeps all six records and names the
  // file and its volume, 1, for the caller.
  b.files[5].subdir = 1;  // \SRC belongs to disk 0
  CatalogFile c;
  const CatalogFileRead r = read(b.bytes(), c);
  EXPECT_EQ(r.status, CatalogFileStatus::inconsistent);
  EXPECT_EQ(r.bad_file, 5u);
  EXPECT_EQ(r.bad_volume, 1);
  EXPECT_EQ(c.files.size(), 6u);
}

TEST_F(CatalogFileTest, RecordOrder) {
  struct Case {
    const char* what;
    std::function<void(CatalogFile&)> change;
    bool ordered;
  };
  const Case cases[] = {
      {"as built", [](CatalogFile&) {}, true},
      {"volumes swapped in the files", [](CatalogFile& c) { std::swap(c.files[1], c.files[5]); }, false},
      {"subdirectory groups out of volume order", [](CatalogFile& c) { std::swap(c.subdirs[1], c.subdirs[2]); }, false},
      {"member away from its archive",
       [](CatalogFile& c) {
         // SRC.ZIP stays record 2 and both members still point to it, so only their places are
         // wrong: MAIN.C comes before the archive, and README.TXT stands between it and UTIL.H.
         std::swap(c.files[1], c.files[3]);
         c.files[1].subdir = 2;
         c.files[4].subdir = 2;
       },
       false},
      {"a subdirectory run split",
       [](CatalogFile& c) {
         // README.TXT is repeated after the files of \SRC, and DOOM.EXE moves to the end. The
         // volumes stay in order, but the root entry's files now form two runs.
         FileRecord again = c.files[1];
         c.files.push_back(c.files[5]);
         c.files[5] = again;
         c.files[5].subdir = 0;
       },
       false},
  };
  for (const Case& k : cases) {
    CatalogFile c;
    // Each case reads the catalog anew, so the changes do not add up.
    ASSERT_EQ(read(two_disks().bytes(), c).status, CatalogFileStatus::ok);
    k.change(c);
    EXPECT_EQ(in_record_order(c), k.ordered) << k.what;
  }
}

TEST_F(CatalogFileTest, MoreThan65534RecordsAreNotWritten) {
  CatalogFile c;
  c.volumes.resize(1);
  c.files.resize(kMaxCatalogCount);
  EXPECT_FALSE(written(c).empty());
  c.files.resize(kMaxCatalogCount + 1);
  // The empty file shows that the count is refused before any byte is written, leaving no partial
  // catalog behind.
  EXPECT_EQ(written(c, false), "");
}

TEST_F(CatalogFileTest, KeptTextsAreBounded) {
  CatalogFile c;
  // An empty text is kept as a null pointer, so code that uses a kept text must allow for null.
  // Longer texts are cut, here from 300 characters to 254.
  EXPECT_EQ(c.keep(""), nullptr);
  EXPECT_EQ(std::string(c.keep(std::string(300, 'x'))).size(), 254u);
}

}  // namespace
}  // namespace vlr::testing
