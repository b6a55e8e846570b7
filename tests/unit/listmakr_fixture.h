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
#include "support/report_catalog.h"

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
