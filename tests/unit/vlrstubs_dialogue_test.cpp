// VLRSTUBS from start to end on the virtual PC: the names from the command
// line and from the prompts, the proposed output name, the refusals and
// errors with their messages and exit statuses, and outputs that never
// appear half written.
#include "vlrstubs/dialogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/notices.h"
#include "support/utility_fixture.h"

namespace vlr {
namespace {

using testing::CatalogBuilder;
using testing::test_file;

// Runs the whole stubs program on scripted keys and checks its screens, exit status, notices and
// output file. SetUp puts a small catalog on the disk, and stubs() takes the command line and the
// keys. With the input named as the second parameter there is no input prompt, so the keys begin
// at the output name. After a refusal or an error the tests check that an older output, if there
// was one, still has its old contents.
constexpr const char* kOutput = "ID-ADDED.DIR";

// One file in the root and one in \A, so the copy has two places to add an entry.
CatalogBuilder small_catalog() {
  CatalogBuilder c;
  c.volumes = {{"DISK1"}};
  c.subdirs = {{0, "Root"}, {0, "\\A"}};
  c.files = {test_file("R", "TXT", 0, 0), test_file("A", "TXT", 0, 1)};
  return c;
}

class StubsRun : public testing::UtilityTest {
 protected:
  void SetUp() override {
    testing::UtilityTest::SetUp();
    put("VOLARIUM.DIR", small_catalog());
  }
  int stubs(const std::vector<std::string>& args, const std::string& typed) { return run(stubs::run, args, typed); }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir.path(name)); }
};

TEST_F(StubsRun, NamesFromTheCommandLineAndTheProposedOutput) {
  EXPECT_EQ(stubs({"*", "VOLARIUM"}, "\r"), 0);
  EXPECT_TRUE(saw("1 disks, 2 subdirectories, 2 files"));
  EXPECT_TRUE(saw("Enter/edit output database file name or ESC to abort:"));
  EXPECT_TRUE(saw("C:\\ID-ADDED.DIR"));
  EXPECT_FALSE(saw("Enter/edit input database"));
  EXPECT_EQ(last_screen().substr(0, 11), "** Done **\n");
  EXPECT_EQ(platform::take_notices(), std::string(kOutput) + " saved\n");
  const auto out = get(kOutput);
  ASSERT_TRUE(out);
  // Two files, one entry for the disk and one for \A.
  EXPECT_EQ(out->files.size(), 4u);
  EXPECT_EQ(dir.listing(), "ID-ADDED.DIR VOLARIUM.CNF VOLARIUM.DIR");
}

TEST_F(StubsRun, AMissingInputIsAskedForAgain) {
  // The editor starts on the name's first character: a typed name
  // overwrites it, Ctrl-End cuts the rest.
  EXPECT_EQ(stubs({"*", "NONEXISTENT"}, "C:\\VOLARIUM.DIR" + testing::kCtrlEndKey + "\r\r"), 0);
  // A long host name is known by its alias.
  EXPECT_TRUE(saw("Can't open file C:\\NONEXI~1.DIR"));
  EXPECT_TRUE(saw("Enter/edit input database file name or ESC to abort:"));
  EXPECT_TRUE(get(kOutput));
}

TEST_F(StubsRun, EscAtEitherPromptEndsWithDoneAndWithoutOutput) {
  // The first run stops at the input prompt; the second names its input on the command line and so
  // reaches the output prompt.
  EXPECT_EQ(stubs({}, "\x1b"), 1);
  EXPECT_TRUE(saw("Enter/edit input database file name or ESC to abort:"));
  EXPECT_EQ(last_screen().substr(0, 11), "** Done **\n");
  EXPECT_FALSE(exists(kOutput));

  EXPECT_EQ(stubs({"*", "VOLARIUM"}, "\x1b"), 1);
  EXPECT_TRUE(saw("Enter/edit output database file name or ESC to abort:"));
  EXPECT_EQ(last_screen().substr(0, 11), "** Done **\n");
  EXPECT_FALSE(exists(kOutput));
}

