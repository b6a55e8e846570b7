// The start-up steps shared by the programs: file-name composition from the
// environment and the current directory, the command-line scan, the banner
// and its pause, today's date.
#include "config/startup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/settings.h"
#include "catalog/catalog.h"
#include "platform/machine.h"
#include "support/env_var.h"
#include "support/scratch_dir.h"
#include "support/vpc.h"

namespace vlr {
namespace {

using testing::EnvVar;
using testing::ScratchDir;
using testing::WorkingDir;

// The current directory is C:\WORK: C: is a scratch directory and the
// program runs in its WORK subdirectory.
class StartupNames : public testing::VirtualPcTest {
 protected:
  // Declared first and therefore destroyed last, after the members that depend on the directory or
  // were set for the test.
  ScratchDir dir;
  std::unique_ptr<WorkingDir> cwd;
  // A null value stands for an unset variable, so settings of the user running the tests do not
  // reach them.
  EnvVar drives{"VLRDRIVES", nullptr};
  EnvVar icnf{"VLRICNF", nullptr};
  EnvVar idir{"VLRIDIR", nullptr};

  void SetUp() override {
    testing::VirtualPcTest::SetUp();
    std::filesystem::create_directories(dir.path("WORK"));
    std::filesystem::create_directories(dir.path("DATA"));
    drives_value = "C=" + dir.path();
    ::setenv("VLRDRIVES", drives_value.c_str(), 1);
    cwd = std::make_unique<WorkingDir>(dir.path("WORK"));
    // Has to come after the drive variable and the working directory are set, as C: and its
    // current directory are taken from them.
    pc().dos.configure();
  }
  // The process has to leave WORK before the scratch directory is removed.
  void TearDown() override { cwd.reset(); }

  // Runs the scan over `params` after composing the default names.
  int scan(const std::vector<const char*>& params, int accepted = 2) {
    // The scan changes only what the parameters name, so the defaults have to be in place first;
    // with no parameters they are the result.
    compose_default_names();
    // The first element is the program's own name, which the scan passes over.
    std::vector<const char*> argv{"LISTMAKR"};
    argv.insert(argv.end(), params.begin(), params.end());
    return scan_command_line(static_cast<int>(argv.size()), argv.data(), accepted);
  }
  // The row that shows the extra-parameter message, or "".
  std::string extra_message() const {
    for (int r = 0; r < 25; ++r)
      if (row_trimmed(r).find("Extra") != std::string::npos) return row_trimmed(r);
    return "";
  }

