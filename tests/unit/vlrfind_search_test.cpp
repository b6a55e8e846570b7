// VLRFIND's searches through the query engine: each criterion option on the
// catalog that LISTMAKR's selection tests use (the same files as its
// dialogue takes, less the ".ID" entries that VLRFIND shows only with
// --id), the sort-key names, and the exit statuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/config_writer.h"
#include "support/env_var.h"
#include "support/report_catalog.h"
#include "support/scratch_dir.h"
#include "support/vpc.h"
#include "vlrfind/catalogs.h"
#include "vlrfind/plan.h"
#include "vlrfind/search.h"

namespace vlr {
namespace {

using find::Options;

// Puts the program name in front, because parse_options takes its arguments as main does and
// args[0] is no option. A refusal is only recorded as a failed check: the options come back as far
// as they were parsed, and the test goes on with them.
Options options_of(std::vector<const char*> args) {
  args.insert(args.begin(), "vlrfind");
  Options o;
  std::string error;
  EXPECT_TRUE(find::parse_options(static_cast<int>(args.size()), args.data(), o, error)) << error;
  return o;
}

// Offers two depths of test. found() stops at the file numbers of the plan, so it shows selection
// and order without any output format; run() goes through the whole command and so also covers the
// catalog options, the configuration, the messages and the exit status.
class VlrfindSearchTest : public testing::VirtualPcTest {
 protected:
  testing::ScratchDir dir;
  find::LoadedCatalog loaded;
  void SetUp() override {
    VirtualPcTest::SetUp();
    testing::report_fixture().write(dir.path("FIX.DIR"));
  }
  // The file numbers found in the fixture, in the order of the search.
  std::vector<int> found(std::vector<const char*> args) {
    // The empty second argument of make_plan stands for no configured sort keys, so the order
    // comes from -s or --sort in the arguments, or else from the built-in default.
    find::Plan plan;
    std::string error, warning;
    EXPECT_TRUE(find::make_plan(options_of(args), "", plan, error)) << error;
    EXPECT_TRUE(loaded.load(dir.path("FIX.DIR"), error, warning)) << error;
    // run_plan is given the plan but no catalog, so the loaded one has to be made current first.
    // Each call loads FIX.DIR again, which lets one test search many times.
    loaded.make_current();
    std::vector<int> out;
    for (std::uint16_t f : find::run_plan(plan)) out.push_back(f);
    return out;
  }
  // A run's exit status, its output and its messages.
  int run(std::vector<const char*> args, std::string& out, std::string& err, bool on_terminal = false) {
    // Both sinks append and nothing here empties the strings. A test that calls run() more than
    // once with the same strings has to clear them in between, or the earlier text is compared as
    // well.
    find::Sinks sinks;
    sinks.out_is_terminal = on_terminal;
    sinks.out = [&](std::string_view t) { out += t; };
    sinks.err = [&](std::string_view t) { err += t; };
    return find::run_find(options_of(std::move(args)), sinks);
  }
};

TEST_F(VlrfindSearchTest, EachCriterionTakesTheFilesOfTheSelectionDialogue) {
  // Different criteria must all hold, while several patterns are alternatives: "readme.*" with
  // "a.?" takes 0, 5 and 8, but "*.c" with --ext h takes nothing. A repeated --size adds a bound
  // instead of replacing the first. A --newer date without a time starts at 00:00 and includes it,
  // so members 4 and 5 pass 1990-06-01 and drop out once 10:30 is added.
  struct Case {
    std::vector<const char*> args;
    std::vector<int> files;  // in catalog order (unsorted)
  } cases[] = {
      {{}, {0, 1, 2, 3, 4, 5, 6, 8, 9}},
      {{"--id"}, {7, 10}},
      {{"--disk", "DISK1"}, {0, 1, 2}},  // padded: not DISK10
      {{"--disk", "*sk1"}, {0, 1, 2, 3, 4, 5, 6}},
      {{"--dir", "root"}, {0, 3, 4, 5, 6}},  // members lie in their archive's directory
      {{"--dir", "/DOCS"}, {1, 2}},
      {{"--without-comment"}, {1, 3, 4, 5, 6, 8, 9}},
      {{"--with-comment"}, {0, 2}},
      {{"--comment", "ann"}, {2}},
      {{"--category", "ma"}, {2}},
      {{"--newer", "1990-01-01", "--older", "1991-01-01"}, {0, 2, 3, 4, 5, 8, 9}},
      {{"--newer", "1990-06-01"}, {2, 3, 4, 5, 6}},
      {{"--newer", "1990-06-01 10:30"}, {2, 3, 6}},  // the members are dated 00:00
      {{"--newer", "1990-06-01 10:30", "--older", "1990-06-01 10:31"}, {3}},
      {{"--size", "+999", "--size", "-30001"}, {1, 2, 6, 9}},
      {{"--size", "+10M"}, {3}},
      {{"--size", "100"}, {0, 8}},
      {{"--members"}, {4, 5}},
      {{"--no-members"}, {0, 1, 2, 3, 6, 8, 9}},
      {{"*.C"}, {4, 9}},
      {{"readme.*", "a.?"}, {0, 5, 8}},
      {{"--ext", "c,.h"}, {4, 5, 9}},
      {{"*.c", "--ext", "h"}, {}},
      {{"*ANN"}, {}},
      {{"-L", "*ANN"}, {2}},  // the comment "to Ann"
      {{"-L", "readme.txt", "*me"}, {0, 8}},  // by name, and "read me" by comment
      {{"--disk", "DISK1", "--no-members", "--newer", "1990-01-01"}, {0, 2}},
  };
  for (const Case& c : cases) {
    std::vector<const char*> args = c.args;
    // The sort key goes into a copy, so that the failure label below shows just the arguments of
    // the case. Sorting the numbers afterwards makes the check independent of search order; the
    // order has its own test.
    args.insert(args.end(), {"-s", "disk"});
    std::vector<int> got = found(args);
    std::sort(got.begin(), got.end());
    std::string what;
    for (const char* a : c.args) what += std::string(a) + " ";
    EXPECT_EQ(got, c.files) << what;
  }
}

TEST_F(VlrfindSearchTest, NotBackedUpChecksEachDiskTheDiskPatternTakes) {
  // README.TXT on DISK1 has a copy of the same date and time on DISK2.
  EXPECT_EQ(found({"--not-backed-up", "--disk", "disk1"}), (std::vector<int>{2, 1}));
  // Every disk: the files that exist on one disk only, disk by disk.
  EXPECT_EQ(found({"--not-backed-up"}), (std::vector<int>{2, 1, 5, 4, 6, 3, 9}));
  // The name pattern narrows the result further: of files 2 and 1, only 2 is a .DOC.
  EXPECT_EQ(found({"--not-backed-up", "--disk", "DISK1", "*.DOC"}), (std::vector<int>{2}));
}

TEST_F(VlrfindSearchTest, SortKeysByNameWithTheDefaultAndTiesInCatalogOrder) {
  // Disk, directory ("Root" first), name; members in their archive's place.
  EXPECT_EQ(found({}), (std::vector<int>{0, 2, 1, 5, 4, 6, 3, 9, 8}));
  // A value may begin with a minus: "-size" after -s is its value, not another option, and puts
  // the largest first. Files 0 and 8 are both 100 bytes long and stay in catalog order.
  EXPECT_EQ(found({"-s", "-size"}), (std::vector<int>{3, 2, 6, 9, 1, 4, 0, 8, 5}));
  EXPECT_EQ(found({"-s", "date,name"}), (std::vector<int>{1, 0, 8, 9, 5, 4, 3, 2, 6}));
  // By disk number, DISK2 (8, 9) comes before DISK10 (3, 6, 4, 5). The default order above
  // compares disk names as text and has them the other way round. The minus belongs to the name
  // key alone, so the disks still ascend.
  EXPECT_EQ(found({"--sort=disknum,-name"}), (std::vector<int>{0, 1, 2, 8, 9, 3, 6, 4, 5}));
}

TEST_F(VlrfindSearchTest, TheConfiguredSortKeysUnlessSortIsGiven) {
  testing::ConfigFile config;
  config.sort_keys = "-6";
  dir.write("conf/VOLARIUM.CNF", "");
  config.write(dir.path("conf/VOLARIUM.CNF"));
  const testing::EnvVar location("VLRICNF", dir.path("conf").c_str());
  std::string out, err;
  // The pointer from dir.path(...).c_str() belongs to a temporary string that lives until the end
  // of this full expression, which is long enough for run(). Storing it in a variable first would
  // leave it dangling.
  EXPECT_EQ(run({"-d", dir.path("FIX.DIR").c_str(), "--format", "plain", "*.TXT", "*.C"}, out, err), 0);
  EXPECT_EQ(out, "DISK2:\\SRC\\MAIN.C\nDISK10:\\PKG.ZIP[B.C]\nDISK1:\\README.TXT\nDISK2:\\SRC\\README.TXT\n");
  out.clear();
  // Keys given with -s replace the configured ones: B.C now precedes MAIN.C, the reverse of their
  // order under "-6".
  EXPECT_EQ(run({"-d", dir.path("FIX.DIR").c_str(), "--format", "plain", "-s", "name", "*.C"}, out, err), 0);
  EXPECT_EQ(out, "DISK10:\\PKG.ZIP[B.C]\nDISK2:\\SRC\\MAIN.C\n");
  EXPECT_EQ(err, "");
  // A file that is no configuration: said, and the default keys taken.
  dir.write("conf/VOLARIUM.CNF", "not a configuration\n");
  out.clear();
  // An unusable configuration costs only a message. The search still runs and the status stays 0,
  // whereas a damaged catalog gives 2.
  EXPECT_EQ(run({"-d", dir.path("FIX.DIR").c_str(), "--count"}, out, err), 0);
  EXPECT_NE(err.find("VOLARIUM.CNF: not a usable configuration file; the default sort keys are used"), std::string::npos)
      << err;
}

TEST_F(VlrfindSearchTest, WithoutCatalogOptionsTheSuitesCatalog) {
  dir.write("cats/VOLARIUM.DIR", testing::report_fixture().bytes());
  std::string out, err;
  {
    const testing::EnvVar location("VLRIDIR", dir.path("cats").c_str());  // a directory: its VOLARIUM.DIR
    EXPECT_EQ(run({"--count"}, out, err), 0);
    // The fixture has eleven entries, 0 to 10; the two ".ID" entries, 7 and 10, are not counted
    // without --id.
    EXPECT_EQ(out, "9\n");
  }
  const testing::EnvVar location("VLRIDIR", dir.path("FIX.DIR").c_str());  // the file itself
  out.clear();
  EXPECT_EQ(run({"--count", "*.C"}, out, err), 0);
  EXPECT_EQ(out, "2\n");
  EXPECT_EQ(err, "");
}

TEST_F(VlrfindSearchTest, ColourOnATerminalUnlessNoColorOrNever) {
  // The argument lists hold bare pointers, so the path needs a named string that outlives every
  // pass of the loop.
  const std::string catalog = dir.path("FIX.DIR");
  const testing::EnvVar unset("NO_COLOR", nullptr);
  struct Case {
    std::vector<const char*> args;
    bool on_terminal;
    const char* no_color;
    bool coloured;
  } cases[] = {
      {{}, true, nullptr, true},
      {{}, false, nullptr, false},
      {{}, true, "1", false},
      {{}, true, "", true},  // an empty NO_COLOR does not count
      {{"--color=never"}, true, nullptr, false},
      {{"--color"}, false, "1", true},  // asked for: always
      {{"--format", "csv", "--color=always"}, true, nullptr, false},
  };
  for (const Case& c : cases) {
    const testing::EnvVar no_color("NO_COLOR", c.no_color);
    // The options of the case come after the pattern, so this also relies on options being
    // accepted behind a file name.
    std::vector<const char*> args = {"-d", catalog.c_str(), "MAIN.C"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string out, err;
    EXPECT_EQ(run(args, out, err, c.on_terminal), 0);
    // The sequences are bold blue for the disk, cyan for the directory and a reset after each; the
    // file name stays plain. The text with its escapes is found only in coloured output, so one
    // search serves both kinds of case.
    EXPECT_EQ(out.find("\x1b[1;34mDISK2:\x1b[0m\x1b[36m\\SRC\\\x1b[0mMAIN.C") != std::string::npos, c.coloured) << out;
  }
}

TEST(VlrfindPlan, RefusesSortKeysItCannotUse) {
  struct Case {
    const char* keys;
    const char* message;
  } cases[] = {
      {"name,-name", "--sort: the key name given twice"},
      {"size,colour", "--sort: unknown sort key 'colour'"},
      {"", "--sort: unknown sort key ''"},
  };
  // The sign does not make a key different, so "name,-name" counts as a repetition. An empty
  // --sort is refused as an unknown key, unlike an Options whose sort was never set, which gets
  // the default keys below.
  for (const Case& c : cases) {
    Options o;
    o.sort = c.keys;
    find::Plan plan;
    std::string error;
    EXPECT_FALSE(find::make_plan(o, "", plan, error)) << c.keys;
    // rfind with position 0 can match only at the start, so this checks that the error begins with
    // the message, whatever follows it.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
  }
  Options o;
  find::Plan plan;
  std::string error;
  ASSERT_TRUE(find::make_plan(o, "", plan, error));
  EXPECT_EQ(plan.keys.count, 3);
  // Packs the three signed keys into one number: 3, 5 and 1 in that order give 300 + 50 + 1 = 351.
  EXPECT_EQ(plan.keys.signed_key(0) * 100 + plan.keys.signed_key(1) * 10 + plan.keys.signed_key(2), 351);
  ASSERT_TRUE(find::make_plan(o, "6,-7", plan, error));  // the configured "Sort Keys"
  EXPECT_EQ(plan.keys.signed_key(1), -7);
}

TEST_F(VlrfindSearchTest, ExitStatusesAsGrep) {
  std::string out, err;
  EXPECT_EQ(run({"-d", dir.path("FIX.DIR").c_str(), "MAIN.C"}, out, err), 0);
  // The first 19 characters are the 17 of the path and two blanks; what the default format prints
  // after them is left open.
  EXPECT_EQ(out.substr(0, 19), "DISK2:\\SRC\\MAIN.C  ");
  EXPECT_EQ(err, "");

  out.clear();
  EXPECT_EQ(run({"-d", dir.path("FIX.DIR").c_str(), "NOSUCH.*"}, out, err), 1);
  EXPECT_EQ(out, "");
  // Counting does not change the status: "0" is printed, yet the run ends with 1 because nothing
  // was found.
  EXPECT_EQ(run({"-d", dir.path("FIX.DIR").c_str(), "NOSUCH.*", "--count"}, out, err), 1);
  EXPECT_EQ(out, "0\n");

  // A damaged catalog among others: reported, the others searched, 2.
  dir.write("BAD.DIR", testing::report_fixture().bytes().substr(0, 60));
  dir.write("cats/not-a-catalog.txt", "hello\n");
  out.clear();
  err.clear();
  const std::string bad = dir.path("BAD.DIR"), missing = dir.path("NONE.DIR"), empty = dir.path("cats");
  // Trouble with any catalog outranks a match: MAIN.C is found and printed, but the status is 2.
  // The directory holds only a text file at this point, so it counts as one without catalogs.
  EXPECT_EQ(run({"-d", bad.c_str(), "-d", dir.path("FIX.DIR").c_str(), "-d", missing.c_str(), "-d", empty.c_str(),
                 "--format", "plain", "MAIN.C"},
                out, err),
            2);
  // With several catalogs given, the line begins with the path of its catalog and a colon; runs
  // with a single -d print no such prefix.
  EXPECT_EQ(out, dir.path("FIX.DIR") + ":DISK2:\\SRC\\MAIN.C\n");
  EXPECT_NE(err.find("vlrfind: " + bad + ": damaged catalog"), std::string::npos) << err;
  EXPECT_NE(err.find("vlrfind: " + missing + ": no such file"), std::string::npos) << err;
  EXPECT_NE(err.find("vlrfind: " + empty + ": a directory without catalog files"), std::string::npos) << err;

  // A directory given with -d stands for the catalogs in it.
  testing::report_fixture().write(dir.path("cats/B.DIR"));
  out.clear();
  err.clear();
  // The text file still lies beside B.DIR and is passed over without a message.
  EXPECT_EQ(run({"-d", empty.c_str(), "--count"}, out, err), 0);
  EXPECT_EQ(out, "9\n");
  EXPECT_EQ(err, "");
}

TEST(VlrfindOptions, ValuesAndTheirRefusalsNameTheOption) {
  // Dates are checked against the calendar, so 2025-02-29 fails and 2024-02-29 passes, and against
  // the DOS range of 1980 to 2107. A size too large for 64 bits is refused, not wrapped. In a
  // bundle such as -Lq the message names the letter that is unknown, -q.
  struct Case {
    std::vector<const char*> args;
    const char* error;  // "" when accepted
  } cases[] = {
      {{"--size", "12Q"}, "--size: bad value '12Q'"},
      {{"--size", "+"}, "--size: bad value '+'"},
      {{"--size", "+-5"}, "--size: bad value '+-5'"},
      {{"--size", "99999999999999999999"}, "--size: bad value"},
      {{"--size", "+1G"}, ""},
      {{"--newer", "2026-13-01"}, "--newer: bad value '2026-13-01'"},
      {{"--newer", "2025-02-29"}, "--newer: bad value"},
      {{"--newer", "2024-02-29 23:59"}, ""},
      {{"--older", "2024-02-29 24:00"}, "--older: bad value"},
      {{"--older", "1979-12-31"}, "--older: bad value"},
      {{"--older", "2107-12-31T23:59"}, ""},
      {{"--ext", "zip,,arc"}, "--ext: bad value"},
      {{"--ext", "toolong"}, "--ext: bad value"},
      {{"--format", "xml"}, "--format: bad value 'xml'"},
      {{"--color=sometimes"}, "--color: bad value 'sometimes'"},
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"-x"}, "unknown option -x"},
      {{"-Lq"}, "unknown option -q"},
      {{"--disk"}, "option --disk needs a value"},
      {{"-s"}, "option -s needs a value"},
      {{"--count=yes"}, "option --count takes no value"},
      {{"--with-comment", "--without-comment"}, "--with-comment and --without-comment exclude each other"},
      {{"--members", "--no-members"}, "--members and --no-members exclude each other"},
      {{"-L0", "-ssize", "--", "--not-an-option"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<const char*> args = c.args;
    args.insert(args.begin(), "vlrfind");
    Options o;
    std::string error;
    const bool ok = find::parse_options(static_cast<int>(args.size()), args.data(), o, error);
    // args[1] is the first argument of the case, so no case may have an empty list. An accepted
    // case is judged by this check alone, since its empty message is a prefix of any error text.
    EXPECT_EQ(ok, c.error[0] == '\0') << args[1] << ": " << error;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
  // -L0 is two options in one word, long names and the NUL format; -ssize carries its value
  // attached; after "--" even a word with dashes is a pattern.
  const Options o = options_of({"-L0", "-ssize", "--", "--not-an-option"});
  EXPECT_TRUE(o.long_names);
  EXPECT_EQ(o.format, find::Format::nul);
  EXPECT_EQ(o.sort, "size");
  EXPECT_EQ(o.patterns, std::vector<std::string>{"--not-an-option"});
}

}  // namespace
}  // namespace vlr
