// The statistics display and the empty-catalog checks.
#include "catalog/statistics.h"

#include <cstring>
#include <string>

#include "base/settings.h"
#include "catalog/catalog.h"
#include "console/screen.h"
#include "support/vpc.h"

namespace vlr {
namespace {

using StatisticsTest = testing::VirtualPcTest;

// Fills the global catalog counts and settings words by hand, then compares the screen rows that
// show_statistics() leaves behind. The second test calls no_files() and no_disks(), which give 1
// with a message and a bell on an empty catalog, and 0 without a message once the counts are set.
// Both work on the program's global state, so what one step leaves there is seen by the next.
TEST_F(StatisticsTest, StatisticsShowTheCountsAgainstTheLimits) {
  catalog.nf = 5;
  catalog.ns = 2;
  catalog.nv = 1;
  std::strcpy(catalog.name, "C:\\CATS\\VOLARIUM.DIR");
  settings.word(kWordMaxFiles) = 1000;
  settings.word(kWordMaxSubdirs) = 200;
  settings.word(kWordMaxDisks) = 50;
  pc().fixed_memory->figure = 123456;
  show_statistics();
  EXPECT_EQ(row_trimmed(0), "         5  files          (1000 max)");
  EXPECT_EQ(row_trimmed(1), "         2  subdirectories (200 max)");
  EXPECT_EQ(row_trimmed(2), "         1  disks          (50 max)");
  EXPECT_EQ(row_trimmed(3), "    123456  bytes of (contiguous) memory remaining.");
  EXPECT_EQ(row_trimmed(4), "");
  EXPECT_EQ(row_trimmed(5), "Current database name: C:\\CATS\\VOLARIUM.DIR");
  EXPECT_EQ(screen.message_row, 7);
  EXPECT_TRUE(screen.output_below_menu);
}

TEST_F(StatisticsTest, EmptyCatalogChecksRefuseWithAMessage) {
  EXPECT_EQ(no_files(), 1);
  EXPECT_EQ(no_disks(), 1);
  EXPECT_TRUE(shown("No files in database"));
  EXPECT_TRUE(shown("No disks in database"));
  EXPECT_EQ(pc().console.bells(), 2);
  EXPECT_EQ(keys().exhausted(), 0);  // no wait for a key

  // Both messages above contain "database", so the last check needs a screen that no longer shows
  // them.
  testing::reset_all();
  catalog.nf = 3;
  catalog.nv = 1;
  EXPECT_EQ(no_files(), 0);
  EXPECT_EQ(no_disks(), 0);
  EXPECT_FALSE(shown("database"));
}

}  // namespace
}  // namespace vlr
