// VLRINDEX as a user runs it: a directory tree with long names, a FAT12
// floppy image made with mkfs.fat and mcopy, and an ISO 9660 image made
// with xorriso, with a ZIP and an LZH inside, indexed into a new catalog
// that LISTMAKR then loads without complaint; a refresh that keeps a
// comment; a label already in the catalog refused or, with "Ask Before
// replacing", asked about.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "catalog/catalog_file.h"
#include "platform/machine.h"
#include "support/archive_fixtures.h"
#include "support/catalog_writer.h"
#include "support/config_writer.h"
#include "support/pty_runner.h"
#include "support/scratch_dir.h"

namespace vlr::testing {
namespace {

const std::string kIndexer = std::string(VLR_BIN_DIR) + "/vlrindex";
const std::string kListmakr = std::string(VLR_BIN_DIR) + "/listmakr";

constexpr int kMakeIdEntries = 14, kCreateBak = 15, kAskReplace = 19;
constexpr int kLzh = 3, kZip = 7;

class Indexer : public ::testing::Test {
 protected:
  ScratchDir dir;

  void SetUp() override {
    ConfigFile config;
    config.flags[kMakeIdEntries] = 'Y';
    config.flags[kCreateBak] = 'Y';
    config.archive_types[kLzh] = 'Y';
    config.archive_types[kZip] = 'Y';
    config.write(dir.path("VOLARIUM.CNF"));
  }

  void sh(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

  void make_tree() {
    dir.write("tree/Read me first.txt", "hello\n");
    dir.write("tree/notes.txt", "notes\n");
    dir.write("tree/Old Tools/tools.lzh",
              lharc_archive({{"TOOL.EXE", "MZ...", 0x1A21, 0, ""}, {"TOOL.DOC", "how to", 0x1A21, 0, ""}}));
    dir.write("tree/Old Tools/gone.txt", "soon gone\n");
  }
  void make_floppy() {
    dir.write("fat/Project Sources.zip",
              zip_archive({{"MAIN.C", "int main;", 0x1A21, 0, ""}, {"UTIL.H", "#pragma once", 0x1A21, 0, ""}}));
    dir.write("fat/AUTOEXEC.BAT", "@echo off\r\n");
    const std::string img = dir.path("floppy.img");
    sh("mkfs.fat -C -n FLOPPY1 " + img + " 1440 >/dev/null");
    sh("mmd -i " + img + " ::/DOCS");
    sh("mcopy -i " + img + " -m '" + dir.path("fat/Project Sources.zip") + "' ::/DOCS/");
    sh("mcopy -i " + img + " -m " + dir.path("fat/AUTOEXEC.BAT") + " ::/");
  }
  void make_iso() {
    dir.write("iso/README.TXT", "cd\n");
    dir.write("iso/PROGS/GAME.EXE", std::string(4000, 'g'));
    sh("xorriso -as mkisofs -quiet -V CDROM1 -o " + dir.path("cd.iso") + " " + dir.path("iso") + " 2>/dev/null");
  }

  int run(std::vector<std::string> args, const std::string& expect,
          std::vector<std::pair<std::string, std::string>> env = {}, const std::string& answer = "") {
    env.insert(env.end(), {{"VLRNOPAUSE", "1"}, {"VLRDRIVES", ""}, {"TZ", "UTC"}});
    PtyRunner p(kIndexer, PtyOptions{std::move(args), std::move(env), dir.path()});
    if (!answer.empty()) {
      EXPECT_TRUE(p.wait_for_text("(Y/N)?"));
      p.type(answer);
    }
    EXPECT_TRUE(p.wait_for_text(expect)) << expect;
    int status = -1;
    EXPECT_TRUE(p.wait_for_exit(&status));
    return status;
  }

  CatalogFile catalog() {
    platform::machine().dos.map_drive(2, dir.path());
    platform::StreamPtr in = platform::machine().dos.open("C:\\VOLARIUM.DIR", platform::OpenMode::read_binary);
    CatalogFile c;
    if (!in) {
      ADD_FAILURE() << "no catalog";
      return c;
    }
    EXPECT_EQ(read_catalog_file(*in, c).status, CatalogFileStatus::ok);
    return c;
  }
};

const FileRecord* find(const CatalogFile& c, const std::string& name, const std::string& ext) {
  for (const FileRecord& f : c.files)
    if (name == f.name && ext == f.ext) return &f;
  return nullptr;
}

std::size_t members_of(const CatalogFile& c, const FileRecord* archive) {
  std::size_t n = 0;
  const auto index = static_cast<std::size_t>(archive - c.files.data());
  for (const FileRecord& f : c.files) n += f.is_member() && f.subdir == index;
  return n;
}

// The catalog rebuilt with the test's own writer.
CatalogBuilder builder_from(const CatalogFile& c) {
  CatalogBuilder b;
  for (const VolumeRecord& v : c.volumes)
    b.volumes.push_back({v.name, v.total_bytes, v.free_bytes, v.files, v.subdirs, v.date, v.bootable});
  b.subdirs.clear();
  for (const SubdirEntry& s : c.subdirs) b.subdirs.push_back({s.owner, s.name});
  for (const FileRecord& f : c.files) {
    TestFile t = test_file(f.name, f.ext, f.volume, f.subdir);
    t.date = f.date;
    t.time = f.time;
    t.size = f.size;
    if (f.comment) t.comment = f.comment;
    if (f.category) t.category = f.category;
    b.files.push_back(t);
  }
  return b;
}

TEST_F(Indexer, FolderFloppyAndCdIntoANewCatalogThatListmakrLoads) {
  make_tree();
  make_floppy();
  make_iso();
  ASSERT_EQ(run({"--batch", "tree", "floppy.img", "cd.iso"}, "Saved " + dir.path("VOLARIUM.DIR")), 0);

  const CatalogFile c = catalog();
  ASSERT_EQ(c.volumes.size(), 3u);
  EXPECT_STREQ(c.volumes[0].name, "TREE       ");
  EXPECT_STREQ(c.volumes[1].name, "FLOPPY1    ");
  EXPECT_STREQ(c.volumes[2].name, "CDROM1     ");
  EXPECT_EQ(c.volumes[1].bootable, 'Y');
  EXPECT_EQ(c.volumes[1].total_bytes, 1474560u);
  EXPECT_GT(c.volumes[1].free_bytes, 1400000u);
  EXPECT_LT(c.volumes[1].free_bytes, 1474560u);
  EXPECT_TRUE(in_record_order(c));

  const FileRecord* long_name = find(c, "README~1", "TXT");
  ASSERT_NE(long_name, nullptr);
  EXPECT_STREQ(long_name->comment, "Read me first.txt");
  const FileRecord* lzh = find(c, "TOOLS", "LZH");
  ASSERT_NE(lzh, nullptr);
  EXPECT_EQ(members_of(c, lzh), 2u);
  const FileRecord* zip = find(c, "PROJEC~1", "ZIP");  // the image's own short name
  ASSERT_NE(zip, nullptr);
  EXPECT_STREQ(zip->comment, "Project Sources.zip");
  EXPECT_EQ(zip->volume, 1);
  EXPECT_STREQ(c.subdirs[zip->subdir].name, "\\DOCS");
  EXPECT_EQ(members_of(c, zip), 2u);
  const FileRecord* game = find(c, "GAME", "EXE");
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->volume, 2);
  EXPECT_EQ(game->size, 4000u);
  const FileRecord* disk_id = find(c, "", "ID");
  ASSERT_NE(disk_id, nullptr);
  EXPECT_EQ(disk_id, &c.files[0]);

