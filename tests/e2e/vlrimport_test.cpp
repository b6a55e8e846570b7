// VLRIMPORT as a user runs it: a comment file imported into a fixture
// catalog with every question answered, the catalog saved with its .BAK and
// the comments and categories found on the right records; Esc at the
// second pass's file prompt ends without saving.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/catalog_writer.h"
#include "support/config_writer.h"
#include "support/pty_runner.h"
#include "support/scratch_dir.h"

namespace vlr::testing {
namespace {

const std::string kImport = std::string(VLR_BIN_DIR) + "/vlrimport";
constexpr int kCreateBak = 15;

// Two disks; README.DOC on both, MAIN.C with a comment of its own, the
// first disk's ".ID" entry.
CatalogBuilder sample() {
  CatalogBuilder b;
  b.volumes = {{"WORK1"}, {"WORK2"}};
  b.subdirs.push_back({1, "\\SRC"});
  TestFile main = test_file("MAIN", "C", 1, 1);
  main.comment = "kept";
  b.files = {test_file("", "ID", 0, 0), test_file("README", "DOC", 0, 0), test_file("README", "DOC", 1, 1), main,
             test_file("NOTES", "TXT", 1, 0)};
  return b;
}

class Import : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::unique_ptr<PtyRunner> program;

  void SetUp() override {
    ConfigFile config;
    config.flags[kCreateBak] = 'Y';
    config.write(dir.path("VOLARIUM.CNF"));
    sample().write(dir.path("VOLARIUM.DIR"));
    dir.write("NOTES.TXT",
              "readme.doc\tRead this first\n"
              "main.c        The entry point\n"
              "notes.txt     Notes\r\n");
    dir.write("DISK.TXT", "         ID  The first work disk");
    program = std::make_unique<PtyRunner>(
        kImport, PtyOptions{{"*", "*"}, {{"VLRNOPAUSE", "1"}, {"VLRESCDELAY", "5"}, {"VLRDRIVES", ""}}, dir.path()});
  }
  // Types `keys` once `prompt` is on the screen.
  void answer(const char* prompt, const std::string& keys) {
    ASSERT_TRUE(program->wait_for_text(prompt));
    program->type(keys);
  }
  // A pass: name typed, strip Yes, the format, replace and category.
  void pass(const std::string& file, bool fn_ext, const std::string& category) {
    answer("Enter/edit name of file containing comments:", file + "\r");
    answer("Strip high-bits from file? (Y/N): ", "\r");
    answer("Is input format fn.ext (Y/N): ", fn_ext ? "y" : "n");
    answer("Enter starting column for filename: 1", "\r");
    if (!fn_ext) answer("Enter starting column for extension: 10", "\r");
    answer("Enter starting column for comments: 14", "\r");
    answer("Do you want to replace previously existing comments in database? (Y/N): ", "n");
    answer("Enter common category for all files or return: ", category + "\r");
  }
};

TEST_F(Import, TwoPassesThenTheSaveKeepsTheOldCatalogAsBak) {
  pass("NOTES.TXT", true, "docs");
  ASSERT_TRUE(program->wait_for_text("2 different comments added to 3 database entries"));
  EXPECT_GE(program->find_row("3 input lines"), 0);
  EXPECT_GE(program->find_row("3 appeared to have a filename and comment"), 0);
  answer("Do you want to make another pass? (Y/N): ", "y");
  pass("DISK.TXT", false, "");
  ASSERT_TRUE(program->wait_for_text("1 different comments added to 1 database entries"));
  answer("Do you want to make another pass? (Y/N): ", "\r");
  answer("Enter/edit output database file name or ESC to abort:", "\r");
  int status = -1;
  ASSERT_TRUE(program->wait_for_exit(&status));
  EXPECT_EQ(status, 0);

  CatalogBuilder expected = sample();
  for (int f : {1, 2, 4}) expected.files[f].category = "docs";
  expected.files[1].comment = expected.files[2].comment = "Read this first";
  expected.files[4].comment = "Notes";
  expected.files[0].comment = "The first work disk";
  EXPECT_EQ(dir.read("VOLARIUM.DIR"), expected.bytes());
  EXPECT_EQ(dir.read("VOLARIUM.BAK"), sample().bytes());
}

TEST_F(Import, EscAtTheSecondFilePromptEndsWithoutSaving) {
  pass("NOTES.TXT", true, "");
  answer("Do you want to make another pass? (Y/N): ", "y");
  ASSERT_TRUE(program->wait_for_text("Enter/edit name of file containing comments:"));
  program->esc();
  int status = -1;
  ASSERT_TRUE(program->wait_for_exit(&status));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(dir.read("VOLARIUM.DIR"), sample().bytes());
  EXPECT_EQ(dir.listing(), "DISK.TXT NOTES.TXT VOLARIUM.CNF VOLARIUM.DIR");
}

}  // namespace
}  // namespace vlr::testing
