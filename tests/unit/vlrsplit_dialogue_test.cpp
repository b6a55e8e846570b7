// VLRSPLIT from start to end on the virtual PC: the names asked with their
// defaults, outputs created before the list and put in place only after W
// (both on the disk before the first takes its name), abort and refusals
// leaving existing files untouched, errors with their messages and exit
// statuses.
#include "vlrsplit/dialogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/notices.h"
#include "support/host_call_hook.h"
#include "support/utility_fixture.h"

namespace vlr {
namespace {

using testing::CatalogBuilder;
using testing::test_file;

// Runs the whole split program on scripted keys and checks screens, exit status, notices and the
// files left behind. SetUp puts this catalog on the disk as the proposed input, and split() takes
// the command line and the keys. The keys are used up in order: input name, both output names with
// any overwrite question, then the volume list, so one key too many or too few shifts all that
// follow. BRAVO is stored before ALPHA so that list order and catalog order differ.
CatalogBuilder two_disks() {
  CatalogBuilder c;
  c.volumes = {{"BRAVO"}, {"ALPHA"}};
  c.subdirs = {{0, "Root"}, {1, "\\DOCS"}};
  c.files = {test_file("B", "TXT", 0, 0), test_file("A", "TXT", 1, 1)};
  return c;
}

class SplitRun : public testing::UtilityTest {
 protected:
  void SetUp() override {
    testing::UtilityTest::SetUp();
    put("VOLARIUM.DIR", two_disks());
  }
  int split(const std::vector<std::string>& args, const std::string& typed) { return run(split::run, args, typed); }
};

TEST_F(SplitRun, MarkAndWrite) {
  // The list is in name order: ALPHA first; Space marks it for the second
  // output.
  EXPECT_EQ(split({}, "\r\r\r W"), 0);
  EXPECT_TRUE(saw("Enter/edit input database file name or ESC to abort:"));
  EXPECT_TRUE(saw("2 disks, 2 subdirectories, 2 files"));
  EXPECT_TRUE(saw("Enter/edit name for output database number 1:"));
  EXPECT_TRUE(saw("C:\\1ST_HALF.DIR"));
  EXPECT_TRUE(saw("C:\\2ND_HALF.DIR"));
  EXPECT_EQ(last_screen().substr(0, 12), "\n** Done **\n");
  // Named as in the working directory, where the program was started.
  EXPECT_EQ(platform::take_notices(), "1ST_HALF.DIR and 2ND_HALF.DIR saved\n");
  const auto first = get("1ST_HALF.DIR"), second = get("2ND_HALF.DIR");
  ASSERT_TRUE(first && second);
  ASSERT_EQ(first->volumes.size(), 1u);
  EXPECT_EQ(first->volumes[0].name, "BRAVO");
  ASSERT_EQ(second->files.size(), 1u);
  EXPECT_EQ(second->files[0].name, "A");
  // ALPHA was volume 1 and is the only volume here, so it becomes 0. \DOCS stays subdirectory 1,
  // because each output has its own root entry at 0.
  EXPECT_EQ(second->files[0].volume, 0);
  EXPECT_EQ(second->files[0].subdir, 1);
}

TEST_F(SplitRun, BothOutputsAreOnTheDiskBeforeEitherTakesItsName) {
  // host_calls is shared by the whole program, so calls logged earlier have to go before the run.
  testing::host_calls.log.clear();
  testing::host_calls.logging = true;
  EXPECT_EQ(split({}, "\r\r\r W"), 0);
  testing::host_calls.logging = false;
  const std::vector<std::string>& log = testing::host_calls.log;
  // Either output may be renamed first; the test fixes only that nothing is renamed before both
  // are synced.
  const auto first_rename = std::find_if(log.begin(), log.end(), [](const std::string& call) {
    return call == "rename 1ST_HALF.DIR" || call == "rename 2ND_HALF.DIR";
  });
  ASSERT_NE(first_rename, log.end());
  // One sync for each output at the least; more would do no harm.
  EXPECT_GE(std::count(log.begin(), first_rename, "fsync"), 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "rename 1ST_HALF.DIR"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "rename 2ND_HALF.DIR"), 1);
  // Their directory is synced once, after the second has its name.
  ASSERT_LT(first_rename + 1, log.end());
  EXPECT_TRUE(first_rename[1] == "rename 1ST_HALF.DIR" || first_rename[1] == "rename 2ND_HALF.DIR") << first_rename[1];
  EXPECT_EQ(std::vector<std::string>(first_rename + 2, log.end()), std::vector<std::string>{"fsync"});
}

TEST_F(SplitRun, AnOutputThatCannotBeCreatedIsToldBeforeTheList) {
  // The mark and the W for the list stay unread.
  EXPECT_EQ(split({}, "\r\rC:\\NODIR\\TWO.DIR" + testing::kCtrlEndKey + "\r W"), 1);
  EXPECT_TRUE(saw("Can't open output file"));
  EXPECT_FALSE(saw("Writing..."));
  EXPECT_EQ(keys_left(), 2u);
  // The first output had been accepted by then, and it too must leave nothing behind.
  EXPECT_EQ(dir.listing(), "VOLARIUM.CNF VOLARIUM.DIR");
}

TEST_F(SplitRun, ParametersAreTheDefaultsOfTheQuestions) {
  // The third and fourth parameters are the output names, completed with drive and extension. The
  // three prompts still come, each answered by Return.
  EXPECT_EQ(split({"*", "*", "EAST", "WEST"}, "\r\r\rW"), 0);
  EXPECT_TRUE(saw("C:\\EAST.DIR"));
  EXPECT_TRUE(get("EAST.DIR"));
  // No Space was typed, so no volume is marked, and the second output is written all the same.
  EXPECT_TRUE(get("WEST.DIR"));
}

TEST_F(SplitRun, AbortAfterBothNamesLeavesTheFilesAsTheyWere) {
  dir.write("1ST_HALF.DIR", "old first");
  // Return for the input, Return and Y for the existing first output, Return for the second, two
  // marks in the list, then A.
  EXPECT_EQ(split({}, "\r\rY\r  A"), 1);
  EXPECT_TRUE(saw("File C:\\1ST_HALF.DIR already exists, OK to overwrite it (Y/N)?"));
  EXPECT_TRUE(saw("Aborting, no output files written"));
  EXPECT_EQ(platform::take_notices(), "");
  // The Y only permits the overwrite; the old file would be replaced after W, which never came.
  EXPECT_EQ(dir.read("1ST_HALF.DIR"), "old first");
  EXPECT_EQ(dir.listing(), "1ST_HALF.DIR VOLARIUM.CNF VOLARIUM.DIR");
}

TEST_F(SplitRun, NoToTheOverwriteQuestionOrEscAtANameEnds) {
  dir.write("2ND_HALF.DIR", "old second");
  // N ends the program here instead of asking for another name. The next run gives Esc at the
  // first output name.
  EXPECT_EQ(split({}, "\r\r\rN"), 1);
  EXPECT_EQ(split({}, "\r\x1b"), 1);
  EXPECT_EQ(dir.read("2ND_HALF.DIR"), "old second");
  EXPECT_EQ(dir.listing(), "2ND_HALF.DIR VOLARIUM.CNF VOLARIUM.DIR");
}

TEST_F(SplitRun, AnOutputNamedLikeTheInputOrTheOtherOutputIsRefused) {
  const std::string cut = testing::kCtrlEndKey;
  // The first typed name needs no cut: C:\VOLARIUM.DIR and the default C:\1ST_HALF.DIR are both 15
  // characters long. It is refused, as is C:\one.dir, which differs from the first output only in
  // case; each refusal asks the same question again.
  EXPECT_EQ(split({}, "\rC:\\VOLARIUM.DIR\r" + cut + "C:\\ONE.DIR\r" + cut + "C:\\one.dir\r" + cut + "C:\\TWO.DIR\rW"), 0);
  EXPECT_TRUE(saw("C:\\VOLARIUM.DIR is the input database, choose another name"));
  EXPECT_TRUE(saw("C:\\ONE.DIR is the first output database, choose another name"));
  EXPECT_EQ(testing::read_host_file(dir.path("VOLARIUM.DIR")), two_disks().bytes());
  EXPECT_EQ(dir.listing(), "ONE.DIR TWO.DIR VOLARIUM.CNF VOLARIUM.DIR");
}

TEST_F(SplitRun, InputsItCannotSplit) {
  dir.write("JUNK.DIR", "junk\n");
  CatalogBuilder old = two_disks();
  old.version = "1.00";
  put("OLD.DIR", old);
  struct Case {
    const char* input;
    const char* message;
  } cases[] = {{"C:\\NONE.DIR", "Can't open file"},
               {"C:\\JUNK.DIR", "Not a VOLARIUM database!"},
               {"C:\\OLD.DIR", "Bad version"}};
  for (const Case& k : cases) {
    // A single Return is enough, as the program ends before it asks for an output name.
    EXPECT_EQ(split({}, k.input + testing::kCtrlEndKey + "\r"), 1) << k.input;
    EXPECT_TRUE(saw(k.message)) << k.input;
  }
}

TEST_F(SplitRun, ADamagedFileRecordLeavesNoOutput) {
  CatalogBuilder bad = two_disks();
  // The catalog has subdirectories 0 and 1 only. The bad number is met during the copy, when both
  // outputs already exist under other names.
  bad.files[1].subdir = 2;
  put("VOLARIUM.DIR", bad);
  EXPECT_EQ(split({}, "\r\r\rW"), 1);
  EXPECT_TRUE(saw("Error reading input file"));
  EXPECT_EQ(dir.listing(), "VOLARIUM.CNF VOLARIUM.DIR");
}

}  // namespace
}  // namespace vlr
