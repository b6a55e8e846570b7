// Saves cut short: a kill -9 at every step of a save with a backup (the
// backup is there throughout and is the old file whenever the new one is in
// place), the temporary files a killed save leaves removed by the next one,
// and a SIGTERM in the middle of a save leaving no temporary file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/settings.h"
#include "catalog/catalog.h"
#include "catalog/saver.h"
#include "platform/dosfs.h"
#include "platform/internal/terminal.h"
#include "support/catalog_fixture.h"
#include "support/catalog_writer.h"
#include "support/host_call_hook.h"
#include "support/scratch_dir.h"

namespace vlr::testing {
namespace {

// Runs `body` in a child process; its wait status.
template <class F>
int in_child(F body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

bool exists(const std::string& path) { return std::filesystem::exists(path); }

CatalogBuilder disks(std::initializer_list<const char*> names) {
  CatalogBuilder b;
  for (const char* n : names) b.volumes.push_back({n});
  return b;
}

class KilledSave : public CatalogTest {
 protected:
  void SetUp() override {
    CatalogTest::SetUp();
    settings.flag(kFlagCreateBak) = 1;
    disks({"NEW 1", "NEW 2"}).write(host("NEW.DIR"));
    ASSERT_EQ(load("NEW.DIR"), 0);
    std::strcpy(catalog.name, "C:\\CAT.DIR");
  }
  const std::string old_catalog = disks({"OLD"}).bytes();
  const std::string new_catalog = disks({"NEW 1", "NEW 2"}).bytes();
};

TEST_F(KilledSave, AtEveryStepABackupIsThereAndTheNextSaveCleansUp) {
  int step = 1;
  for (;; ++step) {
    SCOPED_TRACE(step);
    ASSERT_LT(step, 100);
    // Written afresh: after a kill the two names may be links of one file.
    std::filesystem::remove(host("CAT.DIR"));
    std::filesystem::remove(host("CAT.BAK"));
    std::ofstream(host("CAT.DIR"), std::ios::binary) << old_catalog;
    std::ofstream(host("CAT.BAK"), std::ios::binary) << "older backup";
    const int status = in_child([&] {
      host_calls.count = 0;
      host_calls.kill_at = step;
      keys().push_text("\r");
      ::_exit(save_catalog() ? 0 : 1);
    });
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      break;
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const std::string now = read_host_file(host("CAT.DIR"));
    const std::string backup = exists(host("CAT.BAK")) ? read_host_file(host("CAT.BAK")) : "(none)";
    EXPECT_TRUE(now == old_catalog || now == new_catalog);
    EXPECT_TRUE(backup == "older backup" || backup == old_catalog) << backup;
    if (now == new_catalog) {
      EXPECT_EQ(backup, old_catalog);
    }
  }
  EXPECT_GT(step, 3);  // the kills met the steps of the save
  EXPECT_EQ(read_host_file(host("CAT.DIR")), new_catalog);
  EXPECT_EQ(read_host_file(host("CAT.BAK")), old_catalog);
  // What the killed saves left went with the one that completed.
  EXPECT_EQ(directory_listing(host("")), "CAT.BAK CAT.DIR NEW.DIR");
}

class UnfinishedSave : public ::testing::Test {
 protected:
  UnfinishedSave() {
    fs.map_drive(2, dir.path());
    dir.write("Cat.Dir", "old contents");
  }
  ScratchDir dir;
  platform::DosFs fs;
};

TEST_F(UnfinishedSave, TheNextSaveRemovesWhatAKilledOneLeftButNotALiveOne) {
  dir.write(".Cat.Dir.a1B2c3", "left by a killed save");
  dir.write(".Cat.Dir.other", "not a temporary name");
  dir.write(".Other.Dir.a1B2c3", "another target's");
  // A save under way holds its file locked.
  dir.write(".Cat.Dir.LIVE00", "being written");
  const int live = ::open(dir.path(".Cat.Dir.LIVE00").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);

  platform::StreamPtr s = fs.open_replacing("CAT.DIR", platform::OpenMode::write_binary);
  ASSERT_TRUE(s);
  s->puts("new");
  ASSERT_TRUE(s->close());
  ::close(live);
  EXPECT_EQ(dir.read("Cat.Dir"), "new");
  EXPECT_EQ(dir.listing(), ".Cat.Dir.LIVE00 .Cat.Dir.other .Other.Dir.a1B2c3 Cat.Dir");
}

TEST_F(UnfinishedSave, SigtermOrSighupInTheMiddleLeavesNoTemporaryFile) {
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    const int status = in_child([&] {
      const int null = ::open("/dev/null", O_RDWR);
      static platform::TerminalSession session;
      session.begin(null, null);
      platform::install_terminal_session(&session);
      platform::StreamPtr s = fs.open_replacing("CAT.DIR", platform::OpenMode::write_binary);
      if (!s) ::_exit(2);
      s->puts("half a catalog");
      s->flush();
      ::kill(::getpid(), sig);
      ::_exit(3);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(dir.read("Cat.Dir"), "old contents");
    EXPECT_EQ(dir.listing(), "Cat.Dir");
  }
}

}  // namespace
}  // namespace vlr::testing
