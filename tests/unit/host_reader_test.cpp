// The platform's reads of host files at any offset and the names of host
// folders, as the indexer uses them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "platform/host_folder.h"
#include "platform/host_reader.h"
#include "support/scratch_dir.h"

namespace vlr::platform {
namespace {

// Exercises HostReader, host_folder_name and wildcard_matches. The reader tests create entries in
// a ScratchDir, open them by path, then read by absolute offset or expect a refusal with an error
// code. The folder and wildcard tests compare results with expected values.
TEST(HostReader, ReadsAtAnyOffsetAndStopsAtTheEnd) {
  testing::ScratchDir dir;
  dir.write("image.bin", "0123456789");
  HostReader r;
  int error = 0;
  ASSERT_TRUE(r.open(dir.path("image.bin"), &error)) << error;
  EXPECT_EQ(r.size(), 10u);
  char buf[8] = {};
  // Eight bytes are asked for at offset 6 of 10, so the count is cut to the 4 that remain.
  EXPECT_EQ(r.read_at(6, buf, sizeof buf), 4u);
  EXPECT_EQ(std::string(buf, 4), "6789");
  // Going back to offset 2 shows that a read does not depend on where the previous one ended.
  EXPECT_EQ(r.read_at(2, buf, 3), 3u);
  EXPECT_EQ(std::string(buf, 3), "234");
  EXPECT_EQ(r.read_at(10, buf, 1), 0u);
}

TEST(HostReader, RefusesWhatIsNoRegularFile) {
  testing::ScratchDir dir;
  // Nothing opens the other end, so an ordinary blocking open for reading would hang the test
  // here.
  ASSERT_EQ(::mkfifo(dir.path("fifo").c_str(), 0600), 0);
  HostReader r;
  for (const std::string& path : {dir.path("fifo"), dir.path(), dir.path("missing")}) {
    int error = 0;
    EXPECT_FALSE(r.open(path, &error)) << path;  // never blocks on the FIFO
    EXPECT_NE(error, 0) << path;
    EXPECT_FALSE(r.is_open());
  }
}

TEST(HostFolderName, LastComponentOnceResolved) {
  testing::ScratchDir dir;
  dir.write("disks/one/x.txt", "x");
  // Taking the text after the last slash would not do: "disks/one/.." must give "disks". A folder
  // that does not exist still has a name, and the root has an empty one.
  const struct {
    std::string path;
    std::string name;
  } cases[] = {
      {dir.path("disks/one"), "one"},        {dir.path("disks/one/"), "one"},
      {dir.path("disks/one/.."), "disks"},   {dir.path("disks/one/./"), "one"},
      {dir.path("disks/not there"), "not there"}, {"/", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(host_folder_name(c.path), c.name) << c.path;
}

TEST(WildcardMatches, NamesAndPaths) {
  EXPECT_TRUE(wildcard_matches(".git", ".git", false));
  EXPECT_TRUE(wildcard_matches("*.o", "main.o", false));
  EXPECT_FALSE(wildcard_matches("*.o", "main.c", false));
  EXPECT_TRUE(wildcard_matches("build/*", "build/cache", true));
  EXPECT_FALSE(wildcard_matches("build/*", "build/cache/x", true));  // "*" stays within one folder
  EXPECT_TRUE(wildcard_matches("[Cc]ache", "Cache", false));
}

}  // namespace
}  // namespace vlr::platform