 private:
  std::string drives_value;
};

TEST_F(StartupNames, DefaultNamesComeFromTheEnvironmentThenTheCurrentDirectory) {
  struct Case {
    const char* icnf;
    const char* idir;
    const char* config;
    const char* catalog;
  } cases[] = {
      {nullptr, nullptr, "C:\\WORK\\VOLARIUM.CNF", "C:\\WORK\\VOLARIUM.DIR"},
      {"D:\\CONF\\", nullptr, "D:\\CONF\\VOLARIUM.CNF", "C:\\WORK\\VOLARIUM.DIR"},
      {"MINE", "A:\\CATS.VLR", "C:\\WORK\\MINE.CNF", "A:\\CATS.VLR"},
      {nullptr, "../DATA/", "C:\\WORK\\VOLARIUM.CNF", "C:\\DATA\\VOLARIUM.DIR"},
  };
  // The two variables last for one round and then go back to unset. A value ending in a slash or
  // backslash is a directory and gets the default file name, while a bare name such as MINE gets
  // the current directory and the extension. "../DATA/" is resolved from C:\WORK to C:\DATA.
  for (const Case& c : cases) {
    EnvVar a("VLRICNF", c.icnf);
    EnvVar b("VLRIDIR", c.idir);
    compose_default_names();
    EXPECT_STREQ(config_file.name, c.config) << (c.icnf ? c.icnf : "-") << " / " << (c.idir ? c.idir : "-");
    EXPECT_STREQ(catalog.name, c.catalog) << (c.icnf ? c.icnf : "-") << " / " << (c.idir ? c.idir : "-");
  }
}

struct ScanCase {
  std::vector<const char*> params;
  const char* config;
  const char* catalog;
  // Becomes 1 as soon as there is a second parameter, even if that is only "*" or "=".
  int name_given;
  const char* message;  // "" for none
  // Counts the parameters taken, not those given: four given with two accepted makes 2.
  int used;
};

TEST_F(StartupNames, CommandLineParameters) {
  // "*" keeps the default name. "=" in second place takes the base name of the configuration file,
  // so MYCONF leads to MYCONF.DIR; in first place it keeps the default.
  const ScanCase cases[] = {
      {{}, "C:\\WORK\\VOLARIUM.CNF", "C:\\WORK\\VOLARIUM.DIR", 0, "", 0},
      {{"*", "="}, "C:\\WORK\\VOLARIUM.CNF", "C:\\WORK\\VOLARIUM.DIR", 1, "", 2},
      {{"=", "X"}, "C:\\WORK\\VOLARIUM.CNF", "C:\\WORK\\X.DIR", 1, "", 2},
      {{"MYCONF"}, "C:\\WORK\\MYCONF.CNF", "C:\\WORK\\VOLARIUM.DIR", 0, "", 1},
      {{"MYCONF", "="}, "C:\\WORK\\MYCONF.CNF", "C:\\WORK\\MYCONF.DIR", 1, "", 2},
      {{"A:\\SET.CFG", "*"}, "A:\\SET.CFG", "C:\\WORK\\VOLARIUM.DIR", 1, "", 2},
      // Host paths: the catalog's long name gets an alias, and the default
      // extension first.
      {{"../DATA/Set.cfg", "../DATA/long catalog"}, "C:\\DATA\\SET.CFG", "C:\\DATA\\LONGCA~1.DIR", 1, "", 2},
      {{"A", "B", "C", "D"},
       "C:\\WORK\\A.CNF",
       "C:\\WORK\\B.DIR",
       1,
       "Extra command line parameter(s) starting with C ignored",
       2},
  };
  for (const ScanCase& c : cases) {
    // Names, flags and screen text from the case before would spoil this one. The drives have to
    // be configured again after the reset.
    testing::reset_all();
    pc().dos.configure();
    const int used = scan(c.params);
    std::string label;
    for (const char* p : c.params) label += std::string(p) + " ";
    EXPECT_STREQ(config_file.name, c.config) << label;
    EXPECT_STREQ(catalog.name, c.catalog) << label;
    EXPECT_EQ(catalog.name_given, c.name_given) << label;
    EXPECT_EQ(extra_message(), c.message) << label;
    EXPECT_EQ(used, c.used) << label;
  }
}

TEST_F(StartupNames, AProgramTakingMoreParametersNamesTheFirstBeyondItsCount) {
  // With three accepted, NOTES.TXT still counts as used and EXTRA is the first one beyond.
  EXPECT_EQ(scan({"A", "B", "NOTES.TXT", "EXTRA", "MORE"}, 3), 3);
  EXPECT_EQ(extra_message(), "Extra command line parameter(s) starting with EXTRA ignored");
  EXPECT_STREQ(catalog.name, "C:\\WORK\\B.DIR");
}

// A clock whose seconds follow a script (then keep counting up), counting
// how often it was read.
class ScriptedSeconds : public platform::Clock {
 public:
  explicit ScriptedSeconds(std::vector<int> seconds) : seconds_(std::move(seconds)) {}
  platform::DosDate date() override { return {1990, 7, 2, 1}; }
  platform::DosTime time() override {
    const std::size_t i = reads_++;
    // After the script ends the read number modulo 60 is returned, so the seconds go on changing
    // and a loop that waits for a change can end.
    const int s = i < seconds_.size() ? seconds_[i] : static_cast<int>(i % 60);
    return {12, 0, s, 0};
  }
  std::uint64_t milliseconds() override { return 0; }
  std::size_t reads() const { return reads_; }

