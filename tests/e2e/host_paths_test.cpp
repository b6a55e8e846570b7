// Linux paths as a user types them, each program started from a working
// directory of its own (drive C:) with the files elsewhere: absolute and
// relative paths, "..", "~", long names with blanks; outputs created under
// the host name given; a long-named file replaced through its alias typed
// at a DOS prompt; and host paths that cannot be reached.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/catalog_reader.h"
#include "support/catalog_writer.h"
#include "support/config_writer.h"
#include "support/e2e_checks.h"
#include "support/pty_runner.h"
#include "support/scratch_dir.h"

namespace vlr::testing {
namespace {

const std::string kBin = VLR_BIN_DIR;
constexpr const char* kMainMenu = "Listmakr Main Menu";
constexpr std::uint16_t kConfFileLimit = 2000;  // "Maximum number of Files" of conf/VOLARIUM.CNF

// Three disks with two files each.
CatalogBuilder three_disks() {
  CatalogBuilder b;
  b.volumes = {{"DISK1"}, {"DISK2"}, {"DISK3"}};
  // Each disk gets README.TXT and one file of its own (MAIN0.C, MAIN1.C, MAIN2.C). That makes the
  // six files the tests expect to see loaded, and README.TXT is the one name found on all three
  // disks, which the comment import relies on.
  for (std::uint16_t v = 0; v < 3; ++v) {
    b.files.push_back(test_file("README", "TXT", v, 0));
    b.files.push_back(test_file("MAIN" + std::to_string(v), "C", v, 0));
  }
  return b;
}

// <tmp>/start is the working directory (holding a configuration file, as
// listmakr_loads wants); the files the tests name lie beside it.
class HostPaths : public ::testing::Test {
 protected:
  ScratchDir tmp;
  // Held by pointer so that one test can run several programs in turn; each run() replaces the
  // runner, and the old one is destroyed only after the new one has been constructed.
  std::unique_ptr<PtyRunner> program;

