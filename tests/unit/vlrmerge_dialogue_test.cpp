// VLRMERGE from start to end on the virtual PC: the six parameters and the
// questions for what they leave out, refusals and failures with their
// messages and exit statuses, the duplicate report.
#include "vlrmerge/dialogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/utility_fixture.h"

namespace vlr {
namespace {

using testing::CatalogBuilder;
using testing::test_file;

// Makes one disk for each name, with a single file in its root: "A1" gives FA1.TXT. The disk is
// pushed before its file, so size() - 1 is the number of the disk just added. One file to a disk
// lets the tests tell from the order of the output's files which input each came from.
CatalogBuilder disks(std::vector<std::string> names) {
  CatalogBuilder c;
  for (std::string& n : names) {
    c.volumes.push_back({n});
    c.files.push_back(test_file("F" + n, "TXT", static_cast<std::uint16_t>(c.volumes.size() - 1), 0));
  }
  return c;
}

// Runs the whole program against two small catalogs, ONE.DIR with two disks and TWO.DIR with one.
// The keys are handed over in advance, so a test has to supply exactly those its questions and
// messages will take.
class MergeRun : public testing::UtilityTest {
 protected:
  void SetUp() override {
    testing::UtilityTest::SetUp();
    put("ONE.DIR", disks({"A1", "A2"}));
    put("TWO.DIR", disks({"B1"}));
  }
  int merge(const std::vector<std::string>& args, const std::string& typed) { return run(merge::run, args, typed); }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir.path(name)); }
  // The categories of the output's files ("" for none).
  std::vector<std::string> categories(const std::string& name) {
    // A catalog that cannot be read gives an empty list, so the comparison in the test fails
    // without an access to a missing value.
    std::vector<std::string> out;
    if (auto c = get(name))
      for (const auto& f : c->files) out.push_back(f.category.value_or(""));
    return out;
  }
};

TEST_F(MergeRun, AllSixOnTheCommandLine) {
  // Names without a drive and extension are completed, BOTH to C:\BOTH.DIR. "-" stands for no
  // category, so the two files of ONE stay without and only the one from TWO gets NEW.
  EXPECT_EQ(merge({"*", "ONE", "TWO", "BOTH", "-", "NEW"}, ""), 0);
  EXPECT_EQ(categories("BOTH.DIR"), (std::vector<std::string>{"", "", "NEW"}));
  EXPECT_EQ(last_screen().substr(0, 11), "** Done **\n");
  EXPECT_EQ(keys_left(), 0u);
}

TEST_F(MergeRun, WhatTheCommandLineLeavesOutIsAsked) {
  // Names edited from the defaults C:\.DIR and C:\MERGED.DIR; the first
  // category answered, the second left empty.
  EXPECT_EQ(merge({}, "C:\\ONE.DIR\rC:\\TWO.DIR\r\rFIRST\r\r"), 0);
  // Each name and category is edited on the row of its question.
  EXPECT_TRUE(saw("Enter/edit name of first input database:C:\\ONE.DIR"));
  EXPECT_TRUE(saw("C:\\ONE.DIR: 2 disks, 1 subdirectories, 2 files"));
  EXPECT_TRUE(saw("Enter/edit name of second input database:C:\\TWO.DIR"));
  EXPECT_TRUE(saw("Enter/edit name for merged database:C:\\MERGED.DIR"));
  EXPECT_TRUE(saw("In any case, existing categories will not be overwritten"));
  EXPECT_TRUE(saw("Enter common category for files from first database:FIRST"));
  EXPECT_TRUE(saw("Enter common category for files from second database:"));
  EXPECT_EQ(categories("MERGED.DIR"), (std::vector<std::string>{"FIRST", "FIRST", ""}));
}

// A category parameter ends before its first control character, so that
// the merged catalog stays readable.
TEST_F(MergeRun, ControlCharactersEndACommonCategory) {
  // "\xFF" is a literal of its own because the E of END is a hex digit and would be read as part
  // of the escape. That byte ends the category as well, here before its first character.
  struct Case {
    const char* parameter;
    const char* category;
  } cases[] = {{"LINE\nFEED", "LINE"}, {"TAB\tBED", "TAB"}, {"RETURN\rX", "RETURN"}, {"\xFF" "END", ""},
               {"DEL\x7F", "DEL"}};
  for (const Case& k : cases) {
    // Both outputs go before each round: a file left from the last one would bring up the
    // overwrite question, and no keys are supplied to answer it.
    std::filesystem::remove(dir.path("BOTH.DIR"));
    std::filesystem::remove(dir.path("CLEAN.DIR"));
    EXPECT_EQ(merge({"*", "ONE", "TWO", "BOTH", "-", k.parameter}, ""), 0) << k.category;
    EXPECT_EQ(categories("BOTH.DIR"), (std::vector<std::string>{"", "", k.category})) << k.category;
    // Byte for byte the catalog that the clean category gives.
    EXPECT_EQ(merge({"*", "ONE", "TWO", "CLEAN", "-", *k.category ? k.category : "-"}, ""), 0);
    // For the case with an empty category the second run was given "-", so the two must mean the
    // same in the file.
    EXPECT_EQ(dir.read("BOTH.DIR"), dir.read("CLEAN.DIR")) << k.category;
  }
}

