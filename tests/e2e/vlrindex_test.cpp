// VLRINDEX as a user runs it: a directory tree with long names, a FAT12
// floppy image made with mkfs.fat and mcopy, and an ISO 9660 image made
// with xorriso, with a ZIP and an LZH inside, indexed into a new catalog
// that LISTMAKR then loads without complaint; a refresh that keeps a
// comment; a label already in the catalog refused or, with "Ask Before
// replacing", asked about.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "catalog/catalog_file.h"
#include "platform/machine.h"
#include "support/archive_fixtures.h"
#include "support/catalog_reader.h"
#include "support/catalog_writer.h"
#include "support/config_writer.h"
#include "support/pty_runner.h"
#include "support/scratch_dir.h"

namespace vlr::testing {
namespace {

// VLR_BIN_DIR is wrapped in std::string first because two string literals cannot be joined with +.
const std::string kIndexer = std::string(VLR_BIN_DIR) + "/vlrindex";
const std::string kListmakr = std::string(VLR_BIN_DIR) + "/listmakr";

// Positions in ConfigFile::flags. A flag not set to 'Y' by a test keeps the value ConfigFile
// starts with, and several tests below count on these three being off then.
constexpr int kMakeIdEntries = 14, kCreateBak = 15, kAskReplace = 19;
// Positions in ConfigFile::archive_types, a separate table from the flags above.
constexpr int kLzh = 3, kZip = 7;

// Each test builds its sources in its own scratch directory, runs the real indexer there and then
// inspects the catalog it left. run() goes through a pseudo-terminal and can answer a question.
// run_redirected() goes through a shell with no terminal, so its full output can be searched in
// out.txt. catalog() and catalog_at() read the result with two independent readers, so a fault
// shared by the indexer and the library's own reader still shows.
class Indexer : public ::testing::Test {
 protected:
  ScratchDir dir;

  // A test that writes a fresh ConfigFile later replaces all of this, not just the flag it sets:
  // .ID entries, the .BAK copy and both archive types then fall back to the ConfigFile defaults.
  void SetUp() override {
    ConfigFile config;
    config.flags[kMakeIdEntries] = 'Y';
    config.flags[kCreateBak] = 'Y';
    config.archive_types[kLzh] = 'Y';
    config.archive_types[kZip] = 'Y';
    config.write(dir.path("VOLARIUM.CNF"));
  }

