// The file listing entry: the fixed part under the output fields, nameless
// ".ID" entries, archive members, and the trailing comment and category
// fields with their same-line, truncation, width and delimiter rules.
#include "listmakr/entry.h"

#include <string>

#include "base/settings.h"
#include "listmakr_fixture.h"

namespace vlr::listmakr {
namespace {

using testing::report_fixture;

class EntryTest : public testing::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    testing::CatalogBuilder b = report_fixture();
    testing::TestFile late = testing::test_file("LATE", "DAT", 0, 1);
    late.date = dos_date(9, 12, 31);
    late.time = dos_time(23, 59, 58);
    late.size = 1234567;
    b.files.push_back(late);  // file 11
    load_catalog_of(b);
    settings.word(kWordFileNameStyle) = 1;  // NAME.EXT
  }
  // The entry's text, its lines joined by "|".
  std::string entry(int file, int width = 80, long previous = -1, bool volume_column = false) {
    char out[600];
    std::size_t bytes = 0;
    lines = build_entry(static_cast<std::uint16_t>(file), previous, entry_base_width(), volume_column, width, out,
                        sizeof out, &bytes);
    std::string text(out, bytes - 1);
    for (char& c : text)
      if (c == '\n') c = '|';
    return text;
  }
  void fields(bool on) {
    for (FlagSetting f : {kFlagDuplicate, kFlagSize, kFlagDate, kFlagTime, kFlagSeconds, kFlagSubdirectory,
                          kFlagArchiveName, kFlagComment, kFlagCategory})
      settings.flag(f) = on ? 1 : 0;
  }
  int lines = 0;
};

TEST_F(EntryTest, BaseWidthFollowsTheFields) {
  fields(true);
  EXPECT_EQ(entry_base_width(), 41);
  settings.word(kWordDateStyle) = 3;
  EXPECT_EQ(entry_base_width(), 42);
  settings.flag(kFlagDate) = 0;  // time and seconds go with the date
  EXPECT_EQ(entry_base_width(), 21);
  fields(false);
  EXPECT_EQ(entry_base_width(), 12);
}

TEST_F(EntryTest, FixedFieldsOfANamedEntry) {
  fields(true);
  settings.flag(kFlagComment) = settings.flag(kFlagCategory) = 0;
  settings.word(kWordFileNameStyle) = 0;
  EXPECT_EQ(entry(11), "LATE     DAT  1234567  12/31/89  23:59:58 \\DOCS");
  settings.flag(kFlagSeconds) = 0;
  settings.word(kWordFileNameStyle) = 1;
  settings.word(kWordDateStyle) = 3;
  update_date_order();
  EXPECT_EQ(entry(11), "LATE.DAT      1234567  31-Dec-89  23:59 \\DOCS");
  settings.word(kWordDateStyle) = 1;
  update_date_order();
  EXPECT_EQ(entry(6, 80, -1, true), "COMMAND.COM     25000   1/ 1/91  10:30  DISK10      Root");
}

TEST_F(EntryTest, NameWithoutExtensionAndTheDuplicateFlag) {
  fields(false);
  settings.flag(kFlagDuplicate) = 1;
  settings.word(kWordFileNameStyle) = 1;
  testing::CatalogBuilder b = report_fixture();
  b.files.push_back(testing::test_file("NOTES", "", 0, 0));
  b.files.push_back(testing::test_file("NOTES", "", 0, 0));
  load_catalog_of(b);
  EXPECT_EQ(entry(11), "NOTES.       ");
  EXPECT_EQ(entry(12, 80, 11), "NOTES.      *");
  EXPECT_EQ(entry(8, 80, 0), "README.TXT  *");  // same name on another disk
  EXPECT_EQ(entry(8, 80, 2), "README.TXT   ");
}

TEST_F(EntryTest, NamelessEntries) {
  fields(false);
  settings.flag(kFlagComment) = 0;
  // W 41: the label and the disk name; W 20: the name alone.
  for (FlagSetting f : {kFlagDuplicate, kFlagSize, kFlagDate, kFlagTime, kFlagSeconds}) settings.flag(f) = 1;
  EXPECT_EQ(entry(7), "Volume label DISK2" + std::string(23, ' '));
  EXPECT_EQ(entry(7, 80, -1, true), "Volume label" + std::string(29, ' ') + "  DISK2      ");
  settings.flag(kFlagTime) = settings.flag(kFlagSeconds) = 0;
  settings.flag(kFlagDuplicate) = 0;
  EXPECT_EQ(entry_base_width(), 30);
  settings.flag(kFlagSize) = 0;
  settings.flag(kFlagDate) = 1;
  settings.flag(kFlagDuplicate) = 0;
  EXPECT_EQ(entry_base_width(), 22);
  EXPECT_EQ(entry(7), "DISK2" + std::string(17, ' '));
  // A subdirectory entry: the label when its name fits beside it.
  EXPECT_EQ(entry(10), "Subdirectory \\SRC" + std::string(5, ' '));
  settings.flag(kFlagDate) = 0;  // W 12: the name alone
  EXPECT_EQ(entry(10), "\\SRC" + std::string(8, ' '));
  settings.flag(kFlagSubdirectory) = 1;
  EXPECT_EQ(entry(10), "Subdirectory \\SRC");
}

