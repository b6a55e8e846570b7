// VLRIMPORT's passes on a catalog loaded from a fixture: the lookup over
// the name order with the replace and category rules, the counts, and the
// whole dialogue with the save at its end.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "base/settings.h"
#include "catalog/catalog.h"
#include "platform/machine.h"
#include "support/catalog_fixture.h"
#include "support/catalog_writer.h"
#include "vlrimport/import.h"
#include "vlrimport/name_index.h"

namespace vlr::testing {
namespace {

using namespace vlr::import;

// Three disks; README.DOC on each of them (on the third inside PKG.ZIP),
// LONGFILE with and without extension, REPORT.TXT twice (once with a
// comment and category), ".ID" entries of disks 1 and 2.
enum File : int {
  kId1,
  kReadme1,
  kReadme2,
  kPkg,
  kReadmeMember,
  kReadmeTxt,
  kLongfile,
  kLongfileTxt,
  kReportOld,
  kReportNew,
  kId2,
  kFileCount
};

CatalogBuilder sample() {
  CatalogBuilder b;
  b.volumes = {{"DISK1"}, {"DISK2"}, {"DISK3"}};
  b.subdirs.push_back({1, "\\DOCS"});
  b.files = {test_file("", "ID", 0, 0),
             test_file("README", "DOC", 0, 0),
             test_file("README", "DOC", 1, 1),
             test_file("PKG", "ZIP", 2, 0),
             archive_member("README", "DOC", 2, 3),
             test_file("README", "TXT", 0, 0),
             test_file("LONGFILE", "", 0, 0),
             test_file("LONGFILE", "TXT", 0, 0),
             test_file("REPORT", "TXT", 1, 0),
             test_file("REPORT", "TXT", 2, 0),
             test_file("", "ID", 1, 0)};
  b.files[kReportOld].comment = "old comment";
  b.files[kReportOld].category = "old category";
  return b;
}

class ImportTest : public CatalogTest {
 protected:
  void SetUp() override {
    CatalogTest::SetUp();
    sample().write(host("CAT.DIR"));
    ASSERT_EQ(load("CAT.DIR"), 0);
    ASSERT_EQ(catalog.nf, kFileCount);
    std::strcpy(catalog.name, "C:\\CAT.DIR");
    settings.flag(kFlagCreateBak) = 1;
  }
  void write_comments(const std::string& text) { std::ofstream(host("NOTES.TXT"), std::ios::binary) << text; }

  // One pass over NOTES.TXT with these settings, straight to the lines.
  PassCounts import(const std::string& text, const LineFormat& format, bool replace = false,
                    const char* category = nullptr) {
    write_comments(text);
    if (!built_) index_.build();
    built_ = true;
    platform::StreamPtr file = pc().dos.open("C:\\NOTES.TXT", platform::OpenMode::read_text);
    PassCounts counts;
    EXPECT_TRUE(file);
    if (!file) return counts;
    PassSettings pass;
    pass.format = format;
    pass.replace = replace;
    pass.category = category ? catalog.strings.copy(category) : nullptr;
    EXPECT_TRUE(import_lines(*file, pass, index_, counts));
    return counts;
  }
  static const char* comment(int file) { return catalog.files[file].comment; }
  static const char* category(int file) { return catalog.files[file].category; }