TEST_F(MergeRun, AnEmptyNameIsAskedAgain) {
  // Ctrl-End empties the proposed name.
  const std::string& cut = testing::kCtrlEndKey;
  // The first Enter sends an empty name and the space acknowledges the message. The proposed name
  // is then cut again and ONE.DIR typed. Of the last four Enters one ends TWO.DIR, one accepts
  // C:\MERGED.DIR and two leave the categories empty.
  EXPECT_EQ(merge({"*"}, cut + "\r " + cut + "C:\\ONE.DIR\rC:\\TWO.DIR\r\r\r\r"), 0);
  EXPECT_TRUE(saw("Need a file name! - hit any key"));
  EXPECT_TRUE(exists("MERGED.DIR"));
}

TEST_F(MergeRun, AMissingOrForeignInputEndsTheProgram) {
  dir.write("JUNK.DIR", "not a catalog\n");
  struct Case {
    const char* second;
    const char* message;
  } cases[] = {{"NONE", "Can't open file C:\\NONE.DIR - hit any key"},
               {"JUNK", "C:\\JUNK.DIR is not a VOLARIUM database! - hit any key"}};
  for (const Case& k : cases) {
    // The one key answers the message; the program then ends with status 1 and does not ask for
    // another name.
    EXPECT_EQ(merge({"*", "ONE", k.second, "OUT", "-", "-"}, " "), 1) << k.second;
    EXPECT_TRUE(saw(k.message)) << k.second;
    EXPECT_FALSE(exists("OUT.DIR")) << k.second;
  }
}

TEST_F(MergeRun, AnOutputNamedLikeAnInputIsRefused) {
  // "two" is refused although its case differs, because it is completed to C:\TWO.DIR before it is
  // compared. The program asks again, so the run still ends with 0.
  EXPECT_EQ(merge({"*", "ONE", "TWO", "two", "-", "-"}, " C:\\OUT\r"), 0);
  EXPECT_TRUE(saw("C:\\TWO.DIR is an input database, choose another output name"));
  // The input has to be byte for byte what SetUp wrote.
  EXPECT_EQ(testing::read_host_file(dir.path("TWO.DIR")), disks({"B1"}).bytes());
  EXPECT_TRUE(get("OUT.DIR"));
}

TEST_F(MergeRun, NoToTheOverwriteQuestionLeavesTheFile) {
  dir.write("OUT.DIR", "old");
  // Declining counts as a failed run, status 1, and not as a merge that is done.
  EXPECT_EQ(merge({"*", "ONE", "TWO", "OUT", "-", "-"}, "N"), 1);
  EXPECT_TRUE(saw("File C:\\OUT.DIR already exists, OK to overwrite it (Y/N)?"));
  EXPECT_EQ(dir.read("OUT.DIR"), "old");
  EXPECT_EQ(last_screen().find("** Done **"), std::string::npos);
}

TEST_F(MergeRun, DuplicateNamesAreReportedAndTheMergeGoesOn) {
  // A2 is on a disk of ONE and on two of TWO, yet it is reported once: the two spaces answer one
  // message for A1 and one for A2, and no key is left over or lacking.
  put("TWO.DIR", disks({"A2", "A1", "A2"}));
  EXPECT_EQ(merge({"*", "ONE", "TWO", "OUT", "-", "-"}, "  "), 0);
  EXPECT_TRUE(saw("Error: duplicate volume name A1"));
  EXPECT_TRUE(saw("Error: duplicate volume name A2"));
  EXPECT_EQ(keys_left(), 0u);
  ASSERT_TRUE(get("OUT.DIR"));
  // Reporting drops nothing: two disks and three disks give five.
  EXPECT_EQ(get("OUT.DIR")->volumes.size(), 5u);
}

TEST_F(MergeRun, TooManyDisksForOneCatalogAreRefusedBeforeAnythingIsWritten) {
  CatalogBuilder many;
  // 16384 disks and 16385 make 32769, one past the limit, while each input alone is well within
  // it. The disks have no files, so the limit on the other records plays no part.
  many.volumes.assign(16384, {"D"});
  put("ONE.DIR", many);
  many.volumes.push_back({"D"});
  put("TWO.DIR", many);
  EXPECT_EQ(merge({"*", "ONE", "TWO", "OUT", "-", "-"}, " "), 1);
  EXPECT_TRUE(saw("Too many records for one database (at most 32768 disks and 65534 of the others)"));
  EXPECT_FALSE(exists("OUT.DIR"));
}

TEST_F(MergeRun, ADamagedInputIsNamedAndLeavesNoOutput) {
  CatalogBuilder bad = disks({"B1"});
  // The catalog has disk 0 only, so a file on disk 3 makes it unreadable.
  bad.files[0].volume = 3;
  put("TWO.DIR", bad);
  EXPECT_EQ(merge({"*", "ONE", "TWO", "OUT", "-", "-"}, " "), 1);
  EXPECT_TRUE(saw("Error reading input file C:\\TWO.DIR"));
  // The full listing is compared, and not just the absence of OUT.DIR, so that a leftover under
  // some other name would show too.
  EXPECT_EQ(dir.listing(), "ONE.DIR TWO.DIR VOLARIUM.CNF");
}

}  // namespace
}  // namespace vlr
