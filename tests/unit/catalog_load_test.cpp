// The catalog loader on catalog files built byte by byte: complete loads,
// cut and damaged files, the consistency check.
#include <fstream>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "config/config_step.h"
#include "support/catalog_fixture.h"
#include "support/catalog_writer.h"

namespace vlr::testing {
namespace {

// Two disks, subdirectories \DOCS (disk 0) and \SRC (disk 1), six files;
// file 5 is a member of the archive that is file 4.
CatalogBuilder sample() {
  // The builder already holds the root entry as subdirectory 0, so the two added here become 1 and
  // 2 and the loaded ns is 3. Many tests below change or cut records by these indexes, so adding
  // or moving an entry shifts their offsets and the numbers in the expected messages.
  CatalogBuilder b;
  b.volumes = {{"DISK1"}, {"DISK2"}};
  b.subdirs.push_back({0, "\\DOCS"});
  b.subdirs.push_back({1, "\\SRC"});
  TestFile readme = test_file("README", "TXT", 0, 0);
  readme.comment = "read me first";
  TestFile letter = test_file("LETTER", "DOC", 0, 1);
  letter.category = "mail";
  TestFile main = test_file("MAIN", "C", 1, 2);
  main.comment = "entry point";
  main.category = "code";
  // A file in the root of the second disk: subdirectory 0 is owned by disk 0, yet this is no
  // inconsistency, because root files are left out of the owner check.
  TestFile file3 = test_file("FILE3", "TXT", 1, 0);
  TestFile zip = test_file("SOURCES", "ZIP", 1, 2);
  // The last argument is the index of the archive in this list. A member stores it in its
  // subdirectory word, so the archive must keep index 4.
  b.files = {readme, letter, main, file3, zip, archive_member("UTIL", "C", 1, 4)};
  return b;
}

class LoadTest : public CatalogTest {};

TEST_F(LoadTest, LoadsEveryRecordAndField) {
  CatalogBuilder b = sample();
  // Four different bytes, so that a wrong byte order or a shifted field cannot give the same
  // value.
  b.volumes[1].total = 0x01020304;
  b.volumes[1].date = 0x1A2B;
  b.volumes[1].bootable = 'Y';
  b.write(host("CAT.DIR"));
  // Set beforehand so that the check after the load proves the loader clears it.
  catalog.modified = true;
  EXPECT_EQ(load("CAT.DIR"), 0);

  ASSERT_EQ(catalog.nv, 2);
  ASSERT_EQ(catalog.ns, 3);
  ASSERT_EQ(catalog.nf, 6);
  EXPECT_STREQ(catalog.volumes[1].name, "DISK2      ");
  EXPECT_EQ(catalog.volumes[1].total_bytes, 0x01020304u);
  EXPECT_EQ(catalog.volumes[1].date, 0x1A2B);
  EXPECT_EQ(catalog.volumes[1].bootable, 'Y');
  EXPECT_STREQ(catalog.subdir_names[2], "\\SRC");
  EXPECT_EQ(catalog.subdir_owner[2], 1);
  EXPECT_STREQ(catalog.files[2].name, "MAIN");
  EXPECT_STREQ(catalog.files[2].ext, "C");
  EXPECT_STREQ(catalog.files[2].comment, "entry point");
  EXPECT_STREQ(catalog.files[2].category, "code");
  // A text that is absent loads as a null pointer, not as an empty string.
  EXPECT_EQ(catalog.files[0].category, nullptr);
  EXPECT_EQ(catalog.files[1].comment, nullptr);
  EXPECT_TRUE(catalog.files[5].is_member());
  EXPECT_EQ(catalog.files[5].volume_number(), 1);
  EXPECT_EQ(catalog.files[5].subdir, 4);
  EXPECT_FALSE(catalog.modified);
  EXPECT_FALSE(catalog.name_given);
  EXPECT_GE(find_row("Loading from C:\\CAT.DIR..."), 0);
  EXPECT_GE(find_row("Ready"), 0);
}

// LETTER and MAIN have categories in the sample, so null in all six records shows that the version
// line alone turns the field off. Comments stay.
TEST_F(LoadTest, ReleaseOneCatalogHasNoCategories) {
  CatalogBuilder b = sample();
  b.version = "1.10";
  b.write(host("OLD.DIR"));
  EXPECT_EQ(load("OLD.DIR"), 0);
  ASSERT_EQ(catalog.nf, 6);
  EXPECT_STREQ(catalog.files[2].comment, "entry point");
  for (int i = 0; i < catalog.nf; ++i) EXPECT_EQ(catalog.files[i].category, nullptr) << i;
}

TEST_F(LoadTest, NineCharacterMagicLineTakesOnlyEightCharacters) {
  // The ninth character is dropped and the LF after it is read as the
  // (empty) version line.
  CatalogBuilder b = sample();
  b.magic = "VOLARIUMX";
  std::string bytes = b.bytes();
  // The magic takes bytes 0 to 8 and its LF is byte 9, so the version line starts at 10. With it
  // gone, the counts directly follow the LF that now ends an empty version.
  bytes.erase(10, 5);  // drop "5.03\n"
  std::ofstream(host("NINE.DIR"), std::ios::binary) << bytes;
  EXPECT_EQ(load("NINE.DIR"), 0);
  EXPECT_EQ(catalog.nf, 6);
}

// The state a refused file leaves behind: no disks or files, but still one subdirectory, the root.
// The ASSERT guards the two lookups after it and returns from this helper only, so the calling
// test goes on.
void expect_empty_catalog() {
  EXPECT_EQ(catalog.nv, 0);
  EXPECT_EQ(catalog.nf, 0);
  ASSERT_EQ(catalog.ns, 1);
  EXPECT_STREQ(catalog.subdir_names[0], "Root");
  EXPECT_EQ(catalog.subdir_owner[0], 0);
}

TEST_F(LoadTest, FileCutInsideRecordFourNamesRecordsThreeAndFour) {
  CatalogBuilder b = sample();
  // Six bytes of the name field are left, so SOURCES shows as "SOURCE" with no extension and no
  // disk. The message counts from 0: disk 1 and subdirectory 2 were the last ones, file 4 is the
  // one that failed. Each of the two messages takes a key.
  b.write(host("CUT.DIR"), b.file_offset(4) + 6);
  keys().push_text("  ");
  EXPECT_EQ(load("CUT.DIR"), 1);
  EXPECT_GE(find_row("Error reading database, nv, ns, nf = 1, 2, 4."), 0);
  EXPECT_GE(find_row("Last good, first bad: FILE3.TXT on DISK2       and SOURCE. on "), 0);
  expect_empty_catalog();
  EXPECT_EQ(keys().exhausted(), 0);
}

TEST_F(LoadTest, FileCutInsideHeaderShowsNoRecordLine) {
  // Twelve bytes are the magic line (9 with its LF) and "5.0", so the version line has no end. No
  // section was begun, hence -1 three times, and with no record line one key is enough.
  sample().write(host("CUT.DIR"), 12);
  keys().push_text(" ");
  load("CUT.DIR");
  EXPECT_GE(find_row("Error reading database, nv, ns, nf = -1, -1, -1."), 0);
  EXPECT_LT(find_row("Last good"), 0);
  expect_empty_catalog();
}

TEST_F(LoadTest, FailureInFirstRecordShowsNoGoodRecord) {
  CatalogBuilder b = sample();
  // Ten bytes cover the 9-byte name field and the first letter of the extension, which gives
  // "README.T". No record precedes it, so the good one prints with empty fields.
  b.write(host("CUT.DIR"), b.file_offset(0) + 10);
  keys().push_text("  ");
  load("CUT.DIR");
  EXPECT_GE(find_row("Error reading database, nv, ns, nf = 1, 2, 0."), 0);
  EXPECT_GE(find_row("Last good, first bad: . on  and README.T on "), 0);
}

TEST_F(LoadTest, WrongMagicIsRefused) {
  CatalogBuilder b = sample();
  b.magic = "VOLARIUS";
  b.write(host("BAD.DIR"));
  keys().push_text(" ");
  load("BAD.DIR");
  EXPECT_GE(find_row("C:\\BAD.DIR is not a VOLARIUM database!"), 0);
  expect_empty_catalog();
}

// Unlike a file that is refused after opening, a missing one leaves the loaded records alone. The
// catalog's name has already changed, though, so name and records no longer belong together.
TEST_F(LoadTest, MissingFileKeepsTheCatalogInMemory) {
  sample().write(host("CAT.DIR"));
  load("CAT.DIR");
  keys().push_text(" ");
  EXPECT_EQ(load("NONE.DIR"), 1);
  EXPECT_GE(find_row("File C:\\NONE.DIR not found, any in-memory"), 0);
  EXPECT_EQ(catalog.nf, 6);
  EXPECT_STREQ(catalog.name, "C:\\NONE.DIR");
}

TEST_F(LoadTest, PromptsForTheNameUnlessGiven) {
  sample().write(host("CAT.DIR"));
  keys().push_text("C:\\CAT.DIR\r");
  std::uint16_t how = 0;
  EXPECT_EQ(getvlr(how), 0);
  EXPECT_GE(find_row("Enter/edit input database file name or ESC to abort:"), 0);
  EXPECT_EQ(catalog.nf, 6);

  // ESC at the prompt returns 1, as a failed load does, and the catalog loaded before stays.
  keys().push(27);
  EXPECT_EQ(getvlr(how), 1);
  EXPECT_EQ(catalog.nf, 6);
}

// The mismatch is only a warning: the load returns 0 and keeps all files. The disk named is the
// file's own, DISK2, not DISK1, which owns the subdirectory.
TEST_F(LoadTest, OwnerMismatchLoadsAndNamesTheDisk) {
  CatalogBuilder b = sample();
  b.files[3].subdir = 1;  // \DOCS belongs to disk 0, FILE3 is on disk 1
  b.files[3].volume = 1;
  b.write(host("INC.DIR"));
  keys().push_text(" ");
  EXPECT_EQ(load("INC.DIR"), 0);
  EXPECT_EQ(catalog.nf, 6);
  EXPECT_GE(find_row("Inconsistent subdirectory info found starting at disk DISK2"), 0);
  EXPECT_GE(find_row("Contact KORVEL for help with data recovery"), 0);
  EXPECT_GE(find_row("Hit any key to return to menu..."), 0);
}

// A subdirectory word past ns is loaded as stored and reported as an
// inconsistency; its name is looked up as empty. A word that is negative
// as a signed number is not checked at all.
TEST_F(LoadTest, SubdirectoryWordsPastNsLoadWithTheInconsistencyMessage) {
  CatalogBuilder b = sample();
  // Valid numbers are 0 to 2 here, so 3 is the first past the end. README comes earlier and is on
  // DISK1, so the message naming DISK2 shows that its word 0x8001 was passed over.
  b.files[2].subdir = 3;       // MAIN.C on DISK2
  b.files[0].subdir = 0x8001;  // README.TXT on DISK1
  b.write(host("PAST.DIR"));
  keys().push_text(" ");
  EXPECT_EQ(load("PAST.DIR"), 0);
  EXPECT_EQ(catalog.nf, 6);
  EXPECT_GE(find_row("Inconsistent subdirectory info found starting at disk DISK2"), 0);
  EXPECT_EQ(catalog.files[2].subdir, 3);
  EXPECT_EQ(catalog.files[0].subdir, 0x8001);
  EXPECT_STREQ(subdir_name_of(catalog.files[2]), "");
  EXPECT_STREQ(subdir_name_of(catalog.files[0]), "");
  // The lookup goes through the archive: file 5 points to file 4, whose subdirectory is 2.
  EXPECT_STREQ(subdir_name_of(catalog.files[5]), "\\SRC");  // the member's archive's
}

TEST_F(LoadTest, RootFilesAndArchiveMembersAreNotChecked) {
  CatalogBuilder b = sample();
  b.files.push_back(archive_member("X", "C", 0, 4));  // member on another disk than its archive
  b.write(host("OK.DIR"));
  EXPECT_EQ(load("OK.DIR"), 0);
  EXPECT_EQ(catalog.nf, 7);
  EXPECT_LT(find_row("Inconsistent"), 0);
}

// Numbers that point outside the arrays: the file is refused at the
// record that holds them.
struct Damage {
  const char* what;
  void (*apply)(CatalogBuilder&);
  // The part of the message after its fixed beginning, which tells where loading stopped.
  const char* failure;
};

// A section not yet reached shows -1. A bad disk or file shows its own index, but a bad owner in
// subdirectory 2 shows 1, the last good one. With six files, archive 6 is the first number past
// the end, and archive 5 makes the member its own archive.
const Damage kDamages[] = {
    {"volume number past nv", [](CatalogBuilder& b) { b.files[2].volume = 2; }, "nv, ns, nf = 1, 2, 2."},
    {"archive past nf", [](CatalogBuilder& b) { b.files[5].subdir = 6; }, "nv, ns, nf = 1, 2, 5."},
    {"archive is a member", [](CatalogBuilder& b) { b.files[5].subdir = 5; }, "nv, ns, nf = 1, 2, 5."},
    {"owner past nv", [](CatalogBuilder& b) { b.subdirs[2].owner = 7; }, "nv, ns, nf = 1, 1, -1."},
    {"comment of 255 characters", [](CatalogBuilder& b) { b.files[1].comment = std::string(255, 'c'); },
     "nv, ns, nf = 1, 2, 1."},
    {"0xFF flag byte",
     [](CatalogBuilder& b) {
       // Other nonblank flags announce a comment, but 0xFF is refused even with a proper text
       // after it.
       b.files[1].comment_flag = '\xFF';
       b.files[1].comment = "x";
     },
     "nv, ns, nf = 1, 2, 1."},
    {"volume name with LF", [](CatalogBuilder& b) { b.volumes[1].name = "DISK\n2"; }, "nv, ns, nf = 1, -1, -1."},
    {"count 0xFFFF", [](CatalogBuilder& b) { b.ns = 0xFFFF; }, "nv, ns, nf = -1, -1, -1."},
};

TEST_F(LoadTest, DamagedNumbersAreRefused) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.what);
    // Each row starts afresh, so a message or key left by the row before cannot satisfy its
    // checks. The drive and the arrays are then set up again, with limits well above the sample's
    // counts.
    reset_all();
    pc().dos.map_drive(2, host(""));
    size_arrays(3000, 600, 300);
    CatalogBuilder b = sample();
    d.apply(b);
    b.write(host("DMG.DIR"));
    keys().push_text("  ");
    EXPECT_EQ(load("DMG.DIR"), 1);
    // The count 0xFFFF is also above the limits, but it is reported as a read error, not as a
    // database that is too large.
    EXPECT_GE(find_row(std::string("Error reading database, ") + d.failure), 0);
    expect_empty_catalog();
  }
}

