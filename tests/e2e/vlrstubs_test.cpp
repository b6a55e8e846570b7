// VLRSTUBS as a user runs it: the banner, the sample catalog named on the
// command line, the proposed output accepted, "** Done **" and status 0,
// and LISTMAKR loading the result.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/catalog_reader.h"
#include "support/e2e_checks.h"
#include "support/env_var.h"
#include "support/pty_runner.h"
#include "support/scratch_dir.h"

namespace vlr::testing {
namespace {

const std::string kStubs = std::string(VLR_BIN_DIR) + "/vlrstubs";
const std::string kListmakr = std::string(VLR_BIN_DIR) + "/listmakr";
const std::string kMakeSamples = std::string(VLR_BIN_DIR) + "/samples/make_samples";

TEST(Vlrstubs, TheSampleCatalogGetsItsEntriesAndLoadsInListmakr) {
  ScratchDir dir;
  ASSERT_EQ(std::system((kMakeSamples + " " + dir.path() + " >/dev/null").c_str()), 0);
  // With VLRICNF set the banner stays for one to two seconds.
  EnvVar pause("VLRNOPAUSE", nullptr);
  PtyRunner p(kStubs, PtyOptions{{"*", "VOLARIUM"},
                                 {{"VLRDRIVES", ""}, {"VLRESCDELAY", "5"}, {"VLRICNF", "VOLARIUM.CNF"}},
                                 dir.path()});
  ASSERT_TRUE(p.wait_for_text("VLRSTUBS - VOLARIUM database modification utility version 5.01 - July 2, 1990"));
  EXPECT_GE(p.find_row("Standard version for most MS/PC-DOS machines"), 0);
  ASSERT_TRUE(p.wait_for_text("Enter/edit output database file name or ESC to abort:"));
  EXPECT_GE(p.find_row("C:\\ID-ADDED.DIR"), 0);
  p.enter();
  ASSERT_TRUE(ends_done(p));

  const auto in = read_catalog(dir.path("VOLARIUM.DIR"));
  const auto out = read_catalog(dir.path("ID-ADDED.DIR"));
  ASSERT_TRUE(in && out);
  EXPECT_GT(out->files.size(), in->files.size());
  EXPECT_TRUE(listmakr_loads(kListmakr, dir.path(), "ID-ADDED", out->files.size()));
}

}  // namespace
}  // namespace vlr::testing
