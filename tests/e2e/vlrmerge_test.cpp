// VLRMERGE as a user runs it: the sample catalog and a second one merged
// with every name and both categories on the command line, then loaded by
// LISTMAKR; the banner with its maker line, a category holding a line feed,
// and the line saying what was saved once the terminal is handed back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/catalog_reader.h"
#include "support/catalog_writer.h"
#include "support/e2e_checks.h"
#include "support/pty_runner.h"
#include "support/scratch_dir.h"

namespace vlr::testing {
namespace {

const std::string kMerge = std::string(VLR_BIN_DIR) + "/vlrmerge";
const std::string kListmakr = std::string(VLR_BIN_DIR) + "/listmakr";
const std::string kMakeSamples = std::string(VLR_BIN_DIR) + "/samples/make_samples";

TEST(Vlrmerge, AllNamesOnTheCommandLine) {
  ScratchDir dir;
  ASSERT_EQ(std::system((kMakeSamples + " " + dir.path() + " >/dev/null").c_str()), 0);
  CatalogBuilder more;
  more.volumes = {{"EXTRA 1"}, {"EXTRA 2"}};
  more.subdirs = {{0, "Root"}, {1, "\\GAMES"}};
  more.files = {test_file("README", "TXT", 0, 0), test_file("PACMAN", "ZIP", 1, 1), archive_member("PAC", "EXE", 1, 1)};
  more.write(dir.path("MORE.DIR"));

  PtyRunner p(kMerge, PtyOptions{{"*", "VOLARIUM", "MORE", "BOTH", "-", "NEW"},
                                 {{"VLRNOPAUSE", "1"}, {"VLRDRIVES", ""}, {"VLRESCDELAY", "5"}},
                                 dir.path()});
  ASSERT_TRUE(ends_done(p));

  const auto samples = read_catalog(dir.path("VOLARIUM.DIR"));
  const auto both = read_catalog(dir.path("BOTH.DIR"));
  ASSERT_TRUE(samples && both);
  ASSERT_EQ(both->files.size(), samples->files.size() + 3);
  EXPECT_EQ(both->files.back().category, "NEW");
  EXPECT_EQ(both->subdirs.size(), samples->subdirs.size() + 1);
  EXPECT_TRUE(listmakr_loads(kListmakr, dir.path(), "BOTH", both->files.size()));
}

TEST(Vlrmerge, ALineFeedInACategoryStillGivesACatalogAndTheSaveIsTold) {
  ScratchDir dir;
  ASSERT_EQ(std::system((kMakeSamples + " " + dir.path() + " >/dev/null").c_str()), 0);
  CatalogBuilder more;
  more.volumes = {{"EXTRA"}};
  more.files = {test_file("README", "TXT", 0, 0)};
  more.write(dir.path("MORE.DIR"));
  // With VLRICNF set the banner stays for a second or two.
  PtyRunner p(kMerge, PtyOptions{{"*", "MORE", "VOLARIUM", "BOTH", "FIRST\nHALF", "-"},
                                 {{"VLRICNF", "VOLARIUM.CNF"}, {"VLRDRIVES", ""}, {"VLRESCDELAY", "5"}},
                                 dir.path()});
  ASSERT_TRUE(p.wait_for_text("VOLARIUM database merging utility version"));
  const int title = p.find_row("VOLARIUM database merging utility version");
  EXPECT_EQ(p.row_text(title + 1).find("Written by KORVEL"), 0u) << p.screen_dump();
  ASSERT_TRUE(ends_done(p));
  EXPECT_GE(p.find_row("BOTH.DIR saved"), 0) << p.screen_dump();
  EXPECT_FALSE(p.alt_screen());

  const auto both = read_catalog(dir.path("BOTH.DIR"));
  ASSERT_TRUE(both);
  EXPECT_EQ(both->files.front().category, "FIRST");
  EXPECT_TRUE(listmakr_loads(kListmakr, dir.path(), "BOTH", both->files.size()));
}

}  // namespace
}  // namespace vlr::testing