  PtyRunner listmakr(
      kListmakr, PtyOptions{{"*", "*"}, {{"VLRNOPAUSE", "1"}, {"VLRDRIVES", ""}, {"VLRESCDELAY", "5"}}, dir.path()});
  ASSERT_TRUE(listmakr.wait_for_text("Listmakr Main Menu"));
  EXPECT_LT(listmakr.find_row("Inconsistent"), 0);
  listmakr.type("d");
  ASSERT_TRUE(listmakr.wait_for_text(std::to_string(c.files.size()) + "  files"));
  EXPECT_GE(listmakr.find_row(std::to_string(c.subdirs.size()) + "  subdirectories"), 0);
  EXPECT_GE(listmakr.find_row("3  disks"), 0);
}

TEST_F(Indexer, RefreshKeepsACommentOnAFileThatStillExists) {
  make_tree();
  make_floppy();
  ASSERT_EQ(run({"--batch", "floppy.img", "tree"}, "Saved " + dir.path("VOLARIUM.DIR")), 0);
  // A comment on NOTES.TXT, as a comment import would set it.
  CatalogBuilder b = builder_from(catalog());
  for (TestFile& f : b.files) {
    if (f.name == "NOTES") f.comment = "keep this note";
  }
  b.write(dir.path("VOLARIUM.DIR"));
  const std::string before = dir.read("VOLARIUM.DIR");

  std::filesystem::remove(dir.path("tree/Old Tools/gone.txt"));
  dir.write("tree/new.txt", "new\n");
  ASSERT_EQ(run({"--batch", "--refresh", "tree"}, "refreshed: 1 added, 1 removed, 3 kept"), 0);

  const CatalogFile c = catalog();
  ASSERT_EQ(c.volumes.size(), 2u);
  EXPECT_STREQ(c.volumes[1].name, "TREE       ");
  const FileRecord* notes = find(c, "NOTES", "TXT");
  ASSERT_NE(notes, nullptr);
  EXPECT_STREQ(notes->comment, "keep this note");
  EXPECT_EQ(notes->volume, 1);
  EXPECT_EQ(find(c, "GONE", "TXT"), nullptr);
  EXPECT_NE(find(c, "NEW", "TXT"), nullptr);
  EXPECT_TRUE(in_record_order(c));
  EXPECT_EQ(dir.read("VOLARIUM.BAK"), before);
}

TEST_F(Indexer, LabelAlreadyInTheCatalogIsRefusedAndTheCatalogKept) {
  make_tree();
  ASSERT_EQ(run({"--batch", "tree"}, "Saved"), 0);
  const std::string before = dir.read("VOLARIUM.DIR");
  EXPECT_EQ(run({"--batch", "tree"}, "use --refresh to index it again"), 1);
  EXPECT_EQ(dir.read("VOLARIUM.DIR"), before);
  EXPECT_EQ(run({"--batch", "--label", "second", "tree"}, "Disk SECOND"), 0);
}

TEST_F(Indexer, AskBeforeReplacingAsksOnATerminal) {
  ConfigFile config;
  config.flags[kAskReplace] = 'Y';
  config.write(dir.path("VOLARIUM.CNF"));
  make_tree();
  ASSERT_EQ(run({"tree"}, "Saved"), 0);
  EXPECT_EQ(run({"tree"}, "refreshed: 0 added, 0 removed, 4 kept", {}, "y\r"), 0);
}

TEST_F(Indexer, UnreadableSourceFailsWithAClearMessage) {
  dir.write("junk.img", std::string(5000, 'x'));
  EXPECT_EQ(run({"--batch", "junk.img"}, "not a readable FAT or ISO 9660 image"), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.path("VOLARIUM.DIR")));
  EXPECT_EQ(run({"--batch", "nowhere"}, "nowhere: no such directory or image file"), 1);
}

}  // namespace
}  // namespace vlr::testing