 private:
  std::vector<int> seconds_;
  std::size_t reads_ = 0;
};

class BannerAndDate : public testing::VirtualPcTest {
 protected:
  EnvVar no_pause{"VLRNOPAUSE", nullptr};

  std::size_t reads_of(std::vector<int> seconds) {
    auto clock = std::make_unique<ScriptedSeconds>(std::move(seconds));
    // The clock is handed over to pc() in the next line, so a plain pointer is kept for reading
    // the count. It stays valid until that clock is replaced.
    ScriptedSeconds* seen = clock.get();
    pc().clock = std::move(clock);
    banner_pause();
    return seen->reads();
  }
};

TEST_F(BannerAndDate, EndsWhenTheSecondsHaveChangedMoreThanTheLimit) {
  struct Case {
    const char* icnf;
    std::vector<int> seconds;
    std::size_t reads;
  } cases[] = {
      // The first reading counts: 5, 6, 7 are three changes, more than 2.
      {"C:\\", {5, 5, 5, 6, 6, 7, 8}, 6},
      {nullptr, {5, 6, 7, 8, 9, 10}, 5},
      {nullptr, {59, 59, 0, 0, 1, 2, 3}, 7},
  };
  for (const Case& c : cases) {
    EnvVar icnf("VLRICNF", c.icnf);
    // The pause is shorter, 2 changes instead of 4, when VLRICNF is set.
    EXPECT_EQ(banner_pause_limit(), c.icnf ? 2 : 4);
    // In the last case 59, 0, 1, 2 and 3 make five changes, more than 4, at the seventh reading.
    // Going from 59 to 0 counts like any other change, and repeated seconds do not count.
    EXPECT_EQ(reads_of(c.seconds), c.reads) << (c.icnf ? "VLRICNF set" : "VLRICNF unset");
  }
}

TEST_F(BannerAndDate, VlrnopauseSkipsIt) {
  EnvVar skip("VLRNOPAUSE", "1");
  // The script would let a pause run to its end, so zero readings mean that it was never begun.
  EXPECT_EQ(reads_of({1, 2, 3, 4, 5, 6}), 0u);
}

TEST_F(BannerAndDate, NoTerminalSkipsIt) {
  pc().interactive = false;
  EXPECT_EQ(reads_of({1, 2, 3, 4, 5, 6}), 0u);
}

TEST_F(BannerAndDate, BannerShowsTheProgramsEntryOfTheVersionTable) {
  // The two places in the text take the version from the table and the date.
  show_banner("LISTMAKR disk indexing program version %s - %s", kVersionListmakr);
  EXPECT_EQ(row_trimmed(0), "LISTMAKR disk indexing program version 5.01 - July 2, 1990");
  EXPECT_EQ(row_trimmed(1), "");
  EXPECT_EQ(row_trimmed(2), "Standard version for most MS/PC-DOS machines");
  // The cursor is left on the row below the three banner rows, where further output goes on.
  EXPECT_EQ(pc().page.cursor_row(), 3);
  EXPECT_STREQ(version_table[kVersionImport], "5.02");
  EXPECT_STREQ(version_table[kVersionCatalog], "5.03");
}

TEST_F(BannerAndDate, TodaysDateIsYearsSince1900) {
  pc().fixed_clock->fixed_date = {1989, 12, 31, 0};
  read_today();
  EXPECT_EQ(today.year, 89);
  EXPECT_EQ(today.month, 12);
  EXPECT_EQ(today.day, 31);
  pc().fixed_clock->fixed_date = {2024, 2, 29, 4};
  read_today();
  // The year is not cut to two digits: 2024 gives 124, not 24.
  EXPECT_EQ(today.year, 124);
}

}  // namespace
}  // namespace vlr