  void SetUp() override {
    for (const char* d : {"start", "conf", "cats", "My Catalogs"}) std::filesystem::create_directories(tmp.path(d));
    ConfigFile{}.write(tmp.path("start/VOLARIUM.CNF"));
    ConfigFile conf;  // told apart by its file limit
    // The statistics screen shows this number as "(2000 max)", so a test can tell that this
    // configuration was read and not the one in the working directory.
    conf.words[12] = kConfFileLimit;
    conf.write(tmp.path("conf/VOLARIUM.CNF"));
    three_disks().write(tmp.path("cats/VOLARIUM.DIR"));
    three_disks().write(tmp.path("My Catalogs/floppies 1990.dir"));
  }
  void start(const std::string& name, std::vector<std::string> args,
             std::vector<std::pair<std::string, std::string>> env = {}) {
    run(kBin + "/" + name, std::move(args), std::move(env));
  }
  // The superuser enters every directory: a permission is tried as nobody.
  void start_unprivileged(const std::string& name, std::vector<std::string> args) {
    // For an ordinary user the directory permissions already apply, so the program is started
    // directly.
    if (::geteuid() != 0) return start(name, std::move(args));
    // setpriv drops to user and group 65534 and then runs the program named after its options, so
    // the program's path has to stand between those options and its own arguments.
    args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", kBin + "/" + name});
    run("/usr/bin/setpriv", std::move(args), {});
  }
  void run(const std::string& path, std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> env) {
    env.insert(env.end(), {{"VLRNOPAUSE", "1"}, {"VLRDRIVES", ""}, {"VLRESCDELAY", "5"}});
    // The working directory is start for each program, so relative arguments such as ../cats are
    // resolved from there.
    program = std::make_unique<PtyRunner>(path, PtyOptions{std::move(args), std::move(env), tmp.path("start")});
  }
  void answer(const std::string& prompt, const std::string& keys) {
    // A fatal failure here returns only from this helper, not from the test. With empty keys the
    // call just waits for the prompt, which lets a test look at the name offered before it presses
    // Enter.
    ASSERT_TRUE(program->wait_for_text(prompt)) << prompt;
    program->type(keys);
  }
  // The statistics of the catalog loaded at start-up: its files and its
  // DOS name.
  void expect_loaded(std::size_t files, const std::string& dos_name) {
    ASSERT_TRUE(program->wait_for_text(kMainMenu));
    // The key is a main menu command, so the menu must be up before it is typed.
    program->type("d");
    ASSERT_TRUE(program->wait_for_text(std::to_string(files) + "  files"));
    EXPECT_GE(program->find_row("Current database name: " + dos_name), 0) << program->screen_dump();
  }
  int status() {
    // Stays -1 if the program doesn't end in time, which matches neither 0 nor 1, so the caller's
    // comparison fails too. The wait uses EXPECT because ASSERT can't be used in a function that
    // returns a value.
    int s = -1;
    EXPECT_TRUE(program->wait_for_exit(&s));
    return s;
  }
};

TEST_F(HostPaths, ListmakrTakesAnAbsoluteConfigurationAndALongCatalogPath) {
  start("listmakr", {tmp.path("conf/VOLARIUM.CNF"), tmp.path("My Catalogs/floppies 1990.dir")});
  // conf is reached through D:, "My Catalogs" through E:.
  expect_loaded(6, "E:\\FLOPPI~1.DIR");
  // Shows that the absolute path won over the VOLARIUM.CNF lying in the working directory.
  EXPECT_GE(program->find_row("(" + std::to_string(kConfFileLimit) + " max)"), 0) << program->screen_dump();
}

TEST_F(HostPaths, ListmakrFindsItsFilesThroughVlricnfAndVlridir) {
  start("listmakr", {},
        {{"VLRICNF", tmp.path("conf/VOLARIUM.CNF")}, {"VLRIDIR", tmp.path("My Catalogs/floppies 1990.dir")}});
  // Not named on the command line, the catalog is asked for.
  answer("Enter/edit input database file name or ESC to abort:", "");
  // The name from VLRIDIR is offered under its DOS alias: "floppies 1990.dir" becomes the first
  // six letters, ~1 and the extension.
  EXPECT_GE(program->find_row("E:\\FLOPPI~1.DIR"), 0) << program->screen_dump();
  program->enter();
  expect_loaded(6, "E:\\FLOPPI~1.DIR");
  EXPECT_GE(program->find_row("(" + std::to_string(kConfFileLimit) + " max)"), 0) << program->screen_dump();
}

TEST_F(HostPaths, ATildeStandsForHome) {
  std::filesystem::create_directories(tmp.path("home"));
  // Moves the catalog so that it can be reached only through the new home directory. The
  // configuration is written beside it, so both arguments lie in one directory and take a single
  // drive, D:.
  std::filesystem::rename(tmp.path("cats"), tmp.path("home/cats"));
  ConfigFile{}.write(tmp.path("home/cats/VOLARIUM.CNF"));
  start("listmakr", {"~/cats/VOLARIUM.CNF", "~/cats/VOLARIUM.DIR"}, {{"HOME", tmp.path("home")}});
  expect_loaded(6, "D:\\VOLARIUM.DIR");
}

TEST_F(HostPaths, AReportReplacesALongNamedFileThroughItsAlias) {
  // The alias drops the blank and keeps six letters, so "my listing.txt" is typed below as
  // MYLIST~1.TXT.
  tmp.write("start/my listing.txt", "old listing");
  tmp.write("printers/Test Printer.def",
            "Test printer\n----\nprinter name\nTest\nlabel id\nTEST\nprinter 1,2,... init\n0\n"
            "label init\n0\ncover init\n0\ndeinit\n0\n"
            "lm\n0\nlc\n0\nlw\n0\nls\n0\nll\n0\nlp\n0\ncm\n0\ncw\n0\ncl\n0\n"
            "adv\n0\nside\n0\ntop\n0\nul\n0\nur\n0\nll\n0\nlr\n0\n");
  start("listmakr", {"*", "../cats/VOLARIUM.DIR"}, {{"VLRPRINT", tmp.path("printers/Test Printer.def")}});
  ASSERT_TRUE(program->wait_for_text(kMainMenu));
  program->type("M");
  // The catalog's directory is D:, the printer definition's E:.
  answer("Enter/edit printer configuration file name:", "");
  EXPECT_GE(program->find_row("E:\\TESTPR~1.DEF"), 0) << program->screen_dump();
  program->enter();
  answer("How many columns for multi-column listing: 2", "\r");
  answer("Output to Printer, Screen or Disk (P/S/D)? ", "D");
  answer("Enter disk file name: ", "MYLIST~1.TXT\r");
  answer("File MYLIST~1.TXT already exists, OK to overwrite it (Y/N)? ", "Y");
  answer("Do you want headers in disk file? (Y/N) ", "\r");
  answer("Enter/edit list of desired options (none for all files)", "\r");
  answer("Enter/edit options separated by commas (none for unsorted)", "\r");
  ASSERT_TRUE(program->wait_for_text(kMainMenu));
  // The new report must be under the long name; the listing after it shows that no second file
  // called MYLIST~1.TXT was created.
  EXPECT_NE(tmp.read("start/my listing.txt").find("README   TXT"), std::string::npos) << tmp.read("start/my listing.txt");
  EXPECT_EQ(tmp.listing("start"), "VOLARIUM.CNF my listing.txt");
}

TEST_F(HostPaths, VlrimportReadsALongNamedCommentFileIntoACatalogGivenRelatively) {
  // "readme.txt" takes columns 1 to 10 and three blanks follow, so the comment starts in column
  // 14, as answered below. The lower-case name has to match README.TXT on all three disks: one
  // comment, three entries.
  tmp.write("notes for disks.txt", "readme.txt   Read this first\n");
  start("vlrimport", {"*", "../cats/VOLARIUM.DIR", tmp.path("notes for disks.txt")});
  answer("Strip high-bits from file? (Y/N): ", "\r");
  answer("Is input format fn.ext (Y/N): ", "y");
  answer("Enter starting column for filename: 1", "\r");
  answer("Enter starting column for comments: 14", "\r");
  answer("Do you want to replace previously existing comments in database? (Y/N): ", "n");
  answer("Enter common category for all files or return: ", "\r");
  ASSERT_TRUE(program->wait_for_text("1 different comments added to 3 database entries"));
  answer("Do you want to make another pass? (Y/N): ", "\r");
  // The catalog beside the working directory is reached through D:.
  answer("Enter/edit output database file name or ESC to abort:", "");
  EXPECT_GE(program->find_row("D:\\VOLARIUM.DIR"), 0) << program->screen_dump();
  program->enter();
  answer("D:\\VOLARIUM.DIR already exists, OK to overwrite it (Y/N)?", "y");
  EXPECT_EQ(status(), 0);
  const auto saved = read_catalog(tmp.path("cats/VOLARIUM.DIR"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->files[0].comment, "Read this first");
}

TEST_F(HostPaths, SplitAndMergeWriteTheHostNamesGivenAndListmakrLoadsThem) {
  start("vlrsplit", {"*", tmp.path("cats/VOLARIUM.DIR"), tmp.path("first half.dir"), tmp.path("second half.dir")});
  answer("Enter/edit input database file name or ESC to abort:", "\r");
  answer("Enter/edit name for output database number 1:", "");
  // cats already has D:, so the scratch directory itself, where the outputs go, becomes E:.
  EXPECT_GE(program->find_row("E:\\FIRSTH~1.DIR"), 0) << program->screen_dump();
  program->enter();
  answer("Enter/edit name for output database number 2:", "\r");
  // Space marks the first disk and W writes. The marked disk goes to the second output, which
  // gives it 2 files and leaves 4 for the first.
  answer("W - write", " W");
  ASSERT_TRUE(ends_done(*program));
  EXPECT_EQ(tmp.listing(), "My Catalogs cats conf first half.dir second half.dir start");

  // Reads the two halves just written, so the split must have ended before this starts.
  start("vlrmerge", {"*", tmp.path("first half.dir"), tmp.path("second half.dir"), tmp.path("All Disks.dir"), "-", "-"});
  ASSERT_TRUE(ends_done(*program));

  const std::pair<const char*, std::size_t> outputs[] = {{"second half.dir", 2}, {"first half.dir", 4}, {"All Disks.dir", 6}};
  for (const auto& [name, files] : outputs) {
    const auto written = read_catalog(tmp.path(name));
    ASSERT_TRUE(written) << name;
    EXPECT_EQ(written->files.size(), files) << name;
    // Besides reading the file directly, has LISTMAKR itself load it; that run needs the
    // configuration file in start.
    EXPECT_TRUE(listmakr_loads(kBin + "/listmakr", tmp.path("start"), tmp.path(name), files)) << name;
  }
}

TEST_F(HostPaths, VlrstubsCopiesACatalogGivenByAnAbsolutePath) {
  start("vlrstubs", {"*", tmp.path("cats/VOLARIUM.DIR")});
  answer("Enter/edit output database file name or ESC to abort:", "");
  // The output is offered in the input catalog's directory (D:), not in the working directory.
  EXPECT_GE(program->find_row("D:\\ID-ADDED.DIR"), 0) << program->screen_dump();
  program->enter();
  ASSERT_TRUE(ends_done(*program));
  const auto out = read_catalog(tmp.path("cats/ID-ADDED.DIR"));
  ASSERT_TRUE(out);
  // The copy must hold more than the six original files, since entries are added to it.
  EXPECT_GT(out->files.size(), 6u);
}

TEST_F(HostPaths, PathsThatCannotBeReachedEndTheProgramAndCreateNothing) {
  tmp.write("plain.txt", "not a directory");
  std::filesystem::create_directories(tmp.path("locked"));
  std::filesystem::permissions(tmp.path("locked"), std::filesystem::perms::none);
  // The unreachable path must be the last argument of each case, because the expected message is
  // built from args.back().
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {"listmakr", {tmp.path("nodir/VOLARIUM.CNF")}, tmp.path("nodir") + " does not exist"},
      {"listmakr", {"*", tmp.path("plain.txt/VOLARIUM.DIR")}, tmp.path("plain.txt") + " is not a directory"},
      {"vlrsplit", {"*", "*", tmp.path("nodir/first.dir")}, tmp.path("nodir") + " does not exist"},
      {"vlrmerge", {"*", "*", "*", tmp.path("locked/out.dir")}, "no permission to enter " + tmp.path("locked")},
  };
  // Taken after plain.txt and locked are made, so that a difference at the end can come only from
  // the programs.
  const std::string before = tmp.listing() + " | " + tmp.listing("start");
  for (const Case& c : cases) {
    start_unprivileged(c.program, c.args);
    EXPECT_EQ(status(), 1) << c.program;
    std::string shown;
    for (int r = 0; r < 25; ++r) shown += program->row_text(r);
    // A long path can run over the end of a row, and rows may be padded. Joining the rows and
    // removing blanks from both texts makes the comparison independent of where the message wraps.
    std::erase(shown, ' ');
    std::string expected = "Cannot use " + c.args.back() + ": " + c.reason;
    std::erase(expected, ' ');
    EXPECT_NE(shown.find(expected), std::string::npos) << program->screen_dump();
  }
  EXPECT_EQ(tmp.listing() + " | " + tmp.listing("start"), before);
  // Gives the owner access again, as an ordinary user could not open the directory to walk or
  // empty it. The loop uses only non-fatal checks, so this line is reached even when a case fails.
  std::filesystem::permissions(tmp.path("locked"), std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace vlr::testing
