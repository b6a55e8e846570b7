// The catalog saver on catalogs loaded from files built byte by byte: what
// it writes, the .BAK handling, the overwrite question, refused names and
// failures that must leave the old file as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/settings.h"
#include "catalog/catalog.h"
#include "catalog/saver.h"
#include "platform/notices.h"
#include "support/catalog_fixture.h"
#include "support/catalog_writer.h"
#include "support/file_size_limit.h"
#include "support/scratch_dir.h"

namespace vlr::testing {
namespace {

// Two disks, one subdirectory, records with and without comment and
// category, an archive member and a ".ID" entry.
CatalogBuilder sample() {
  CatalogBuilder b;
  b.volumes = {{"DISK1"}, {"BACKUP 2"}};
  b.volumes[1].date = 0x1A2B;
  b.subdirs.push_back({1, "\\SRC"});
  TestFile id = test_file("", "ID", 0, 0);
  id.comment = "the first disk";
  TestFile readme = test_file("README", "TXT", 0, 0);
  readme.comment = "read me first";
  readme.size = 1234;
  TestFile zip = test_file("SOURCES", "ZIP", 1, 1);
  zip.category = "code";
  TestFile main = archive_member("MAIN", "C", 1, 2);
  main.comment = "entry point";
  main.category = "code";
  // README has to stay at index 1, because the backup and overwrite tests change catalog.files[1]
  // after loading and count on it being the same record.
  b.files = {id, readme, zip, main};
  return b;
}

// Common ground for the save tests: a catalog is loaded from C:\DATA\CAT.DIR, the keys are queued
// in advance, and the result is judged by the files on the host, the screen rows and the notices.
class SaveTest : public CatalogTest {
 protected:
  void SetUp() override {
    CatalogTest::SetUp();
    std::filesystem::create_directories(host("DATA"));
    // Backups are on unless a test turns them off, so a save over CAT.DIR renames it instead of
    // asking about overwriting.
    settings.flag(kFlagCreateBak) = 1;
  }
  // Loads `builder` from C:\DATA\CAT.DIR and makes `name` the catalog name.
  void load_sample(const CatalogBuilder& builder, const char* name = "C:\\DATA\\CAT.DIR") {
    // The file is CAT.DIR whatever `name` says. With another name the save therefore meets no old
    // file, and CAT.DIR must still be listed beside the new one.
    builder.write(host("DATA/CAT.DIR"));
    // A failed ASSERT leaves only this helper, so the calling test would carry on with a catalog
    // that was not loaded.
    ASSERT_EQ(load("DATA\\CAT.DIR"), 0);
    std::strcpy(catalog.name, name);
    // Set by hand so that the checks on `modified` mean something: a good save must clear it, a
    // refused one must leave it.
    catalog.modified = true;
  }
  // The files of C:\DATA, sorted.
  std::string listing() const { return directory_listing(host("DATA")); }
  std::string data(const char* file) const { return read_host_file(host(std::string("DATA/") + file)); }
  // Answers the name prompt with the name as it stands.
  bool save(const char* keys_after_name = "") {
    // All keys are queued before the call, since save_catalog() reads them while it runs. Enter
    // goes first for the name, then the answers to later questions and a key for messages that
    // wait.
    keys().push_text("\r");
    keys().push_text(keys_after_name);
    const bool saved = save_catalog();
    // An unread key means that an expected question or message did not come up, so each use of
    // save() also checks how many prompts there were.
    EXPECT_EQ(keys().pending(), 0u);
    return saved;
  }
};

TEST_F(SaveTest, NewNameGetsEveryRecordWithoutBackupOrQuestion) {
  const CatalogBuilder b = sample();
  load_sample(b, "C:\\DATA\\NEW.DIR");
  ASSERT_TRUE(save());
  // The notice names the host path, while the messages on the screen use the DOS path.
  EXPECT_EQ(platform::take_notices(), host("DATA/NEW.DIR") + " saved\n");
  EXPECT_EQ(data("NEW.DIR"), b.bytes());
  EXPECT_EQ(listing(), "CAT.DIR NEW.DIR");
  EXPECT_FALSE(catalog.modified);
  EXPECT_GE(find_row("Saving to file C:\\DATA\\NEW.DIR..."), 0);
  EXPECT_GE(find_row("Ready"), 0);
  // find_row() gives a negative number for text that is not on the screen.
  EXPECT_LT(find_row("Old file renamed"), 0);
  EXPECT_LT(find_row("overwrite"), 0);
}

TEST_F(SaveTest, ReleaseOneCatalogIsSavedInTheCurrentLayout) {
  CatalogBuilder b = sample();
  b.version = "1.10";
  for (TestFile& f : b.files) f.category.reset();
  load_sample(b, "C:\\DATA\\NEW.DIR");
  ASSERT_TRUE(save());
  // The expected file is the same catalog with only the version changed. The categories were
  // cleared before loading, so neither side has any.
  CatalogBuilder expected = b;
  expected.version = "5.03";
  EXPECT_EQ(data("NEW.DIR"), expected.bytes());
}

TEST_F(SaveTest, WithBakOnTheOldFileBecomesTheBackupAndAnOlderOneIsErased) {
  CatalogBuilder b = sample();
  load_sample(b);
  // Read before saving, because the save moves these bytes to CAT.BAK.
  const std::string old_bytes = data("CAT.DIR");
  std::ofstream(host("DATA/CAT.BAK")) << "older backup";
  catalog.files[1].comment = catalog.strings.copy("changed");
  ASSERT_TRUE(save());
  // The same change is made in the builder, so its bytes are what the new file must hold.
  b.files[1].comment = "changed";
  EXPECT_EQ(data("CAT.DIR"), b.bytes());
  EXPECT_EQ(data("CAT.BAK"), old_bytes);
  EXPECT_EQ(listing(), "CAT.BAK CAT.DIR");
  const int saving = find_row("Saving to file C:\\DATA\\CAT.DIR...");
  const int erasing = find_row("Erasing old .BAK file");
  const int renamed = find_row("Old file renamed C:\\DATA\\CAT.BAK");
  EXPECT_GE(saving, 0);
  EXPECT_GT(erasing, saving);
  // The rename is reported on the row right below the erasing, which also fixes the order: the
  // older backup goes first, then CAT.DIR takes its name.
  EXPECT_EQ(renamed, erasing + 1);
  EXPECT_EQ(row_trimmed(renamed + 2), "Ready");
  EXPECT_EQ(platform::take_notices(),
            host("DATA/CAT.DIR") + " saved, the old file kept as " + host("DATA/CAT.BAK") + "\n");
}

TEST_F(SaveTest, WithBakOffTheOverwriteQuestionWantsYOrN) {
  settings.flag(kFlagCreateBak) = 0;
  load_sample(sample());
  const std::string old_bytes = data("CAT.DIR");
  catalog.files[1].comment = nullptr;
  // Enter is refused; N keeps the file.
  keys().push_text("\r");
  // With the Enter that save() adds, the script is three Enters, N and a blank. The first Enter
  // takes the name, the other two get no further than the question, N declines and the blank is
  // left for a message that waits.
  EXPECT_FALSE(save("\rN "));
  EXPECT_GE(find_row("C:\\DATA\\CAT.DIR already exists, OK to overwrite it (Y/N)? "), 0);
  EXPECT_GE(find_row("Y or N answer required: "), 0);
  EXPECT_GE(find_row("Database not saved"), 0);
  EXPECT_EQ(data("CAT.DIR"), old_bytes);
  EXPECT_TRUE(catalog.modified);

  // The declined save left the catalog loaded and modified, so it can be saved again at once, this
  // time with a small y.
  EXPECT_TRUE(save("y"));
  EXPECT_NE(data("CAT.DIR"), old_bytes);
  EXPECT_EQ(listing(), "CAT.DIR");
}

TEST_F(SaveTest, TrailingBlanksAreDroppedAndAnInnerBlankIsRefused) {
  load_sample(sample(), "C:\\DATA\\NEW.DIR   ");
  ASSERT_TRUE(save());
  EXPECT_STREQ(catalog.name, "C:\\DATA\\NEW.DIR");
  EXPECT_EQ(listing(), "CAT.DIR NEW.DIR");

  // The name is put straight into the catalog, as the prompt offers whatever stands there.
  std::strcpy(catalog.name, "C:\\DATA\\MY CAT.DIR");
  EXPECT_FALSE(save(" "));
  EXPECT_GE(find_row("You don't really want a blank in the middle"), 0);
  EXPECT_GE(find_row("of the file name do you?"), 0);
  EXPECT_EQ(listing(), "CAT.DIR NEW.DIR");
}

TEST_F(SaveTest, RefusalsWriteNothing) {
  // The extension is in small letters, so the refusal must not depend on case.
  load_sample(sample(), "C:\\DATA\\CAT.bak");
  EXPECT_FALSE(save(" "));
  EXPECT_GE(find_row("You don't really want to use .BAK as the file extension do you?"), 0);

  keys().push_code(27);  // Esc at the name prompt
  // Called directly, because save() would queue an Enter that Esc leaves unread.
  EXPECT_FALSE(save_catalog());

  std::strcpy(catalog.name, "C:\\NODIR\\CAT.DIR");
  EXPECT_FALSE(save(" "));
  EXPECT_GE(find_row("Unable to open file C:\\NODIR\\CAT.DIR for output"), 0);
  EXPECT_EQ(listing(), "CAT.DIR");
  EXPECT_TRUE(catalog.modified);

  catalog.nv = 0;
  // No key is queued for this call, so the refusal must come without the name prompt.
  EXPECT_FALSE(save_catalog());
  EXPECT_GE(find_row("No disks in database"), 0);
}

TEST_F(SaveTest, BackupThatCannotBeErasedLeavesTheOldFile) {
  load_sample(sample());
  const std::string old_bytes = data("CAT.DIR");
  // A directory with something in it stands where the backup should go, so it cannot be erased
  // like a file.
  std::filesystem::create_directories(host("DATA/CAT.BAK/inside"));
  EXPECT_FALSE(save(" "));
  EXPECT_GE(find_row("Unable to erase old .BAK file, new file not saved"), 0);
  EXPECT_EQ(data("CAT.DIR"), old_bytes);
  EXPECT_EQ(listing(), "CAT.BAK CAT.DIR");
}

// A catalog too large for the disk: the write fails half-way.
class FullDiskTest : public SaveTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FullDiskTest, FailedSaveLeavesThePreviousCatalogByteIdentical) {
  settings.flag(kFlagCreateBak) = GetParam() ? 1 : 0;
  CatalogBuilder b = sample();
  // 2000 comments of 60 characters make 120000 bytes by themselves, well past both the size check
  // below and the 32768 bytes the limit allows.
  for (int i = 0; i < 2000; ++i) {
    TestFile f = test_file("FILE" + std::to_string(i), "TXT", 0, 0);
    f.comment = std::string(60, 'c');
    b.files.push_back(f);
  }
  load_sample(b);
  const std::string old_bytes = data("CAT.DIR");
  ASSERT_GT(old_bytes.size(), 100000u);
  bool saved = true;
  {
    // The block keeps the limit to the save alone; it is gone before the results are read back.
    FileSizeLimit full_disk(32768);
    // With backups on there is no overwrite question, so the blank only answers the error message.
    // With them off, Y has to come first.
    saved = save(GetParam() ? " " : "Y ");
  }
  EXPECT_FALSE(saved);
  EXPECT_GE(find_row("Error writing file"), 0);
  EXPECT_EQ(data("CAT.DIR"), old_bytes);
  // Neither a half-written file nor a backup may remain, even when backups are on.
  EXPECT_EQ(listing(), "CAT.DIR");
  EXPECT_TRUE(catalog.modified);
}

INSTANTIATE_TEST_SUITE_P(BakOnAndOff, FullDiskTest, ::testing::Bool());

}  // namespace
}  // namespace vlr::testing