TEST_F(LoadTest, CommentOf254CharactersIsKept) {
  CatalogBuilder b = sample();
  // The longest text accepted; the damage table has 255 characters refused. The category checked
  // below shows that reading went on at the right byte after it.
  b.files[1].comment = std::string(254, 'w');
  b.files[1].comment_flag = 'X';  // any byte but a blank means present
  b.write(host("LONG.DIR"));
  EXPECT_EQ(load("LONG.DIR"), 0);
  EXPECT_EQ(std::string(catalog.files[1].comment), std::string(254, 'w'));
  EXPECT_STREQ(catalog.files[1].category, "mail");
}

TEST_F(LoadTest, ManyLongCommentsLoadAndAReloadReplacesThem) {
  CatalogBuilder b = sample();
  // The leading number makes each comment different, so a mixed-up pointer shows. The longest has
  // 3 + 250 = 253 characters, within the 254 allowed.
  const auto comment_of = [](int i) { return std::to_string(i) + std::string(250, static_cast<char>('a' + i % 26)); };
  for (int i = 0; i < 1000; ++i) {
    TestFile f = test_file("F" + std::to_string(i), "TXT", 0, 1);
    f.comment = comment_of(i);
    f.category = "c" + std::to_string(i);
    b.files.push_back(f);
  }
  b.write(host("BIG.DIR"));
  ASSERT_EQ(load("BIG.DIR"), 0);
  ASSERT_EQ(catalog.nf, 1006);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_STREQ(catalog.files[6 + i].comment, comment_of(i).c_str()) << i;
    ASSERT_STREQ(catalog.files[6 + i].category, ("c" + std::to_string(i)).c_str()) << i;
  }

  // A much smaller catalog over the large one: counts and texts must come from the new file, with
  // nothing left of the 1006 records.
  sample().write(host("CAT.DIR"));
  ASSERT_EQ(load("CAT.DIR"), 0);
  ASSERT_EQ(catalog.nf, 6);
  EXPECT_STREQ(catalog.subdir_names[2], "\\SRC");
  EXPECT_STREQ(catalog.files[2].comment, "entry point");
  EXPECT_STREQ(catalog.files[2].category, "code");
}

TEST_F(LoadTest, EmptyingAfterALoadFreesAndAnnounces) {
  sample().write(host("CAT.DIR"));
  load("CAT.DIR");
  empty_catalog();
  // The sum includes ns, so here even the root entry is gone, unlike after a refused load.
  EXPECT_EQ(catalog.nv + catalog.ns + catalog.nf, 0);
  EXPECT_GE(find_row("Freeing previously used space..."), 0);
}

}  // namespace
}  // namespace vlr::testing