  // A failed ASSERT returns from this helper only. The failure is recorded, but the calling test
  // goes on to its next step.
  void sh(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

  // Four files on disk, one of them an archive with two members. The refresh tests count on the
  // four: their "added", "removed" and "kept" figures leave out archive members and .ID entries.
  void make_tree() {
    dir.write("tree/Read me first.txt", "hello\n");
    dir.write("tree/notes.txt", "notes\n");
    dir.write("tree/Old Tools/tools.lzh",
              lharc_archive({{"TOOL.EXE", "MZ...", 0x1A21, 0, ""}, {"TOOL.DOC", "how to", 0x1A21, 0, ""}}));
    dir.write("tree/Old Tools/gone.txt", "soon gone\n");
  }
  // The steps depend on each other: -C creates the image file, and DOCS must exist before the ZIP
  // is copied into it. The ZIP's long name is stored in the image together with a short one, which
  // the first test looks up as PROJEC~1.ZIP.
  void make_floppy() {
    dir.write("fat/Project Sources.zip",
              zip_archive({{"MAIN.C", "int main;", 0x1A21, 0, ""}, {"UTIL.H", "#pragma once", 0x1A21, 0, ""}}));
    dir.write("fat/AUTOEXEC.BAT", "@echo off\r\n");
    const std::string img = dir.path("floppy.img");
    // The size is given in blocks of 1024 bytes, so the disk holds 1440 * 1024 = 1474560 bytes,
    // the total the first test expects.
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

  // Waits for the question (only if there is an answer to type), then for `expect`, then for the
  // exit, and returns the exit status. It uses EXPECT throughout because ASSERT cannot be used in
  // a function that returns a value. The status stays -1 if the program does not end, which
  // matches no status the tests ask for.
  int run(std::vector<std::string> args, const std::string& expect,
          std::vector<std::pair<std::string, std::string>> env = {}, const std::string& answer = "") {
    // A fixed time zone keeps file times the same on every host.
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

  // Runs the indexer from a shell with its output (both streams) into
  // out.txt, standard input not a terminal; the exit status.
  int run_redirected(const std::string& args) {
    // `args` goes into the command line as it stands, so callers must quote names with blanks
    // themselves. The UTF-8 locale lets the indexer decode accented file names and print them back
    // in the same form.
    const int status = std::system(("cd '" + dir.path() + "' && LC_ALL=C.UTF-8 VLRNOPAUSE=1 VLRDRIVES= TZ=UTC '" +
                                    kIndexer + "' " + args + " >out.txt 2>&1 </dev/null")
                                       .c_str());
    // std::system returns a wait status, not an exit code. A run ended by a signal gives -1 here
    // and so cannot pass for an ordinary failure with status 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The catalog at `host_path`, read by the library and checked by the
  // tests' own reader.
  CatalogFile catalog_at(const std::string& host_path) {
    // The tests' own reader goes first and reports any structural error. The library's reader then
    // supplies the records that are returned.
    std::string error;
    EXPECT_TRUE(read_catalog(host_path, &error).has_value()) << error;
    const std::filesystem::path path(host_path);
    // The library opens files by DOS path, so the parent directory is mapped to a drive first.
    // Drives count from A as 0, which makes 3 the D: used below. The file name itself must be a
    // valid DOS name, as MINE.DIR is.
    platform::machine().dos.map_drive(3, path.parent_path().string());
    platform::StreamPtr in =
        platform::machine().dos.open("D:\\" + path.filename().string(), platform::OpenMode::read_binary);
    CatalogFile c;
    // An empty catalog is returned instead of reading through a null stream. Callers that index
    // into volumes or files should check the size or the pointer they find first.
    if (!in) {
      ADD_FAILURE() << "no catalog " << host_path;
      return c;
    }
    EXPECT_EQ(read_catalog_file(*in, c).status, CatalogFileStatus::ok);
    return c;
  }

  // The same double reading for the fixture's own VOLARIUM.DIR, with drive 2 standing for C:.
  CatalogFile catalog() {
    std::string error;
    EXPECT_TRUE(read_catalog(dir.path("VOLARIUM.DIR"), &error).has_value()) << error;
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

// Returns the first match or null. The pointer leads into c.files, so the catalog must outlive it
// and must not be changed meanwhile. An empty name with "ID" finds the first .ID entry.
const FileRecord* find(const CatalogFile& c, const std::string& name, const std::string& ext) {
  for (const FileRecord& f : c.files)
    if (name == f.name && ext == f.ext) return &f;
  return nullptr;
}

// `archive` must point into c.files, since its index comes from subtracting the start of that
// array. For a member, the subdir field holds the index of its archive's record, not of a
// subdirectory: with the archive at index 4, the members counted are those whose subdir is 4.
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
  // File records refer to subdirectories by index, so an entry the new builder starts with would
  // shift every reference if it stayed in front.
  b.subdirs.clear();
  for (const SubdirEntry& s : c.subdirs) b.subdirs.push_back({s.owner, s.name});
  // The order of the files must be kept as well, because archive members refer to their archive by
  // its index in this list.
  for (const FileRecord& f : c.files) {
    TestFile t = test_file(f.name, f.ext, f.volume, f.subdir);
    t.date = f.date;
    t.time = f.time;
    t.size = f.size;
    // A null pointer leaves the optional unset, so a file without a comment is written back
    // without one, not with an empty one.
    if (f.comment) t.comment = f.comment;
    if (f.category) t.category = f.category;
    b.files.push_back(t);
  }
  return b;
}

// Checks one run over three kinds of source from both sides: the records as read here, then the
// totals LISTMAKR shows for the same catalog. Disks are numbered in the order of the arguments, so
// the folder is 0, the floppy 1 and the CD 2.
TEST_F(Indexer, FolderFloppyAndCdIntoANewCatalogThatListmakrLoads) {
  make_tree();
  make_floppy();
  make_iso();
  ASSERT_EQ(run({"--batch", "tree", "floppy.img", "cd.iso"}, "Saved " + dir.path("VOLARIUM.DIR")), 0);

  const CatalogFile c = catalog();
  ASSERT_EQ(c.volumes.size(), 3u);
  // Labels are padded with blanks to 11 characters: "TREE" is followed by seven.
  EXPECT_STREQ(c.volumes[0].name, "TREE       ");
  EXPECT_STREQ(c.volumes[1].name, "FLOPPY1    ");
  EXPECT_STREQ(c.volumes[2].name, "CDROM1     ");
  EXPECT_EQ(c.volumes[1].bootable, 'Y');
  EXPECT_EQ(c.volumes[1].total_bytes, 1474560u);
  // The free space cannot be exact without knowing the layout. It must lie below the total, as the
  // file system's own tables and the files take room, yet stay above 1400000 because the files are
  // tiny.
  EXPECT_GT(c.volumes[1].free_bytes, 1400000u);
  EXPECT_LT(c.volumes[1].free_bytes, 1474560u);
  EXPECT_TRUE(in_record_order(c));

  // The short name drops the blanks, keeps six letters and adds a number: "Read me first.txt"
  // becomes README~1.TXT. The full name survives only as the comment.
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
  // With .ID entries switched on in SetUp, the first disk's entry has an empty name and must come
  // before all its other records.
  EXPECT_EQ(disk_id, &c.files[0]);

  PtyRunner listmakr(
      kListmakr, PtyOptions{{"*", "*"}, {{"VLRNOPAUSE", "1"}, {"VLRDRIVES", ""}, {"VLRESCDELAY", "5"}}, dir.path()});
  ASSERT_TRUE(listmakr.wait_for_text("Listmakr Main Menu"));
  // find_row gives a negative value when the text is not on the screen. The menu has to be up
  // first, or the absence of a complaint would prove nothing.
  EXPECT_LT(listmakr.find_row("Inconsistent"), 0);
  listmakr.type("d");
  ASSERT_TRUE(listmakr.wait_for_text(std::to_string(c.files.size()) + "  files"));
  EXPECT_GE(listmakr.find_row(std::to_string(c.subdirs.size()) + "  subdirectories"), 0);
  EXPECT_GE(listmakr.find_row("3  disks"), 0);
}

TEST_F(Indexer, RefreshKeepsACommentOnAFileThatStillExists) {
  make_tree();
  make_floppy();
  // The floppy goes first here so that the tree is disk 1, which shows that a refresh puts the
  // disk back at its old place and not merely at the front.
  ASSERT_EQ(run({"--batch", "floppy.img", "tree"}, "Saved " + dir.path("VOLARIUM.DIR")), 0);
  // A comment on NOTES.TXT, as a comment import would set it.
  CatalogBuilder b = builder_from(catalog());
  for (TestFile& f : b.files) {
    if (f.name == "NOTES") f.comment = "keep this note";
  }
  b.write(dir.path("VOLARIUM.DIR"));
  // Read after the edited catalog is written, because the .BAK compared at the end must hold the
  // catalog as it was just before the refresh.
  const std::string before = dir.read("VOLARIUM.DIR");

  std::filesystem::remove(dir.path("tree/Old Tools/gone.txt"));
  dir.write("tree/new.txt", "new\n");
  // new.txt is added and gone.txt removed. "Read me first.txt", notes.txt and tools.lzh make the 3
  // kept, and the two members of the LZH are not counted.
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

// The same folder gives the same label, so the second run has to stop with the catalog unchanged
// byte for byte. Under another label the folder is accepted again, and the label is turned to
// capitals.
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
  // No question is expected on the first run because the label is still new. Only the second run,
  // without --batch, gets "y" typed.
  ASSERT_EQ(run({"tree"}, "Saved"), 0);
  EXPECT_EQ(run({"tree"}, "refreshed: 0 added, 0 removed, 4 kept", {}, "y\r"), 0);
}

TEST_F(Indexer, UnreadableSourceFailsWithAClearMessage) {
  // The name says image but the content has no file system, so the failure has to come from
  // reading the content. No catalog may be created by such a run.
  dir.write("junk.img", std::string(5000, 'x'));
  EXPECT_EQ(run({"--batch", "junk.img"}, "not a readable disk image"), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.path("VOLARIUM.DIR")));
  EXPECT_EQ(run({"--batch", "nowhere"}, "nowhere: no such directory or image file"), 1);
}

// Comments go only to the same file: beta keeps REPORT~2 and the comment
// the user gave it, the new aardvark takes a free number.
TEST_F(Indexer, RefreshKeepsGeneratedNamesAndCommentsOnTheSameFiles) {
  // The three files differ in size (6, 22 and 27 bytes), so matching by size, date and time cannot
  // pair the new file with an old record.
  dir.write("docs/report alpha.txt", "alpha\n");
  dir.write("docs/report beta.txt", "beta, a little longer\n");
  ASSERT_EQ(run_redirected("--batch docs"), 0) << dir.read("out.txt");
  CatalogBuilder b = builder_from(catalog());
  for (TestFile& f : b.files) {
    if (f.name != "REPORT~2") continue;
    ASSERT_EQ(f.comment, "report beta.txt");
    // This overwrites the long name, which was stored in the comment. The refresh can then
    // recognise the file only by size, date and time.
    f.comment = "beta notes";
    f.category = "USER";
  }
  b.write(dir.path("VOLARIUM.DIR"));

  // "aardvark" sorts before "alpha", so numbering afresh in name order would give it REPORT~1 and
  // move both old names along by one.
  dir.write("docs/report aardvark.txt", "aardvark, longer than both\n");
  ASSERT_EQ(run_redirected("--batch --refresh docs"), 0) << dir.read("out.txt");
  // Alpha is the one kept by name, as its comment still holds the long name. Beta is the one kept
  // by size, date and time.
  EXPECT_NE(dir.read("out.txt").find("refreshed: 1 added, 0 removed, 2 kept (1 by name, 1 by size, date and time)"),
            std::string::npos)
      << dir.read("out.txt");
  const CatalogFile c = catalog();
  const FileRecord* alpha = find(c, "REPORT~1", "TXT");
  const FileRecord* beta = find(c, "REPORT~2", "TXT");
  const FileRecord* aardvark = find(c, "REPORT~3", "TXT");
  ASSERT_TRUE(alpha && beta && aardvark);
  EXPECT_STREQ(alpha->comment, "report alpha.txt");
  EXPECT_EQ(alpha->size, 6u);
  EXPECT_STREQ(beta->comment, "beta notes");
  EXPECT_STREQ(beta->category, "USER");
  EXPECT_EQ(beta->size, 22u);
  EXPECT_STREQ(aardvark->comment, "report aardvark.txt");
  EXPECT_EQ(aardvark->category, nullptr);
}

// Covers three cases of conversion: a character the code page has (é becomes 0x82), a byte that is
// not valid UTF-8 (becomes "?") and a letter it lacks (À becomes A). In short names each of the
// three turns into "_" instead.
TEST_F(Indexer, HostTextIsStoredInCodePage437) {
  dir.write("disk/caf\xc3\xa9 notes.txt", "x");
  dir.write("disk/bad\xff name.txt", "x");
  dir.write("disk/\xc3\x80 la carte.txt", "x");  // no "À" in code page 437
  ASSERT_EQ(
      run_redirected("--batch --label 'caf\xc3\xa9 disk' --comment 'caf\xc3\xa9 disk' --category 'na\xc3\xafve' disk"),
      0)
      << dir.read("out.txt");
  const CatalogFile c = catalog();
  // The label is capitalised after decoding, so é turns into É, 0x90 in this code page. Two blanks
  // fill it up to 11 characters.
  EXPECT_STREQ(c.volumes[0].name, "CAF\x90 DISK  ");
  EXPECT_STREQ(c.files[0].comment, "caf\x82 disk");
  EXPECT_STREQ(find(c, "CAF_NO~1", "TXT")->comment, "caf\x82 notes.txt");
  EXPECT_STREQ(find(c, "CAF_NO~1", "TXT")->category, "na\x8bve");
  EXPECT_STREQ(find(c, "BAD_NA~1", "TXT")->comment, "bad? name.txt");
  EXPECT_STREQ(find(c, "_LACAR~1", "TXT")->comment, "A la carte.txt");
  // The summary shows the label as the terminal does.
  EXPECT_NE(dir.read("out.txt").find("Disk CAF\xc3\x89 DISK: 3 files"), std::string::npos) << dir.read("out.txt");
}

// A subdirectory's long name is the comment of its ".ID" entry, which it
// gets even with "Make .ID entries" off; Dir, DIR and dir are told apart.
TEST_F(Indexer, LongNamedFoldersKeepTheirNamesInIdEntries) {
  ConfigFile config;
  config.write(dir.path("VOLARIUM.CNF"));  // "Make .ID entries" off
  dir.write("disk/My Projects/R\xc3\xa9sum\xc3\xa9 2024/cv.txt", "cv");
  dir.write("disk/PLAIN/a.txt", "a");
  // This needs a host file system that tells capitals from small letters. DIR fits as a DOS name
  // and keeps it, while Dir and dir must get numbered ones.
  for (const char* d : {"Dir", "DIR", "dir"}) dir.write(std::string("disk/") + d + "/f.txt", "f");
  ASSERT_EQ(run_redirected("--batch disk"), 0) << dir.read("out.txt");
  const CatalogFile c = catalog();
  std::map<std::string, std::string> id_comments;  // subdirectory -> comment of its .ID entry
  // Counted apart from the map, which would hide a second .ID entry for the same subdirectory by
  // overwriting the first.
  std::size_t ids = 0;
  for (const FileRecord& f : c.files) {
    if (f.name[0] != '\0') continue;
    ++ids;
    // The name can be null, which must not reach std::string, so it is taken as empty.
    id_comments[c.subdirs[f.subdir].name ? c.subdirs[f.subdir].name : ""] = f.comment ? f.comment : "";
  }
  const std::map<std::string, std::string> expected = {{"\\MYPROJ~1", "My Projects"},
                                                       {"\\MYPROJ~1\\R_SUM_~1", "R\x82sum\x82 2024"},
                                                       {"\\DIR~1", "Dir"},
                                                       {"\\DIR~2", "dir"}};
  EXPECT_EQ(id_comments, expected);
  EXPECT_EQ(ids, expected.size());  // PLAIN and DIR need none
  EXPECT_TRUE(in_record_order(c));
}

// Disk numbers run from 0 to 32767. The next one, 32768, is 0x8000, the bit that marks an archive
// member in a file record's volume field.
TEST_F(Indexer, TheDiskAfter32768IsRefusedBeforeAnythingIsWritten) {
  CatalogBuilder b;
  // The names D0 to D32767 are all different and none is TREE, so the refusal can only come from
  // the number of disks.
  for (int v = 0; v < 32768; ++v) b.volumes.push_back({"D" + std::to_string(v)});
  b.write(dir.path("VOLARIUM.DIR"));
  const std::string before = dir.read("VOLARIUM.DIR");
  dir.write("tree/a.txt", "a");
  EXPECT_EQ(run_redirected("--batch tree"), 1);
  EXPECT_NE(dir.read("out.txt").find("would take the catalog past 32768 disks; catalog not changed"), std::string::npos)
      << dir.read("out.txt");
  EXPECT_EQ(dir.read("VOLARIUM.DIR"), before);
}

// Output into a file: every warning and every summary line, and nothing
// of a screen (no escape sequences, no padding).
TEST_F(Indexer, RedirectedOutputHoldsEveryWarning) {
  // Each file starts with the signature of a ZIP entry but has no valid one after it. The indexer
  // warns once for each, 13 in all, and still saves the catalog with status 0.
  for (int i = 0; i < 13; ++i) dir.write("tree/broken" + std::to_string(i) + ".zip", "PK\x03\x04 not really");
  ASSERT_EQ(run_redirected("--batch tree"), 0);
  const std::string out = dir.read("out.txt");
  std::size_t warnings = 0;
  for (const std::string& line : lines_of(out)) {
    warnings += line.starts_with("Warning: ");
    // An escape or a carriage return would mean that screen output had leaked into the file.
    EXPECT_EQ(line.find_first_of("\x1b\r"), std::string::npos) << line;
    EXPECT_TRUE(line.empty() || line.back() != ' ') << line;
  }
  EXPECT_EQ(warnings, 13u) << out;
  EXPECT_NE(out.find("  added as disk 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Saved " + dir.path("VOLARIUM.DIR") + ": 1 disks"), std::string::npos) << out;
}

// A source that cannot be read never empties its volume.
TEST_F(Indexer, RefreshFromAnUnreadableDirectoryIsRefused) {
  make_tree();
  // Permission bits do not stop root, so when the tests run as root the refresh is started as
  // nobody instead.
  const std::string as_other_user = ::geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups " : "";
  // The other user must be able to enter the scratch directory and use the files in it, or the run
  // would fail for a reason other than the unreadable tree.
  if (!as_other_user.empty()) sh("chown -R nobody '" + dir.path() + "'");
  ASSERT_EQ(run_redirected("--batch tree"), 0) << dir.read("out.txt");
  const std::string before = dir.read("VOLARIUM.DIR");
  sh("chmod 000 '" + dir.path("tree") + "'");
  const int status = std::system(("cd '" + dir.path() + "' && VLRNOPAUSE=1 VLRDRIVES= " + as_other_user + "'" +
                                  kIndexer + "' --batch --refresh tree >out.txt 2>&1 </dev/null")
                                     .c_str());
  // Restored before any check, so that the scratch directory can be cleaned up whatever the
  // outcome.
  sh("chmod 755 '" + dir.path("tree") + "'");
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(dir.read("out.txt").find("tree: cannot be read; catalog not changed"), std::string::npos)
      << dir.read("out.txt");
  EXPECT_EQ(dir.read("VOLARIUM.DIR"), before);
}

TEST_F(Indexer, BatchWithADamagedConfigurationEndsAtOnce) {
  ConfigFile config;
  config.write(dir.path("VOLARIUM.CNF"));
  // The valid configuration is cut to its first 40 bytes. With --batch the program must report
  // this and end, since no key is ever typed here.
  dir.write("VOLARIUM.CNF", dir.read("VOLARIUM.CNF").substr(0, 40));
  dir.write("tree/a.txt", "a");
  EXPECT_EQ(run({"--batch", "tree"}, "Error reading configuration file " + dir.path("VOLARIUM.CNF")), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.path("VOLARIUM.DIR")));
}

TEST_F(Indexer, LongLabelsAreCutWithAWarningAndAClashRefused) {
  // Both names are longer than 11 characters and are cut to the same "MY PHOTOS 2", so the second
  // folder clashes with the first although the full names differ.
  dir.write("My Photos 2019/a.jpg", "a");
  dir.write("My Photos 2020/b.jpg", "b");
  ASSERT_EQ(run_redirected("--batch 'My Photos 2019'"), 0);
  EXPECT_NE(dir.read("out.txt").find("Warning: label \"My Photos 2019\" cut to MY PHOTOS 2"), std::string::npos)
      << dir.read("out.txt");
  const std::string before = dir.read("VOLARIUM.DIR");
  EXPECT_EQ(run_redirected("--batch 'My Photos 2020'"), 1);
  EXPECT_NE(dir.read("out.txt").find("Label \"My Photos 2020\", cut to MY PHOTOS 2, is that of a disk already in "
                                     "the catalog: give another with --label (or --label \"MY PHOTOS 2\" "
                                     "--refresh to index that disk again)"),
            std::string::npos)
      << dir.read("out.txt");
  EXPECT_EQ(dir.read("VOLARIUM.DIR"), before);
  EXPECT_EQ(run_redirected("--batch --label PHOTOS2020 'My Photos 2020'"), 0);
  // A refresh finds the disk by the label as it was cut and stored, not by the folder's full name.
  EXPECT_EQ(run_redirected("--batch --label 'MY PHOTOS 2' --refresh 'My Photos 2019'"), 0) << dir.read("out.txt");
  EXPECT_EQ(run_redirected("--batch --label X a b"), 2);
  EXPECT_NE(dir.read("out.txt").find("--label names the volume of one SOURCE only"), std::string::npos);
}

TEST_F(Indexer, CatalogAndConfigurationByHostPaths) {
  dir.write("tree/a.txt", "a");
  // The blanks and the length rule this out as a DOS directory name, so it works only if the
  // options take host paths as they are.
  const std::string cats = dir.path("long directory name");
  std::filesystem::create_directories(cats);
  std::filesystem::copy_file(dir.path("VOLARIUM.CNF"), cats + "/my settings.cnf");
  ASSERT_EQ(run_redirected("--batch --config '" + cats + "/my settings.cnf' --catalog '" + cats + "/MINE.DIR' tree"), 0)
      << dir.read("out.txt");
  EXPECT_NE(dir.read("out.txt").find("Saved " + cats + "/MINE.DIR: 1 disks"), std::string::npos) << dir.read("out.txt");
  EXPECT_EQ(catalog_at(cats + "/MINE.DIR").volumes.size(), 1u);
  EXPECT_EQ(run_redirected("--batch --catalog '" + dir.path("missing dir") + "/MINE.DIR' tree"), 1);
  EXPECT_NE(dir.read("out.txt").find("Cannot use " + dir.path("missing dir") + "/MINE.DIR: " + dir.path("missing dir") +
                                     " does not exist"),
            std::string::npos)
      << dir.read("out.txt");
}

// The limits of the configuration grow to the catalog, so that LISTMAKR
// opens it; a missing configuration is written with them.
TEST_F(Indexer, ConfigurationLimitsRaisedToFitTheCatalog) {
  // .ID entries are off in this configuration and "tree" holds no archives, so 20 files make
  // exactly 20 records, twice the limit set here.
  ConfigFile config;
  config.words[12] = 10;  // Maximum number of Files
  config.write(dir.path("VOLARIUM.CNF"));
  for (int i = 0; i < 20; ++i) dir.write("tree/f" + std::to_string(i) + ".txt", "x");
  ASSERT_EQ(run_redirected("--batch --keep-limits tree"), 0);
  EXPECT_NE(dir.read("out.txt").find("LISTMAKR needs limits of 20 files"), std::string::npos) << dir.read("out.txt");
  EXPECT_EQ(dir.read("VOLARIUM.CNF"), config.bytes());

  ASSERT_EQ(run_redirected("--batch --refresh tree"), 0);
  EXPECT_NE(dir.read("out.txt").find("Raised the limits in " + dir.path("VOLARIUM.CNF") + " to 20 files"),
            std::string::npos)
      << dir.read("out.txt");
  // Comparing whole files shows that only this one word was changed and the user's other settings
  // stayed.
  ConfigFile raised = config;
  raised.words[12] = 20;
  EXPECT_EQ(dir.read("VOLARIUM.CNF"), raised.bytes());

  // On a terminal the user is asked.
  config.words[12] = 10;
  config.write(dir.path("VOLARIUM.CNF"));
  EXPECT_EQ(run({"--refresh", "tree"}, "left as it is", {}, "n\r"), 0);
  EXPECT_EQ(dir.read("VOLARIUM.CNF"), config.bytes());
  EXPECT_EQ(run({"--refresh", "tree"}, "Raised the limits in " + dir.path("VOLARIUM.CNF"), {}, "y\r"), 0);
  EXPECT_EQ(dir.read("VOLARIUM.CNF"), raised.bytes());

  // Past the default limits of 3000 files.
  std::filesystem::remove(dir.path("VOLARIUM.CNF"));
  // Starts at 20 because f0 to f19 exist already, which brings the tree to 3001 files. The message
  // says 3002, as the default settings add the disk's .ID entry.
  for (int i = 20; i < 3001; ++i) dir.write("tree/f" + std::to_string(i) + ".txt", "x");
  ASSERT_EQ(run_redirected("--batch --catalog NEW.DIR tree"), 0);
  EXPECT_NE(dir.read("out.txt").find("Wrote " + dir.path("VOLARIUM.CNF") +
                                     " with the default settings and limits of 3002 files"),
            std::string::npos)
      << dir.read("out.txt");
  PtyRunner listmakr(kListmakr, PtyOptions{{"*", "NEW.DIR"}, {{"VLRNOPAUSE", "1"}, {"VLRDRIVES", ""}}, dir.path()});
  ASSERT_TRUE(listmakr.wait_for_text("Listmakr Main Menu"));
}

// "café" typed into LISTMAKR's universal search finds the file whose long
// name holds it.
TEST_F(Indexer, ListmakrFindsAnAccentedLongNameByUniversalSearch) {
  dir.write("disk/caf\xc3\xa9 notes.txt", "x");
  // The unaccented twin must not be found, or the search would be ignoring the accent.
  dir.write("disk/cafe plain.txt", "x");
  dir.write("VLRPRINT.DEF",
            "Plain\n----\nprinter name\nPlain\nlabel id\nPLAIN\nprinter 1,2,... init\n0\nlabel init\n0\n"
            "cover init\n0\ndeinit\n0\nlm\n0\nlc\n0\nlw\n0\nls\n0\nll\n0\nlp\n0\ncm\n0\ncw\n0\ncl\n0\n"
            "adv\n0\nside\n0\ntop\n0\nul\n0\nur\n0\nll\n0\nlr\n0\n");
  ASSERT_EQ(run_redirected("--batch disk"), 0) << dir.read("out.txt");
  PtyRunner p(kListmakr, PtyOptions{{"*", "*"},
                                    {{"VLRNOPAUSE", "1"}, {"VLRDRIVES", ""}, {"VLRESCDELAY", "5"}, {"VLRPRINT", ""}},
                                    dir.path()});
  ASSERT_TRUE(p.wait_for_text("Listmakr Main Menu"));
  // Each answer is sent only after its question has appeared. The empty answer to the second
  // "Search string: " ends the list of strings.
  const std::pair<const char*, const char*> steps[] = {
      {"Listmakr Main Menu", "M"},
      {"Enter/edit printer configuration file name:", "\r"},
      {"How many columns for multi-column listing", "1\r"},
      {"Output to Printer, Screen or Disk (P/S/D)? ", "D"},
      {"Enter disk file name: ", "LIST.TXT\r"},
      {"Do you want headers in disk file? (Y/N) ", "N"},
      {"Enter/edit list of desired options (none for all files)", "11\r"},
      {"Search string: ", "caf\xc3\xa9\r"},
      {"Search string: ", "\r"},
      {"Enter/edit options separated by commas (none for unsorted)", "\r"},
  };
  for (const auto& [question, keys] : steps) {
    ASSERT_TRUE(p.wait_for_text(question)) << question;
    p.type(keys);
  }
  // The return of the menu shows that the listing is finished, so LIST.TXT can be read.
  ASSERT_TRUE(p.wait_for_text("Listmakr Main Menu"));
  const std::string listing = dir.read("LIST.TXT");
  // Found by its comment: its name holds no "café".
  EXPECT_NE(listing.find("CAF_NO~1 TXT"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("CAFEPL~1"), std::string::npos) << listing;
}

// Ctrl-C ends the run at once, even while a question waits for its
// answer, and the catalog is not written.
TEST_F(Indexer, CtrlCAtAQuestionStopsTheRun) {
  constexpr int kAskExtract = 18;
  ConfigFile config;
  config.flags[kAskExtract] = 'Y';
  config.archive_types[kZip] = 'Y';
  config.write(dir.path("VOLARIUM.CNF"));
  dir.write("tree/src.zip", zip_archive({{"MAIN.C", "int main;", 0x1A21, 0, ""}}));
  // Started directly and not through run(), which can only type an answer and has no way to send
  // Ctrl-C.
  PtyRunner p(kIndexer, PtyOptions{{"tree"}, {{"VLRNOPAUSE", "1"}, {"VLRDRIVES", ""}}, dir.path()});
  ASSERT_TRUE(p.wait_for_text("Extract archive info from \\SRC.ZIP (Y/N)?"));
  p.ctrl_c();
  ASSERT_TRUE(p.wait_for_text("Interrupted, catalog not changed"));
  int status = -1;
  ASSERT_TRUE(p.wait_for_exit(&status));
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.path("VOLARIUM.DIR")));
}

}  // namespace
}  // namespace vlr::testing
