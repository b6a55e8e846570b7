// Host paths from the Linux side as DOS names: the drive that reaches the
// directory (C:, a mapped drive, or one mapped for the run), the short name
// bound to the file, aliases of long names at the DOS prompts, their
// stability, and the paths that cannot be reached.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/dosfs.h"
#include "platform/stream.h"
#include "support/env_var.h"
#include "support/scratch_dir.h"

namespace vlr::platform {
namespace {

using testing::EnvVar;
using testing::ScratchDir;
using testing::WorkingDir;

// C: is <root>/start, the working directory; E: is <root>/srv, as
// VLRDRIVES would map it; <root>/outside is on no drive.
class HostPathsTest : public ::testing::Test {
 protected:
  HostPathsTest() {
    for (const char* f : {"start/VOLARIUM.DIR", "start/cats/MINE.DIR", "start/My Catalogs/floppies 1990.dir",
                          "srv/x.dir", "outside/.keep", "start/DOCS/a.dir", "start/Docs/a.dir", "start/\xC3\x84rger/x.dir",
                          "start/r\xC3\xA9sum\xC3\xA9.txt", "start/report.txt", "start/report 1990.txt", "start/NOTES.TXT",
                          "start/notes.txt", "start/one/two/three/four/five/six/seven/eight/nine/ten/eleven/x.dir"})
      dir.write(f, f);
    cwd.emplace(dir.path("start"));
    reset();
  }
  void reset() {
    fs.unmap_all();
    fs.map_drive(2, dir.path("start"));
    fs.map_drive(4, dir.path("srv"));
  }
  std::string map(const std::string& path, const char* extension = "") {
    HostPathError err;
    const std::optional<std::string> dos = fs.map_host_path(path, extension, &err);
    return dos ? *dos : "error " + std::to_string(err.kind) + " " + err.where;
  }
  // The host file a DOS name leads to, relative to the scratch root.
  std::string host_of(const std::string& dos) {
    const std::optional<std::string> p = fs.host_path(dos);
    if (!p) return "<none>";
    const std::string real = std::filesystem::weakly_canonical(*p).string();
    const std::string root = std::filesystem::canonical(dir.root()).string() + "/";
    return real.compare(0, root.size(), root) == 0 ? real.substr(root.size()) : real;
  }

