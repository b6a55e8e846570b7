// LISTMAKR as a user sees it in an 80 x 25 terminal: start-up with and
// without a configuration file, the banner, the main menu with its frame
// and selector bar, statistics of the sample catalog, "Get database" on a
// missing and on a damaged file, Esc and Quit, the parameters * =,
// --help and --version, and scripted input that runs out.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/env_var.h"
#include "support/listmakr_fixture.h"

namespace vlr::testing {
namespace {

constexpr int kBlack = 0, kMagenta = 5;
constexpr const char* kTitle = "Listmakr Main Menu";
constexpr const char* kNamePrompt = "Enter/edit input database file name";

std::uint16_t word_at(const std::string& bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                    static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

class Listmakr : public ListmakrFixture {
 protected:
  // Start-up on the samples up to the main menu, answering the first
  // load's name question with the default name.
  void start_on_samples() {
    make_samples();
    start();
    ASSERT_TRUE(program->wait_for_text(kNamePrompt));
    program->enter();
    ASSERT_TRUE(program->wait_for_text(kTitle));
  }
  ::testing::AssertionResult gone(const std::string& text) {
    return program->wait_until([&] { return program->find_row(text) < 0; }, "\"" + text + "\" gone");
  }
  // The statistics line of the files, as the sample catalog's header says.
  std::string files_line(std::uint16_t nf) const { return std::to_string(nf) + "  files"; }
};

TEST_F(Listmakr, WithoutConfigurationFileThePrimaryConfigurationMenuAppears) {
  start();
  ASSERT_TRUE(program->wait_for_text("Configuration file C:\\VOLARIUM.CNF not found."));
  program->type(" ");
  ASSERT_TRUE(program->wait_for_text("Primary Configuration Menu"));
  EXPECT_TRUE(program->running());
}

TEST_F(Listmakr, BannerThenTheMainMenuWithFrameAndBar) {
  make_samples();
  // VLRICNF set: the short pause of one to two seconds.
  EnvVar no_pause("VLRNOPAUSE", nullptr);
  start({}, {{"VLRICNF", "VOLARIUM.CNF"}}, true);
  ASSERT_TRUE(program->wait_for_text("LISTMAKR disk indexing program version 5.01 - July 2, 1990"));
  EXPECT_GE(program->find_row("Standard version for most MS/PC-DOS machines"), 0);
  ASSERT_TRUE(program->wait_for_text(kNamePrompt));
  program->enter();
  ASSERT_TRUE(program->wait_for_text(kTitle));

  EXPECT_EQ(program->find_in_row(1, kTitle), 31);
  EXPECT_EQ(program->cell(0, 4).text, "╔");
  EXPECT_EQ(program->cell(0, 76).text, "╗");
  EXPECT_EQ(program->cell(16, 4).text, "╚");
  EXPECT_EQ(program->cell(16, 76).text, "╝");
  EXPECT_EQ(program->cell(8, 76).text, "║");
  ASSERT_EQ(program->find_in_row(5, "Multi-column printing"), 8);
  EXPECT_EQ(program->find_in_row(15, "^Q quick quit"), 44);
  for (int col : {8, 28}) {
    const PtyCell bar = program->cell(5, col);
    EXPECT_TRUE(bar.bg.indexed && bar.bg.index == kMagenta) << "column " << col;
    EXPECT_TRUE(bar.fg.indexed && bar.fg.index == kBlack) << "column " << col;
  }
  const PtyCell after = program->cell(5, 29);
  EXPECT_FALSE(after.bg.indexed && after.bg.index == kMagenta);
}

TEST_F(Listmakr, DisplayStatisticsShowsTheSampleCounts) {
  start_on_samples();
  const std::string catalog = dir.read("VOLARIUM.DIR");
  ASSERT_GT(catalog.size(), 20u);
  const std::uint16_t nv = word_at(catalog, 14), ns = word_at(catalog, 16), nf = word_at(catalog, 18);
  program->type("d");
  ASSERT_TRUE(program->wait_for_text(files_line(nf)));
  EXPECT_GE(program->find_row(std::to_string(ns) + "  subdirectories"), 17);
  EXPECT_GE(program->find_row(std::to_string(nv) + "  disks"), 17);
  EXPECT_GE(program->find_row("Current database name: C:\\VOLARIUM.DIR"), 17);
}

TEST_F(Listmakr, GetDatabaseOnAMissingFileKeepsTheCatalog) {
  start_on_samples();
  std::filesystem::rename(dir.path("VOLARIUM.DIR"), dir.path("KEPT.DIR"));
  program->type("g");
  ASSERT_TRUE(program->wait_for_text(kNamePrompt));
  program->enter();
  ASSERT_TRUE(program->wait_for_text("File C:\\VOLARIUM.DIR not found, any in-memory"));
  EXPECT_GE(program->find_row("data preserved, default name updated - hit any key"), 0);
  program->type(" ");
  const std::uint16_t nf = word_at(dir.read("KEPT.DIR"), 18);
  program->type("d");
  EXPECT_TRUE(program->wait_for_text(files_line(nf)));
}

TEST_F(Listmakr, GetDatabaseOnADamagedFileReportsItAndEmptiesTheCatalog) {
  start_on_samples();
  const std::string catalog = dir.read("VOLARIUM.DIR");
  dir.write("VOLARIUM.DIR", catalog.substr(0, catalog.size() / 2));
  program->type("g");
  ASSERT_TRUE(program->wait_for_text(kNamePrompt));
  program->enter();
  ASSERT_TRUE(program->wait_for_text("Error reading database, nv, ns, nf = "));
  program->type(" ");
  ASSERT_TRUE(program->wait_for_text("Last good, first bad: "));
  program->type(" ");
  program->type("d");
  EXPECT_TRUE(program->wait_for_text(files_line(0)));
  EXPECT_TRUE(program->running());
}

TEST_F(Listmakr, EscRedrawsTheMainMenu) {
  start_on_samples();
  program->type("d");
  ASSERT_TRUE(program->wait_for_text("Current database name:"));
  program->esc();
  ASSERT_TRUE(gone("Current database name:"));
  EXPECT_GE(program->find_row(kTitle), 0);
  EXPECT_TRUE(program->running());
}

TEST_F(Listmakr, QuitAnsweredWithEnterEndsWithStatusZero) {
  start_on_samples();
  program->type("q");
  ASSERT_TRUE(program->wait_for_text("Return to DOS?"));
  program->enter();
  int status = -1;
  ASSERT_TRUE(program->wait_for_exit(&status));
  EXPECT_EQ(status, 0);
}

TEST_F(Listmakr, StarAndEqualsLoadTheCatalogWithoutAQuestion) {
  make_samples();
  start({"*", "="});
  // No key is typed: the main menu comes up only if nothing was asked.
  ASSERT_TRUE(program->wait_for_text(kTitle));
  program->type("d");
  const std::uint16_t nf = word_at(dir.read("VOLARIUM.DIR"), 18);
  EXPECT_TRUE(program->wait_for_text(files_line(nf)));
  EXPECT_GE(program->find_row("Current database name: C:\\VOLARIUM.DIR"), 17);
}

TEST_F(Listmakr, HelpAndVersionPrintTheirTextAndExitWithStatusZero) {
  struct Case {
    const char* option;
    std::vector<std::string> shown;
  } cases[] = {
      {"--help",
       {"Usage: listmakr [CONFIG [CATALOG]]", "A parameter \"*\" keeps the default name", "VLRICNF", "COMSPEC"}},
      {"--version", {"listmakr 5.01 (July 2, 1990), catalog format 5.03"}},
  };
  rows = 50;  // the usage is longer than one screen
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    start({c.option});
    int status = -1;
    ASSERT_TRUE(program->wait_for_exit(&status));
    EXPECT_EQ(status, 0);
    for (const std::string& text : c.shown) EXPECT_GE(program->find_row(text), 0) << text << program->screen_dump();
    EXPECT_FALSE(program->alt_screen());
    // Nothing of the configuration step: no file of that name was looked for.
    EXPECT_LT(program->find_row("not found"), 0);
  }
}

TEST_F(Listmakr, ScriptedInputThatRunsOutSaysSoOnStandardError) {
  make_samples();
  dir.write("keys", "d");
  const std::string command = "cd " + dir.path() + " && VLRNOPAUSE=1 VLRDRIVES= " + VLR_BIN_DIR +
                              "/listmakr '*' = <keys >screen.txt 2>errors.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // The statistics were shown before the input ran out.
  EXPECT_NE(dir.read("screen.txt").find("Current database name:"), std::string::npos);
  EXPECT_EQ(dir.read("errors.txt"), "listmakr: standard input ended; the program was stopped (exit status 1)\n");
}

}  // namespace
}  // namespace vlr::testing