TEST_F(StubsRun, InputsItCannotCopy) {
  struct Case {
    const char* what;
    CatalogBuilder catalog;
    const char* message;
    const char* before;  // shown above it
  } cases[] = {
      {"foreign",
       [] {
         auto c = small_catalog();
         c.magic = "VOLARIUX";
         return c;
       }(),
       "Not a VOLARIUM database! - hit any key", "1 disks"},
      {"release 1",
       [] {
         auto c = small_catalog();
         c.version = "1.10";
         return c;
       }(),
       "Bad version - hit any key", "This is a release 1 database.  It must be loaded and resaved by"},
      {"short",
       [] {
         auto c = small_catalog();
         // The header promises three files but only two follow, so the error comes in the middle
         // of the copy.
         c.nf = 3;
         return c;
       }(),
       "Error reading input file - hit any key", "Writing to C:\\ID-ADDED.DIR..."},
  };
  for (const Case& k : cases) {
    put("IN.DIR", k.catalog);
    // The short input uses both keys: Return accepts the output name, and Space answers the error
    // message.
    EXPECT_EQ(stubs({"*", "IN"}, "\r "), 1) << k.what;
    EXPECT_TRUE(saw(k.message)) << k.what;
    // For the foreign file the check is turned round: the line with the counts must not appear,
    // because the file is rejected before it.
    EXPECT_EQ(saw(k.before), k.before != std::string("1 disks")) << k.what;
    EXPECT_FALSE(exists("ID-ADDED.DIR")) << k.what;
    // Errors end without the closing line that Esc and success both show.
    EXPECT_EQ(last_screen().find("** Done **"), std::string::npos) << k.what;
  }
}

TEST_F(StubsRun, AnOutputNamedLikeTheInputIsRefused) {
  // The input on the disk is "volarium.dir": the name typed in capitals
  // is the same file.
  std::filesystem::rename(dir.path("VOLARIUM.DIR"), dir.path("volarium.dir"));
  // The typed name covers C:\ID-ADDED.DIR exactly, 15 characters each, so nothing has to be cut.
  // Space answers the refusal, and the last Return accepts the proposed name, which is offered
  // again.
  EXPECT_EQ(stubs({"*", "VOLARIUM"}, std::string("C:\\VOLARIUM.DIR") + "\r \r"), 0);
  EXPECT_TRUE(saw("C:\\VOLARIUM.DIR is the input database, choose another output name"));
  EXPECT_EQ(testing::read_host_file(dir.path("volarium.dir")), small_catalog().bytes());
  EXPECT_TRUE(get(kOutput));
}

TEST_F(StubsRun, AnExistingOutputIsReplacedOnlyAfterYes) {
  dir.write(kOutput, "old");
  // N leads back to the name prompt, so it takes the Esc to end the program.
  EXPECT_EQ(stubs({"*", "VOLARIUM"}, "\rN\x1b"), 1);
  EXPECT_TRUE(saw("File C:\\ID-ADDED.DIR already exists, OK to overwrite it (Y/N)?"));
  EXPECT_EQ(dir.read(kOutput), "old");
  EXPECT_EQ(stubs({"*", "VOLARIUM"}, "\rY"), 0);
  EXPECT_TRUE(get(kOutput));
}

TEST_F(StubsRun, AFailureDuringTheCopyLeavesTheOldOutput) {
  dir.write(kOutput, "old");
  CatalogBuilder c = small_catalog();
  // The catalog has subdirectories 0 and 1 only, so the copy fails at the second file.
  c.files[1].subdir = 7;
  put("VOLARIUM.DIR", c);
  EXPECT_EQ(stubs({"*", "VOLARIUM"}, "\rY "), 1);
  EXPECT_TRUE(saw("Error reading input file"));
  // The overwrite was allowed with Y, but the old file gives way only to a finished copy.
  EXPECT_EQ(dir.read(kOutput), "old");
  EXPECT_EQ(dir.listing(), "ID-ADDED.DIR VOLARIUM.CNF VOLARIUM.DIR");
}

}  // namespace
}  // namespace vlr
