// A test base for LISTMAKR's reports: the catalog test base with the
// program's own state registered for reset, and a small fixture catalog.
#pragma once

#include <string>
#include <vector>

#include "base/dosdate.h"
#include "catalog/catalog.h"
#include "config/program_state.h"
#include "listmakr/report_state.h"
#include "support/catalog_fixture.h"
#include "support/catalog_writer.h"

namespace vlr::testing {

class ReportTest : public CatalogTest {
 protected:
  void SetUp() override {
    listmakr::register_report_state();
    CatalogTest::SetUp();
  }
  void TearDown() override {
    CatalogTest::TearDown();
    register_program_state_reset(nullptr);
  }

  // Writes and loads a catalog, then clears the screen of the load's lines.
  void load_catalog_of(const CatalogBuilder& b) {
    b.write(host("FIX.DIR"));
    ASSERT_EQ(load("FIX.DIR"), 0);
    keys().clear();
  }

  // The file numbers of the selection index in use.
  std::vector<int> selected() const {
    std::vector<int> out;
    for (int k = 0; k < catalog.selected; ++k) out.push_back(catalog.selection[k]);
    return out;
  }
  // The names (NAME.EXT) of the selection index in use.
  std::vector<std::string> selected_names() const {
    std::vector<std::string> out;
    for (int k = 0; k < catalog.selected; ++k) {
      const FileRecord& f = catalog.files[catalog.selection[k]];
      out.push_back(std::string(f.name) + "." + f.ext);
    }
    return out;
  }
};

// Three disks (DISK1, DISK10, DISK2), two subdirectories, eleven files:
//   0 README.TXT   DISK1 root    1/ 5/90  100 bytes  comment "read me"
//   1 OLD.BAK      DISK1 \DOCS   3/ 1/89  2000       category "junk"
//   2 LETTER.DOC   DISK1 \DOCS  12/31/90  30000      comment "to Ann", category "MAIL"
//   3 PKG.ZIP      DISK10 root   6/ 1/90  12000000
//   4 B.C          member of PKG.ZIP  6/ 1/90  500
//   5 A.H          member of PKG.ZIP  6/ 1/90  40
//   6 COMMAND.COM  DISK10 root   1/ 1/91  25000
//   7 .ID          DISK2 disk entry, comment "backup disk"
//   8 README.TXT   DISK2 \SRC    1/ 5/90  100
//   9 MAIN.C       DISK2 \SRC    2/ 2/90  4000       category "code"
//  10 .ID          DISK2 entry of \SRC, comment "sources"
inline CatalogBuilder report_fixture() {
  CatalogBuilder b;
  b.volumes = {{"DISK1"}, {"DISK10"}, {"DISK2"}};
  b.subdirs.push_back({0, "\\DOCS"});
  b.subdirs.push_back({2, "\\SRC"});
  auto file = [](std::string name, std::string ext, std::uint16_t vol, std::uint16_t sub, std::uint16_t date,
                 std::uint32_t size) {
    TestFile f = test_file(std::move(name), std::move(ext), vol, sub);
    f.date = date;
    f.time = dos_time(10, 30, 0);
    f.size = size;
    return f;
  };
  TestFile readme = file("README", "TXT", 0, 0, dos_date(10, 1, 5), 100);
  readme.comment = "read me";
  TestFile bak = file("OLD", "BAK", 0, 1, dos_date(9, 3, 1), 2000);
  bak.category = "junk";
  TestFile letter = file("LETTER", "DOC", 0, 1, dos_date(10, 12, 31), 30000);
  letter.comment = "to Ann";
  letter.category = "MAIL";
  TestFile zip = file("PKG", "ZIP", 1, 0, dos_date(10, 6, 1), 12000000);
  TestFile b_c = archive_member("B", "C", 1, 3);
  b_c.date = dos_date(10, 6, 1);
  b_c.size = 500;
  TestFile a_h = archive_member("A", "H", 1, 3);
  a_h.date = dos_date(10, 6, 1);
  a_h.size = 40;
  TestFile command = file("COMMAND", "COM", 1, 0, dos_date(11, 1, 1), 25000);
  TestFile disk_id = file("", "ID", 2, 0, 0, 0);
  disk_id.time = 0;
  disk_id.comment = "backup disk";
  TestFile readme2 = file("README", "TXT", 2, 2, dos_date(10, 1, 5), 100);
  TestFile main_c = file("MAIN", "C", 2, 2, dos_date(10, 2, 2), 4000);
  main_c.category = "code";
  TestFile src_id = file("", "ID", 2, 2, 0, 0);
  src_id.time = 0;
  src_id.comment = "sources";
  b.files = {readme, bak, letter, zip, b_c, a_h, command, disk_id, readme2, main_c, src_id};
  return b;
}

// Five disks for the disk reports, files in catalog order:
//   ALPHA  362496 bytes, 999 free, indexed 3/ 5/90, 2 files
//     0 A2.TXT 300 (3/ 1/90)   1 A1.TXT 5000 (3/ 2/90)
//   BETA   1457664 bytes, 730112 free, indexed 12/31/89, 5 files, 1 subdir
//     2 .ID "Beta's own comment"   3 B1.DAT 100000 in \SUB
//     4 .ID of \SUB "sub comment"  5 B2.DAT 2000   6 B3.DAT 3000
//   DELTA  no files
//   GAMMA  1213952 bytes, 1000 free, indexed 1/ 1/91: 7 G1.EXE 1000
//   ZETA   1000 bytes, 0 free, indexed 6/15/90: 8 Z1.C 10
// Every file is dated 1990 at 10:30.
inline CatalogBuilder disk_fixture() {
  CatalogBuilder b;
  b.volumes = {{"ALPHA", 362496, 999, 2, 0, dos_date(10, 3, 5)},
               {"BETA", 1457664, 730112, 5, 1, dos_date(9, 12, 31)},
               {"DELTA", 720000, 720000, 0, 0, dos_date(10, 1, 1)},
               {"GAMMA", 1213952, 1000, 1, 0, dos_date(11, 1, 1)},
               {"ZETA", 1000, 0, 1, 0, dos_date(10, 6, 15)}};
  b.subdirs.push_back({1, "\\SUB"});
  auto file = [](std::string name, std::string ext, std::uint16_t vol, std::uint16_t sub, std::uint32_t size, int day) {
    TestFile f = test_file(std::move(name), std::move(ext), vol, sub);
    f.date = dos_date(10, 3, day);
    f.time = dos_time(10, 30, 0);
    f.size = size;
    return f;
  };
  TestFile beta_id = file("", "ID", 1, 0, 0, 1);
  beta_id.comment = "Beta's own comment";
  TestFile sub_id = file("", "ID", 1, 1, 0, 1);
  sub_id.comment = "sub comment";
  b.files = {file("A2", "TXT", 0, 0, 300, 1),
             file("A1", "TXT", 0, 0, 5000, 2),
             beta_id,
             file("B1", "DAT", 1, 1, 100000, 3),
             sub_id,
             file("B2", "DAT", 1, 0, 2000, 4),
             file("B3", "DAT", 1, 0, 3000, 5),
             file("G1", "EXE", 3, 0, 1000, 6),
             file("Z1", "C", 4, 0, 10, 7)};
  return b;
}

// A printer definition file: the printer name, the label id, then the 20
// values in file order (control strings in the file's notation).
inline std::string printer_definition(const std::string& label_id, const std::vector<std::string>& values) {
  std::string def = "Test definition\n----\nprinter name\nTest printer\nlabel id\n" + label_id + "\n";
  for (const std::string& v : values) def += "item\n" + v + "\n";
  return def;
}

}  // namespace vlr::testing
