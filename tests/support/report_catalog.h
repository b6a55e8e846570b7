// The small catalog that the selection tests of both callers of the query
// engine run on, LISTMAKR's dialogues and VLRFIND's options, so that each
// criterion is shown to take the same files from both.
#pragma once

#include <string>

#include "base/dosdate.h"
#include "support/catalog_writer.h"

namespace vlr::testing {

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

}  // namespace vlr::testing