TEST_F(EntryTest, ArchiveMembersShowTheirArchive) {
  fields(false);
  settings.flag(kFlagArchiveName) = 1;
  EXPECT_EQ(entry(4), "B.C           [PKG.ZIP]");
  settings.flag(kFlagSubdirectory) = 1;
  EXPECT_EQ(entry(4), "B.C          Root[PKG.ZIP]");
  EXPECT_EQ(entry(5, 14), "A.H          R");  // cut to the line width
}

TEST_F(EntryTest, TrailingFields) {
  fields(false);
  settings.flag(kFlagComment) = settings.flag(kFlagCategory) = 1;
  EXPECT_EQ(entry(2), "LETTER.DOC    MAIL  to Ann");
  EXPECT_EQ(lines, 1);
  settings.word(kWordCategoryDelimiter) = 1;
  EXPECT_EQ(entry(2), "LETTER.DOC    (MAIL)  to Ann");
  settings.flag(kFlagCommentsBefore) = 1;
  EXPECT_EQ(entry(2), "LETTER.DOC    (to Ann)  MAIL");
  settings.word(kWordCategoryDelimiter) = 3;
  settings.flag(kFlagCommentsBefore) = 0;
  // A fixed width: the first field takes it whole, even when empty.
  settings.word(kWordCommentWidth) = 8;
  EXPECT_EQ(entry(2), "LETTER.DOC    [MAIL]    to Ann");
  EXPECT_EQ(entry(0), "README.TXT" + std::string(14, ' ') + "read me");
  // No room: each field moves once to a line of its own, indented by 4.
  settings.word(kWordCommentWidth) = 0;
  EXPECT_EQ(entry(2, 22), "LETTER.DOC    [MAIL]|      to Ann");
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(entry(2, 18), "LETTER.DOC|      [MAIL]|      to Ann");
  EXPECT_EQ(lines, 3);
  // The new line setting: every field on a line of its own.
  settings.flag(kFlagNewLineStored) = 0;
  EXPECT_EQ(entry(2), "LETTER.DOC|      [MAIL]|      to Ann");
  EXPECT_EQ(entry(0), "README.TXT|      read me");
}

TEST_F(EntryTest, AnEmptyFieldOfVariableWidthNeverStartsALine) {
  fields(false);
  settings.flag(kFlagComment) = settings.flag(kFlagCategory) = 1;
  // README.TXT has no category, OLD.BAK no comment: where the two blanks of
  // the empty field do not fit, the field is left out.
  EXPECT_EQ(entry(0, 13), "README.TXT|      read me");
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(entry(1, 18), "OLD.BAK       junk");
  EXPECT_EQ(lines, 1);
  // A fixed width keeps its blanks, on a line of their own if need be.
  settings.word(kWordCommentWidth) = 8;
  EXPECT_EQ(entry(0, 13), "README.TXT||      read me");
  EXPECT_EQ(lines, 3);
}

TEST_F(EntryTest, TruncationCutsToTheLineWidth) {
  fields(false);
  settings.flag(kFlagComment) = 1;
  settings.flag(kFlagTruncate) = 1;
  EXPECT_EQ(entry(2, 16), "LETTER.DOC    to");
  EXPECT_EQ(lines, 1);
  settings.flag(kFlagTruncate) = 0;
  testing::CatalogBuilder b = report_fixture();
  b.files[2].comment = std::string(40, 'c');
  load_catalog_of(b);
  EXPECT_EQ(entry(2, 20), "LETTER.DOC|      " + std::string(14, 'c'));
  EXPECT_EQ(lines, 2);
}

TEST_F(EntryTest, NeverWritesPastItsBlock) {
  char out[8];
  std::size_t bytes = 0;
  build_entry(2, -1, entry_base_width(), true, 80, out, sizeof out, &bytes);
  EXPECT_EQ(bytes, sizeof out);
  EXPECT_EQ(out[7], '\0');
}

}  // namespace
}  // namespace vlr::listmakr
