// An installed copy as a user meets it: `cmake --install` into a fresh
// prefix, LISTMAKR from there in a directory with a catalog but no printer
// definition, a file listing to a disk file through the definition
// installed with it, and the line saying what was written once it ends;
// VLRINDEX from there reading a disk image through the module installed
// with it, and without that module still reading a directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/env_var.h"
#include "support/image_fixtures.h"
#include "support/pty_runner.h"
#include "support/scratch_dir.h"

namespace vlr::testing {
namespace {

constexpr const char* kTitle = "Listmakr Main Menu";

void install(const ScratchDir& prefix) {
  const std::string command = "cmake --install " + std::string(VLR_BIN_DIR) + " --prefix " + prefix.path() +
                              " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST(InstalledCopy, PrintsAListingToADiskFileWithoutControlStrings) {
  ScratchDir prefix, work;
  install(prefix);
  EXPECT_TRUE(std::filesystem::exists(prefix.path("share/volarium/EPSON.DEF")));
  const std::string samples = std::string(VLR_BIN_DIR) + "/samples/make_samples " + work.path() + " >/dev/null";
  ASSERT_EQ(std::system(samples.c_str()), 0);
  std::filesystem::remove(work.path("VLRPRINT.DEF"));
  std::filesystem::remove(work.path("EPSON.DEF"));

  EnvVar no_definition("VLRPRINT", nullptr);
  PtyRunner p(prefix.path("bin/listmakr"),
              PtyOptions{{"*", "VOLARIUM.DIR"}, {{"VLRNOPAUSE", "1"}, {"VLRDRIVES", ""}, {"VLRESCDELAY", "5"}},
                         work.path()});
  auto answer = [&](const char* question, const char* keys) {
    ASSERT_TRUE(p.wait_for_text(question)) << question;
    p.type(keys);
  };
  ASSERT_TRUE(p.wait_for_text(kTitle));
  p.type("M");
  answer("Enter/edit printer configuration file name:", "\r");
  answer("How many columns for multi-column listing:", "\r");
  answer("Output to Printer, Screen or Disk (P/S/D)? ", "D");
  answer("Enter disk file name: ", "LIST.TXT\r");
  answer("Do you want headers in disk file? (Y/N) ", "\r");
  ASSERT_TRUE(p.wait_until(
      [&] {
        return p.find_row("left margin allowance") >= 0 || p.find_row("list of desired options") >= 0;
      },
      "the next question"));
  if (p.find_row("left margin allowance") >= 0) p.type("\r");
  answer("Enter/edit list of desired options (none for all files)", "\r");
  answer("Enter/edit options separated by commas (none for unsorted)", "\r");
  ASSERT_TRUE(p.wait_for_text(kTitle)) << p.screen_dump();
  p.type("q");
  answer("Return to DOS?", "\r");
  int status = -1;
  ASSERT_TRUE(p.wait_for_exit(&status));
  EXPECT_EQ(status, 0);
  EXPECT_GE(p.find_row("LIST.TXT written"), 0) << p.screen_dump();

  // Plain text: no printer control strings, only line feeds and the form
  // feeds that end the pages.
  const std::string listing = work.read("LIST.TXT");
  ASSERT_NE(listing.find("VOLARIUM.DIR File Listing"), std::string::npos);
  for (unsigned char c : listing) {
    const bool plain = (c >= 0x20 && c != 0x7F) || c == '\n' || c == '\f';
    ASSERT_TRUE(plain) << "byte " << static_cast<int>(c);
  }
}

// The indexer of `prefix` in `work` on `source`, adding to the catalog
// there, its output in out.txt; the exit status.
int index(const ScratchDir& prefix, const ScratchDir& work, const std::string& source) {
  const int status = std::system(("cd '" + work.path() + "' && VLRNOPAUSE=1 VLRDRIVES= '" +
                                  prefix.path("bin/vlrindex") + "' --batch " + source + " >out.txt 2>&1 </dev/null")
                                     .c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstalledCopy, IndexerReadsDiskImagesThroughItsInstalledModule) {
  ScratchDir prefix, work;
  install(prefix);
  std::filesystem::path module;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(prefix.root()))
    if (entry.path().filename() == "vlrindex-filesystems.so") module = entry.path();
  ASSERT_FALSE(module.empty());
  EXPECT_EQ(module.parent_path().filename(), "volarium");
  FatImage floppy;
  floppy.files = {{"README.TXT", "hello", ""}};
  work.write("FLOPPY.IMG", fat12_image(floppy));
  work.write("folder/NOTE.TXT", "note");

  ASSERT_EQ(index(prefix, work, "FLOPPY.IMG"), 0) << work.read("out.txt");
  EXPECT_NE(work.read("out.txt").find("Disk FLOPPY1"), std::string::npos) << work.read("out.txt");

  // Without the module a directory is still read; an image fails alone,
  // naming itself and the module missing, and the catalog stays as it was.
  std::filesystem::remove(module);
  ASSERT_EQ(index(prefix, work, "folder"), 0) << work.read("out.txt");
  const std::string catalog = work.read("VOLARIUM.DIR");
  EXPECT_EQ(index(prefix, work, "FLOPPY.IMG"), 3);
  const std::string out = work.read("out.txt");
  EXPECT_NE(out.find("FLOPPY.IMG: disk image cannot be read"), std::string::npos) << out;
  EXPECT_NE(out.find(module.string() + " not found"), std::string::npos) << out;
  EXPECT_EQ(work.read("VOLARIUM.DIR"), catalog);
}

}  // namespace
}  // namespace vlr::testing
