// Disk selection: all disks, the disk name and date tests, the same option
// twice, the refusals that end the dialogue and the previous-subset flag.
#include "listmakr/disk_selection.h"

#include <string>
#include <vector>

#include "base/dosdate.h"
#include "catalog/catalog.h"
#include "console/screen.h"
#include "listmakr/selection.h"
#include "listmakr_fixture.h"

namespace vlr::listmakr {
namespace {

using Files = std::vector<int>;

class DiskSelectionTest : public testing::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    testing::CatalogBuilder b = testing::report_fixture();
    b.volumes[0].date = dos_date(10, 1, 1);    // DISK1   1 January 1990
    b.volumes[1].date = dos_date(11, 6, 1);    // DISK10  1 June 1991
    b.volumes[2].date = dos_date(10, 12, 31);  // DISK2  31 December 1990
    load_catalog_of(b);
  }
  Outcome select(const std::string& typed) {
    keys().push_text(typed);
    return disk_selection();
  }
};

TEST_F(DiskSelectionTest, ChosenDisksGiveAllTheirFilesInCatalogOrder) {
  struct Case {
    const char* typed;
    Files files;
  } cases[] = {
      {"\r", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"0\r", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"1\rDISK1\r", {0, 1, 2}},               // padded: not DISK10
      {"1\rDISK1*\r", {0, 1, 2, 3, 4, 5, 6}},  // DISK1 and DISK10, members included
      {"1\r*K2\r", {7, 8, 9, 10}},
      {"2\r12/31/90\r\r", {3, 4, 5, 6, 7, 8, 9, 10}},  // both ends included
      {"1,2\rDISK*\r1/1/90\r12/31/90\r", {0, 1, 2, 7, 8, 9, 10}},
      {"1 1\rDISK10\rDISK2\r", {7, 8, 9, 10}},  // asked twice, the later answer counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    keys().clear();
    catalog.previous_subset = true;
    ASSERT_EQ(select(c.typed), Outcome::done);
    EXPECT_EQ(selected(), c.files);
    EXPECT_EQ(keys().pending(), 0u);
    EXPECT_FALSE(catalog.previous_subset);  // option 12 of file selection is illegal now
    EXPECT_FALSE(selection.disk);           // the pattern is not kept
  }
  EXPECT_GE(find_row("Selecting..."), 0);
}

TEST_F(DiskSelectionTest, ARefusedAnswerEndsTheDialogue) {
  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"1,2,0,1\r", "Too many selection options - hit any key"},
      {"3\r", "Illegal selection option 3 - hit any key"},
      {"-1\r", "Illegal selection option -1 - hit any key"},
      {"1,X\r", "Error, bad selection option X - hit any key"},
      {"1\r\r", nullptr},    // an empty disk name
      {"1\r\x1b", nullptr},  // Esc at the disk name
      {"2\r\x1b", nullptr},  // Esc at the date
      {"\x1b", nullptr},     // Esc at the option line
      {"1\rDISK9\r", "No disks match selection criteria - hit any key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    clear_screen(kToScreen);
    keys().clear();
    keys().push_text(c.typed);
    if (c.shown != nullptr) keys().push_text(" ");  // the wait of the message
    EXPECT_EQ(disk_selection(), Outcome::abandoned);
    if (c.shown != nullptr) {
      EXPECT_GE(find_row(c.shown), 0);
    }
    EXPECT_EQ(keys().exhausted(), 0);  // nothing is asked again
    EXPECT_EQ(keys().pending(), 0u);
  }
}

}  // namespace
}  // namespace vlr::listmakr
