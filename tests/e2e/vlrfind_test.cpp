// VLRFIND as a user runs it from the shell, on catalogs that VLRINDEX made
// from a small folder tree and a FAT floppy image (mkfs.fat, mcopy): a long
// host name found by --long, duplicates across two catalogs, the use of
// each disk, "files not backed up" for one disk giving the files of
// LISTMAKR's own report on the same catalog, CSV read back by Python's CSV
// reader, and bad inputs that end with a message and status 2, never a
// hang.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/catalog_writer.h"
#include "support/config_writer.h"
#include "support/pty_runner.h"
#include "support/scratch_dir.h"

namespace vlr::testing {
namespace {

const std::string kBin = VLR_BIN_DIR;

// The status stays -1 when the run did not exit normally, for example when a signal killed the
// shell; no expected status matches that.
struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// Wraps an argument for the shell in single quotes, so that patterns such as *first.txt reach the
// program unexpanded. A quote inside closes the string, adds an escaped quote and opens it again:
// it's becomes 'it'\''s'.
std::string quoted(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

class Vlrfind : public ::testing::Test {
 protected:
  ScratchDir dir;

  // A failed ASSERT returns from this helper only; the caller goes on with its next step, though
  // the test is marked as failed.
  void sh(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

  void SetUp() override {
    // The settings file goes into the scratch directory, which is also the working directory of
    // the programs run below.
    ConfigFile config;
    config.write(dir.path("VOLARIUM.CNF"));
    // The same AUTOEXEC.BAT, to the second, in the tree and on the floppy.
    for (const char* place : {"tree", "fat"}) {
      // These are 11 bytes, 9 characters and CR LF, a size the expected listings below rely on.
      dir.write(std::string(place) + "/AUTOEXEC.BAT", "@echo off\r\n");
      // Writing a file sets its time to now, so touch has to come after the write. FAT keeps times
      // in steps of two seconds; the even 10 survives the copy to the floppy unchanged.
      sh("touch -d '1994-05-06 07:08:10' " + dir.path(std::string(place) + "/AUTOEXEC.BAT"));
    }
    // The name does not fit 8.3, so the catalog holds it as README~1.TXT with the long name beside
    // it. Its 6 bytes are checked below.
    dir.write("tree/Read me first.txt", "hello\n");
    dir.write("tree/notes.txt", "notes\n");
    dir.write("tree/Old Tools/gone.txt", "soon gone\n");
    dir.write("fat/BIG.DAT", std::string(20000, 'b'));
    sh("touch -d '1994-05-06 07:08:10' " + dir.path("tree/notes.txt"));
    const std::string img = dir.path("floppy.img");
    // -C creates the image, of 1440 blocks of 1 KiB, and the label FLOPPY1 is the disk name that
    // the listings show.
    sh("mkfs.fat -C -n FLOPPY1 " + img + " 1440 >/dev/null");
    // -m keeps the modification time. Without it the floppy's AUTOEXEC.BAT would be dated now and
    // no longer be a duplicate of the tree's.
    sh("mcopy -i " + img + " -m " + dir.path("fat/AUTOEXEC.BAT") + " " + dir.path("fat/BIG.DAT") + " ::/");
    index({"--catalog", "TREE.DIR", "tree"});
    index({"--catalog", "FLOPPY.DIR", "floppy.img"});
    // Both disks in one catalog serve the tests that compare disks within a catalog; the two
    // single catalogs above serve the search across catalogs.
    index({"--catalog", "BOTH.DIR", "tree", "floppy.img"});
  }

  void index(std::vector<std::string> args) {
    args.insert(args.begin(), "--batch");
    // The fixed time zone keeps the recorded file times from depending on the zone of the machine
    // that runs the test.
    PtyRunner p(kBin + "/vlrindex", PtyOptions{args, {{"VLRNOPAUSE", "1"}, {"VLRDRIVES", ""}, {"TZ", "UTC"}}, dir.path()});
    ASSERT_TRUE(p.wait_for_text("Saved")) << p.screen_dump();
    int status = -1;
    ASSERT_TRUE(p.wait_for_exit(&status));
    ASSERT_EQ(status, 0);
  }

  // vlrfind in the scratch directory, its output and messages apart; a run
  // that does not end within 20 seconds has status 124.
  Result find(const std::vector<std::string>& args) {
    // The cd lets the tests pass bare catalog names and find the same names in the messages. The
    // env part keeps the tester's own settings from changing the output.
    std::string command = "cd " + quoted(dir.path()) + " && env -u VLRIDIR -u NO_COLOR VLRDRIVES= timeout 20 " +
                          kBin + "/vlrfind";
    for (const std::string& a : args) command += " " + quoted(a);
    // popen gives only standard output, so messages go by way of a file. Standard input is empty,
    // so a read from it ends at once.
    command += " 2>" + quoted(dir.path("stderr")) + " </dev/null";
    Result r;
    std::FILE* p = ::popen(command.c_str(), "r");
    char buf[4096];
    // Reads to the end before pclose, so a long output cannot leave the program blocked on a full
    // pipe.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    const int wait = ::pclose(p);
    r.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    // Read only after pclose has waited for the program, when the file is complete.
    r.err = dir.read("stderr");
    return r;
  }
};

TEST_F(Vlrfind, FindsALongNamedFileByItsLongName) {
  const Result r = find({"-d", "TREE.DIR", "--long", "*first.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  // rfind with position 0 matches only at the very start, so this tests a prefix; the 6 is the
  // size of "hello\n".
  EXPECT_EQ(r.out.rfind("TREE:\\README~1.TXT  6  ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("  Read me first.txt\n"), std::string::npos) << r.out;
  EXPECT_EQ(find({"-d", "TREE.DIR", "*first.txt"}).status, 1);  // not by its short name
}

TEST_F(Vlrfind, DuplicatesAcrossTwoCatalogsAndTheUseOfEachDisk) {
  Result r = find({"-d", "TREE.DIR", "-d", "FLOPPY.DIR", "--duplicates"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(lines_of(r.out), (std::vector<std::string>{
                                 "2 copies of AUTOEXEC.BAT",
                                 "  TREE.DIR:TREE:\\AUTOEXEC.BAT       11  1994-05-06 07:08",
                                 "  FLOPPY.DIR:FLOPPY1:\\AUTOEXEC.BAT  11  1994-05-06 07:08",
                             }));
  // NOTES.TXT has the same date but another size: no duplicate.
  r = find({"-d", "BOTH.DIR", "--du"});
  EXPECT_EQ(r.status, 0) << r.err;
  // FLOPPY1 has 20000 + 11 = 20011 bytes; TREE has 11 + 6 + 6 + 10 = 33, the file in its subfolder
  // included.
  EXPECT_EQ(lines_of(r.out), (std::vector<std::string>{
                                 "FLOPPY1  2 files  20011 bytes  largest FLOPPY1:\\BIG.DAT (20000 bytes)",
                                 "TREE     4 files     33 bytes  largest TREE:\\AUTOEXEC.BAT (11 bytes)",
                             }));
}

// The file names of a LISTMAKR file listing without headers ("NAME EXT
// ..." per line, or "NAME" alone where the extension is empty).
std::set<std::string> listed_names(const std::string& report) {
  std::set<std::string> names;
  for (const std::string& line : lines_of(report)) {
    // A name takes columns 0 to 7 and an extension columns 9 to 11, so a shorter line is no file
    // line, and the substr calls stay in range.
    if (line.size() < 12) continue;
    std::string name = line.substr(0, 8), ext = line.substr(9, 3);
    // Cuts the padding: "NOTES   " becomes "NOTES". For a field of blanks the search gives npos,
    // and npos + 1 is 0, so the whole field is erased.
    name.erase(name.find_last_not_of(' ') + 1);
    ext.erase(ext.find_last_not_of(' ') + 1);
    names.insert(ext.empty() ? name : name + "." + ext);
  }
  return names;
}

TEST_F(Vlrfind, NotBackedUpGivesTheFilesOfListmakrsReport) {
  sh(kBin + "/samples/make_samples " + dir.path("samples") + " >/dev/null");
  // Of the samples only this file is needed, and LISTMAKR runs in the scratch directory.
  std::filesystem::copy_file(dir.path("samples/VLRPRINT.DEF"), dir.path("VLRPRINT.DEF"));
  {
    PtyRunner p(kBin + "/listmakr", PtyOptions{{"*", "BOTH.DIR"},
                                               {{"VLRNOPAUSE", "1"}, {"VLRDRIVES", ""}, {"VLRESCDELAY", "5"}},
                                               dir.path()});
    // Questions in the order LISTMAKR asks them, each with the keys that lead to the next. The
    // column answer is two literals because a hex escape would take the 1 after it as another
    // digit.
    const std::pair<const char*, const char*> answers[] = {
        {"Listmakr Main Menu", "B"},
        {"Enter/edit printer configuration file name:", "\r"},
        {"How many columns for files not backed up:", "\x7f\x7f" "1\r"},
        {"Output to Printer, Screen or Disk (P/S/D)? ", "D"},
        {"Enter disk file name: ", "NOBACKUP.TXT\r"},
        {"Do you want headers in disk file? (Y/N) ", "N"},
        {"Enter name (no wildcards) of disk to check for backups: ", "TREE\r"},
        {"Enter/edit list of desired options (none for all files)", "\r"},
    };
    for (const auto& [question, keys] : answers) {
      ASSERT_TRUE(p.wait_for_text(question)) << question << "\n" << p.screen_dump();
      p.type(keys);
    }
    // Back at the menu, with nothing under it: the report is written.
    const auto menu_alone = [&] {
      // The title alone is not enough: the rows from 17 down must be blank too, or the wait could
      // end while something is still shown under the menu.
      if (p.find_row("Listmakr Main Menu") < 0) return false;
      for (int row = 17; row < p.rows(); ++row)
        if (p.row_text(row).find_first_not_of(' ') != std::string::npos) return false;
      return true;
    };
    ASSERT_TRUE(p.wait_until(menu_alone, "the main menu alone")) << p.screen_dump();
    // Ctrl-Q, typed at the main menu, ends the program.
    p.type("\x11");
    int status = -1;
    ASSERT_TRUE(p.wait_for_exit(&status)) << p.screen_dump();
  }
  const std::set<std::string> report = listed_names(dir.read("NOBACKUP.TXT"));
  // AUTOEXEC.BAT is absent because FLOPPY1 holds the same file; the other three exist on TREE
  // alone.
  EXPECT_EQ(report, (std::set<std::string>{"NOTES.TXT", "README~1.TXT", "GONE.TXT"}));

  const Result r = find({"-d", "BOTH.DIR", "--not-backed-up", "--disk", "tree", "--format", "plain"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::set<std::string> found;
  // Keeps what follows the last backslash, since the report has no paths: TREE:\NOTES.TXT gives
  // NOTES.TXT.
  for (const std::string& location : lines_of(r.out)) found.insert(location.substr(location.rfind('\\') + 1));
  EXPECT_EQ(found, report) << r.out;
}

TEST_F(Vlrfind, CsvReadBackByACsvReader) {
  // The minus sorts largest first, so BIG.DAT leads. The smallest files, two of 6 bytes, are both
  // on TREE, so the last row's disk does not depend on how the tie is broken.
  const Result r = find({"-d", "BOTH.DIR", "--format", "csv", "--sort", "-size"});
  ASSERT_EQ(r.status, 0) << r.err;
  dir.write("out.csv", r.out);
  // Prints the row count, fields of the first and last rows, and the comment column of
  // README~1.TXT, which carries the long name.
  dir.write("read.py",
            "import csv, sys\n"
            "rows = list(csv.DictReader(open(sys.argv[1], newline='')))\n"
            "print(len(rows), rows[0]['location'], rows[0]['size'], rows[-1]['disk'])\n"
            "print([r['comment'] for r in rows if r['name'] == 'README~1.TXT'][0])\n");
  const std::string command = "python3 " + dir.path("read.py") + " " + dir.path("out.csv");
  std::FILE* p = ::popen(command.c_str(), "r");
  char buf[1024] = {};
  const std::size_t n = std::fread(buf, 1, sizeof buf - 1, p);
  ASSERT_EQ(::pclose(p), 0);
  EXPECT_EQ(std::string(buf, n), "6 FLOPPY1:\\BIG.DAT 20000 TREE\nRead me first.txt\n");
  EXPECT_EQ(find({"-d", "BOTH.DIR", "--count"}).out, "6\n");
}

TEST_F(Vlrfind, BadInputsEndWithAMessageAndStatus2) {
  dir.write("empty/readme.txt", "no catalogs here\n");
  // Only the first 100 bytes of a good catalog, so it breaks off early.
  dir.write("DAMAGED.DIR", dir.read("TREE.DIR").substr(0, 100));
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here. A hang
  // would show as status 124 instead of 2.
  sh("mkfifo " + dir.path("fifo.dir"));
  struct Case {
    std::vector<std::string> args;
    // Compared as the start of the error output, so an entry without a final newline leaves the
    // rest of the message open.
    std::string message;
  } cases[] = {
      {{"--frobnicate"}, "vlrfind: unknown option --frobnicate\nTry 'vlrfind --help'.\n"},
      {{"-d", "TREE.DIR", "--size", "12Q"}, "vlrfind: --size: bad value '12Q' (+N, -N or N bytes, with k, M or G)\n"},
      {{"-d", "TREE.DIR", "--newer", "2026-13-01"}, "vlrfind: --newer: bad value '2026-13-01'"},
      {{"-d", "empty"}, "vlrfind: empty: a directory without catalog files\n"},
      {{"-d", "DAMAGED.DIR"}, "vlrfind: DAMAGED.DIR: damaged catalog"},
      {{"-d", "fifo.dir"}, "vlrfind: fifo.dir: not a regular file, or not readable\n"},
      {{"-d", "NOSUCH.DIR"}, "vlrfind: NOSUCH.DIR: no such file\n"},
      {{"-d", "nodir/X.DIR"}, "vlrfind: Cannot use nodir/X.DIR: "},
      {{"-d", "TREE.DIR", "-s", "colour"}, "vlrfind: --sort: unknown sort key 'colour'"},
  };
  for (const Case& c : cases) {
    const Result r = find(c.args);
    EXPECT_EQ(r.status, 2) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // A damaged catalog among good ones: the others are searched.
  const Result r = find({"-d", "DAMAGED.DIR", "-d", "FLOPPY.DIR", "BIG.*", "--format", "plain"});
  // One bad catalog makes the status 2 even though a match was found. With two catalogs given, the
  // location starts with the catalog's name.
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "FLOPPY.DIR:FLOPPY1:\\BIG.DAT\n");
  EXPECT_EQ(find({"--help"}).status, 0);
  EXPECT_EQ(find({"--version"}).out.rfind("vlrfind ", 0), 0u);
}

}  // namespace
}  // namespace vlr::testing