  ScratchDir dir;
  EnvVar home{"HOME", nullptr};
  std::optional<WorkingDir> cwd;
  DosFs fs;
};

TEST_F(HostPathsTest, EachPathReachesItsFileThroughADrive) {
  const std::string deep = "one/two/three/four/five/six/seven/eight/nine/ten/eleven/x.dir";
  ::setenv("HOME", dir.path("start/cats").c_str(), 1);
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_TRUE(user);
  struct Case {
    std::string path;
    const char* dos;
    std::string host;  // what the DOS name leads to
  } cases[] = {
      {dir.path("start/VOLARIUM.DIR"), "C:\\VOLARIUM.DIR", "start/VOLARIUM.DIR"},
      {"cats/MINE.DIR", "C:\\CATS\\MINE.DIR", "start/cats/MINE.DIR"},
      {"../start/cats/../cats/MINE.DIR", "C:\\CATS\\MINE.DIR", "start/cats/MINE.DIR"},
      {"~/MINE.DIR", "C:\\CATS\\MINE.DIR", "start/cats/MINE.DIR"},
      {std::string("~") + user->pw_name + "/" + std::filesystem::relative(dir.path("start/VOLARIUM.DIR"), user->pw_dir).string(),
       "C:\\VOLARIUM.DIR", "start/VOLARIUM.DIR"},
      {dir.path("srv/x.dir"), "E:\\X.DIR", "srv/x.dir"},
      {dir.path("outside/Out.dir"), "D:\\OUT.DIR", "outside/Out.dir"},
      {"My Catalogs/floppies 1990.dir", "D:\\FLOPPI~1.DIR", "start/My Catalogs/floppies 1990.dir"},
      {"\xC3\x84rger/x.dir", "D:\\X.DIR", "start/\xC3\x84rger/x.dir"},
      {"r\xC3\xA9sum\xC3\xA9.txt", "C:\\R_SUM_~1.TXT", "start/r\xC3\xA9sum\xC3\xA9.txt"},
      // C:\DOCS is the directory spelt so; its twin in other case gets a
      // drive of its own.
      {"DOCS/a.dir", "C:\\DOCS\\A.DIR", "start/DOCS/a.dir"},
      {"Docs/a.dir", "D:\\A.DIR", "start/Docs/a.dir"},
      {"report.txt", "C:\\REPORT.TXT", "start/report.txt"},
      {"report 1990.txt", "C:\\REPORT~1.TXT", "start/report 1990.txt"},
      {"NOTES.TXT", "C:\\NOTES.TXT", "start/NOTES.TXT"},
      {"notes.txt", "C:\\NOTES~1.TXT", "start/notes.txt"},
      // Too long a DOS path for the programs' names.
      {deep, "D:\\X.DIR", "start/" + deep},
      {"cats", "C:\\CATS\\", "start/cats"},
      {dir.path("outside") + "/", "D:\\", "outside"},
  };
  for (const Case& c : cases) {
    reset();
    const std::string dos = map(c.path);
    EXPECT_EQ(dos, c.dos) << c.path;
    EXPECT_EQ(host_of(dos), c.host) << c.path;
  }
}

TEST_F(HostPathsTest, AFileNameWithoutExtensionTakesTheDefaultOne) {
  EXPECT_EQ(map("cats/MINE", ".DIR"), "C:\\CATS\\MINE.DIR");
  EXPECT_EQ(map("cats/mine.cnf", ".DIR"), "C:\\CATS\\MINE.CNF");
}

TEST_F(HostPathsTest, ADirectoryMappedForTheRunServesLaterPathsInIt) {
  EXPECT_EQ(map(dir.path("outside/a.dir")), "D:\\A.DIR");
  EXPECT_EQ(map(dir.path("outside/b.dir")), "D:\\B.DIR");
  EXPECT_EQ(map("My Catalogs/floppies 1990.dir"), "F:\\FLOPPI~1.DIR");
  EXPECT_EQ(fs.drive_root(3), std::filesystem::canonical(dir.path("outside")).string());
}

TEST_F(HostPathsTest, NewFilesGetTheHostNameAsGiven) {
  const std::string out = map(dir.path("outside/Out.dir"));
  const std::string first = map(dir.path("outside/first half.dir"));
  EXPECT_EQ(first, "D:\\FIRSTH~1.DIR");
  for (const std::string& dos : {out, first}) {
    StreamPtr s = fs.open_replacing(dos, OpenMode::write_binary);
    ASSERT_TRUE(s) << dos;
    ASSERT_EQ(s->write("new", 3), 3u);
    ASSERT_TRUE(s->close());
  }
  EXPECT_EQ(dir.listing("outside"), ".keep Out.dir first half.dir");
}

TEST_F(HostPathsTest, ANameThatDiffersOnlyInCaseMeansTheExistingFile) {
  EXPECT_EQ(map("volarium.dir"), "C:\\VOLARIUM.DIR");
  EXPECT_EQ(map("My Catalogs/FLOPPIES 1990.DIR"), "D:\\FLOPPI~1.DIR");
  EXPECT_EQ(host_of("D:\\FLOPPI~1.DIR"), "start/My Catalogs/floppies 1990.dir");
}

TEST_F(HostPathsTest, ABoundAliasKeepsItsFileWhenAnotherLongNameArrives) {
  EXPECT_EQ(map("My Catalogs/floppies 1990.dir"), "D:\\FLOPPI~1.DIR");
  // Sorting first, the new name would take ~1 in a fresh listing.
  EXPECT_EQ(map("My Catalogs/floppies 1980.dir"), "D:\\FLOPPI~2.DIR");
  EXPECT_EQ(host_of("D:\\FLOPPI~1.DIR"), "start/My Catalogs/floppies 1990.dir");
  EXPECT_EQ(host_of("D:\\FLOPPI~2.DIR"), "start/My Catalogs/floppies 1980.dir");
}

TEST_F(HostPathsTest, AliasesAreStableAcrossRunsAndWorkAtTheDosPrompts) {
  const std::string first_run = map("My Catalogs/floppies 1990.dir");
  const std::string created = map(dir.path("outside/first half.dir"));
  StreamPtr s = fs.open_replacing(created, OpenMode::write_binary);
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->close());
  // A second run: nothing bound, nothing mapped beyond C: and E:.
  DosFs again;
  again.map_drive(2, dir.path("start"));
  EXPECT_EQ(again.map_host_path("My Catalogs/floppies 1990.dir"), first_run);
  // The drive letters differ (this run has no E:), the aliases do not.
  EXPECT_EQ(again.map_host_path(dir.path("outside/first half.dir")).value_or("").substr(1), created.substr(1));
  // Typed on a DOS screen: long directory and file names by their aliases,
  // in any case.
  DosFs typed;
  typed.map_drive(2, dir.path("start"));
  StreamPtr in = typed.open("C:\\MYCATA~1\\floppi~1.dir", OpenMode::read_binary);
  ASSERT_TRUE(in);
  EXPECT_EQ(in->getc(), 's');  // its text is its own path, "start/..."
  EXPECT_TRUE(typed.exists("\\REPORT~1.TXT"));
  EXPECT_TRUE(typed.exists("NOTES~1.TXT"));
  EXPECT_FALSE(typed.exists("REPORT~2.TXT"));
}

TEST_F(HostPathsTest, PathsThatCannotBeReachedSayWhereAndCreateNothing) {
  ::mkdir(dir.path("start/locked").c_str(), 0);
  const std::string before = dir.listing("start");
  struct Case {
    std::string path;
    HostPathError::Kind kind;
    std::string where;
  } cases[] = {
      {"nodir/deeper/x.dir", HostPathError::missing, dir.path("start/nodir")},
      {dir.path("start/VOLARIUM.DIR/x.dir"), HostPathError::not_directory, dir.path("start/VOLARIUM.DIR")},
      {"locked/x.dir", HostPathError::no_permission, dir.path("start/locked")},
  };
  auto refused = [&](const Case& c) {
    HostPathError err;
    return !fs.map_host_path(c.path, "", &err) && err.kind == c.kind && err.where == c.where;
  };
  for (const Case& c : cases) {
    if (c.kind == HostPathError::no_permission && ::geteuid() == 0) {
      // The superuser enters every directory: tried as nobody.
      EXPECT_EXIT(std::_Exit(::setresgid(65534, 65534, 65534) == 0 && ::setresuid(65534, 65534, 65534) == 0 &&
                                     refused(c)
                                 ? 0
                                 : 1),
                  ::testing::ExitedWithCode(0), "")
          << c.path;
      continue;
    }
    EXPECT_TRUE(refused(c)) << c.path;
  }
  EXPECT_EQ(dir.listing("start"), before);
  for (int d = 3; d < 26; ++d) EXPECT_EQ(fs.drive_root(d), d == 4 ? dir.path("srv") : "") << d;
}

TEST_F(HostPathsTest, NoDriveLetterLeft) {
  for (int d = 3; d < 26; ++d) fs.map_drive(d, dir.path("srv"));
  HostPathError err;
  EXPECT_FALSE(fs.map_host_path(dir.path("outside/x.dir"), "", &err));
  EXPECT_EQ(err.kind, HostPathError::no_drive);
  EXPECT_EQ(err.where, std::filesystem::canonical(dir.path("outside")).string());
}

}  // namespace
}  // namespace vlr::platform