  NameIndex index_;
  bool built_ = false;
};

const LineFormat kFnExt{true, 0, 9, 13};     // columns 1 and 14
const LineFormat kColumns{false, 0, 9, 13};  // columns 1, 10 and 14

void expect_counts(const PassCounts& c, unsigned lines, unsigned with_comment, unsigned matched, unsigned changed) {
  EXPECT_EQ(c.input_lines, lines);
  EXPECT_EQ(c.with_comment, with_comment);
  EXPECT_EQ(c.matched, matched);
  EXPECT_EQ(c.changed, changed);
}

TEST_F(ImportTest, OneLineChangesEveryRecordOfThatNameOnAnyDisk) {
  expect_counts(import("readme.doc   Installation notes\n", kFnExt), 1, 1, 1, 3);
  for (int f : {kReadme1, kReadme2, kReadmeMember}) EXPECT_STREQ(comment(f), "Installation notes") << f;
  for (int f : {kReadmeTxt, kPkg, kId1}) EXPECT_EQ(comment(f), nullptr) << f;
  EXPECT_TRUE(catalog.modified);
}

TEST_F(ImportTest, LongNameInFnExtMatchesOnlyTheNameWithoutExtension) {
  expect_counts(import("LONGFILENAME.TXT      cut name\n", LineFormat{true, 0, 9, 22}), 1, 1, 1, 1);
  EXPECT_STREQ(comment(kLongfile), "cut name");
  EXPECT_EQ(comment(kLongfileTxt), nullptr);
}

TEST_F(ImportTest, ColumnFormatAndLinesThatAreNotCounted) {
  const PassCounts c = import(
      "REPORT   TXT Quarterly figures\n"
      "README   DOC\n"                // shorter than the comment column
      "README   DOC          \n"      // blank comment area
      "NOSUCH   TXT no record\n"      // no match
      "REPORT   TXT second comment",  // last line without LF
      kColumns, true);
  expect_counts(c, 5, 3, 2, 4);
  EXPECT_STREQ(comment(kReportOld), "second comment");
  EXPECT_STREQ(comment(kReportNew), "second comment");
  EXPECT_EQ(comment(kReadme1), nullptr);
}

TEST_F(ImportTest, ReplaceNoKeepsCommentAndCategoryOfRecordsThatHaveOne) {
  expect_counts(import("report.txt   new comment\n", kFnExt, false, "reports"), 1, 1, 1, 1);
  EXPECT_STREQ(comment(kReportOld), "old comment");
  EXPECT_STREQ(category(kReportOld), "old category");
  EXPECT_STREQ(comment(kReportNew), "new comment");
  EXPECT_STREQ(category(kReportNew), "reports");
}

TEST_F(ImportTest, ReplaceYesReplacesCommentsAndEveryMatchedCategory) {
  expect_counts(import("report.txt   new comment\n", kFnExt, true, "reports"), 1, 1, 1, 2);
  for (int f : {kReportOld, kReportNew}) {
    EXPECT_STREQ(comment(f), "new comment") << f;
    EXPECT_STREQ(category(f), "reports") << f;
  }
  // Without a common category the categories stay.
  import("report.txt   third\n", kFnExt, true);
  EXPECT_STREQ(category(kReportOld), "reports");
}

TEST_F(ImportTest, BlankNameFieldMatchesTheIdEntries) {
  expect_counts(import("         ID  disk comment\n         DOC no name\n", kColumns), 2, 2, 1, 2);
  EXPECT_STREQ(comment(kId1), "disk comment");
  EXPECT_STREQ(comment(kId2), "disk comment");
  EXPECT_EQ(comment(kReadme1), nullptr);
}

TEST_F(ImportTest, SortedOrderGroupsNamesByFirstCharacter) {
  index_.build();
  // The ".ID" entries (empty names) come first, then LONGFILE, PKG, README
  // and REPORT.
  EXPECT_EQ(index_.start(0), 0);
  EXPECT_EQ(index_.end(0), 2);
  EXPECT_EQ(index_.start('L'), 2);
  EXPECT_EQ(index_.end('L'), 4);
  EXPECT_EQ(index_.start('R'), 5);
  EXPECT_EQ(index_.end('R'), kFileCount);
  EXPECT_EQ(index_.start('Z'), 1);
  EXPECT_EQ(index_.end('Z'), 0);
  for (std::uint16_t p = index_.start('R'); p < index_.end('R'); ++p)
    EXPECT_EQ(catalog.files[catalog.selection[p]].name[0], 'R');
}

// The whole dialogue, typed.
class ImportDialogue : public ImportTest {
 protected:
  // Answers for a pass with fn.ext, columns 1 and 14, replace No, no category.
  static constexpr const char* kPlainPass = "\ry\r\rn\r";
  int run(const char* given_name = nullptr) {
    const int status = run_import(given_name);
    EXPECT_EQ(keys().exhausted(), 0) << "the dialogue wanted more keys";
    EXPECT_EQ(keys().pending(), 0u) << "keys left over";
    return status;
  }
};

TEST_F(ImportDialogue, PassThenSaveWithTheCounts) {
  write_comments("readme.doc   Installation notes\n");
  keys().push_text(kPlainPass);
  keys().push_text("n\r");  // no other pass; the save takes the name as it is
  EXPECT_EQ(run("C:\\NOTES.TXT"), 0);
  EXPECT_GE(find_row("Beginning lines of comment file (and ruler):"), 0);
  EXPECT_GE(find_row("readme.doc   Installation notes"), 0);
  EXPECT_GE(find_row("....+....1....+....2"), 0);
  EXPECT_GE(find_row("1 input lines"), 0);
  EXPECT_GE(find_row("1 appeared to have a filename and comment"), 0);
  EXPECT_GE(find_row("1 different comments added to 3 database entries"), 0);
  EXPECT_GE(find_row("Old file renamed C:\\CAT.BAK"), 0);

  // The saved catalog holds the comments on the right records.
  CatalogBuilder expected = sample();
  for (int f : {kReadme1, kReadme2, kReadmeMember}) expected.files[f].comment = "Installation notes";
  EXPECT_EQ(read_host_file(host("CAT.DIR")), expected.bytes());
  EXPECT_EQ(read_host_file(host("CAT.BAK")), sample().bytes());
}

TEST_F(ImportDialogue, EscAtTheSecondFilePromptEndsWithoutSaving) {
  write_comments("readme.doc   Installation notes\n");
  keys().push_text(kPlainPass);
  keys().push_text("y");  // another pass
  keys().push_code(27);
  EXPECT_EQ(run("C:\\NOTES.TXT"), 1);
  EXPECT_GE(find_row("Enter/edit name of file containing comments:"), 0);
  EXPECT_LT(find_row("output database"), 0);
  EXPECT_EQ(read_host_file(host("CAT.DIR")), sample().bytes());
}

TEST_F(ImportDialogue, UnopenableFileIsAskedForAgain) {
  write_comments("readme.doc   Installation notes\n");
  keys().push_text(" ");            // after "Can't open"
  keys().push_text("notes.txt\r");  // the name typed
  keys().push_text(kPlainPass);
  keys().push_text("n");
  keys().push_code(27);  // the save's name prompt
  EXPECT_EQ(run("C:\\MISSING.TXT"), 1);
  EXPECT_GE(find_row("Can't open C:\\MISSING.TXT"), 0);
  EXPECT_GE(find_row("NOTES.TXT"), 0);
  EXPECT_STREQ(comment(kReadme1), "Installation notes");
  EXPECT_EQ(read_host_file(host("CAT.DIR")), sample().bytes());
}

TEST_F(ImportDialogue, ColumnBelowOneKeepsTheDefaultAndEscAtAColumnEndsTheFirstPass) {
  write_comments("xx readme.doc   Installation notes\n");
  // Columns: name 0 (refused: 1), extension asked, comment 17 -- the name
  // column stays 1, so nothing matches.
  keys().push_text("\rn0\r\r17\ry\r");
  keys().push_text("n\r");
  EXPECT_EQ(run("C:\\NOTES.TXT"), 0);
  EXPECT_GE(find_row("Enter starting column for extension: 10"), 0);
  EXPECT_GE(find_row("0 different comments added to 0 database entries"), 0);

  keys().push_text("\ry");
  keys().push_code(27);  // at the filename column
  EXPECT_EQ(run("C:\\NOTES.TXT"), 1);
}

}  // namespace
}  // namespace vlr::testing
