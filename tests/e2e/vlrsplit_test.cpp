// VLRSPLIT as a user runs it: its banner with the maker line, 200 disks on
// two pages of the list, marks made with Space on both, a sort by free
// space, W, and both outputs loaded by LISTMAKR.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/catalog_reader.h"
#include "support/catalog_writer.h"
#include "support/config_writer.h"
#include "support/e2e_checks.h"
#include "support/pty_runner.h"
#include "support/scratch_dir.h"

namespace vlr::testing {
namespace {

const std::string kSplit = std::string(VLR_BIN_DIR) + "/vlrsplit";
const std::string kListmakr = std::string(VLR_BIN_DIR) + "/listmakr";
constexpr int kDisks = 200;

// Disk k is DISKnnn with k * 1000 bytes free, a file in its root and an
// archive with a member in a subdirectory of its own.
CatalogBuilder two_pages_of_disks() {
  CatalogBuilder c;
  for (int k = 0; k < kDisks; ++k) {
    char name[12];
    std::snprintf(name, sizeof name, "DISK%03d", k);
    c.volumes.push_back({name});
    c.volumes.back().free = static_cast<std::uint32_t>(k * 1000);
    const auto v = static_cast<std::uint16_t>(k);
    c.subdirs.push_back({v, "\\DIR" + std::to_string(k)});
    c.files.push_back(test_file("ROOT", "TXT", v, 0));
    c.files.push_back(test_file("PACK", "ZIP", v, static_cast<std::uint16_t>(c.subdirs.size() - 1)));
    c.files.push_back(archive_member("INSIDE", "DOC", v, static_cast<std::uint16_t>(c.files.size() - 1)));
  }
  return c;
}

TEST(Vlrsplit, MarksOnTwoPagesASortAndBothOutputsLoad) {
  ScratchDir dir;
  ConfigFile{}.write(dir.path("VOLARIUM.CNF"));
  two_pages_of_disks().write(dir.path("VOLARIUM.DIR"));
  // With VLRICNF set the banner stays for a second or two.
  PtyRunner p(kSplit,
              PtyOptions{{}, {{"VLRICNF", "VOLARIUM.CNF"}, {"VLRDRIVES", ""}, {"VLRESCDELAY", "5"}}, dir.path()});
  ASSERT_TRUE(p.wait_for_text("VLRSPLIT - VOLARIUM database splitting utility version"));
  const int title = p.find_row("VLRSPLIT - VOLARIUM database splitting utility version");
  EXPECT_EQ(p.row_text(title + 1).find("Written by KORVEL"), 0u) << p.screen_dump();
  ASSERT_TRUE(p.wait_for_text("Enter/edit input database file name or ESC to abort:"));
  p.enter();
  ASSERT_TRUE(p.wait_for_text("Enter/edit name for output database number 1:"));
  p.enter();
  ASSERT_TRUE(p.wait_for_text("Enter/edit name for output database number 2:"));
  p.enter();
  ASSERT_TRUE(p.wait_for_text("space - toggle mark, arrows or PgUp/PgDn - move, S - sort, W - write, A - abort"));
  EXPECT_EQ(p.find_in_row(0, "DISK000      DISK024"), 0);
  // DISK000 and DISK001 on the first page; after PgDn DISK144 and DISK145.
  p.type("  ");
  ASSERT_TRUE(p.wait_until([&] { return p.cell(0, 0).bold; }, "DISK000 highlighted"));
  p.type("\x1b[6~");
  ASSERT_TRUE(p.wait_for_text("DISK199"));
  EXPECT_EQ(p.find_in_row(0, "DISK144"), 0);
  p.type("  ");
  // Sorted by free space, DISK199 comes first: mark it too.
  p.type("S");
  ASSERT_TRUE(p.wait_for_text("3 = numeric volume name: 0"));
  p.type("1\r");
  ASSERT_TRUE(p.wait_until([&] { return p.find_in_row(0, "DISK199") == 0; }, "DISK199 first"));
  p.type(" W");
  ASSERT_TRUE(ends_done(p));

  const auto first = read_catalog(dir.path("1ST_HALF.DIR"));
  const auto second = read_catalog(dir.path("2ND_HALF.DIR"));
  ASSERT_TRUE(first && second);
  ASSERT_EQ(second->volumes.size(), 5u);
  const char* marked[] = {"DISK000", "DISK001", "DISK144", "DISK145", "DISK199"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(second->volumes[i].name, marked[i]);
  EXPECT_EQ(first->volumes.size(), kDisks - 5u);
  EXPECT_TRUE(listmakr_loads(kListmakr, dir.path(), "1ST_HALF", first->files.size()));
  EXPECT_TRUE(listmakr_loads(kListmakr, dir.path(), "2ND_HALF", second->files.size()));
}

}  // namespace
}  // namespace vlr::testing
