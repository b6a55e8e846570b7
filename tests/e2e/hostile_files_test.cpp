// LISTMAKR given files that are not regular files: a FIFO as the catalog
// or as the configuration file is refused as a file that cannot be opened,
// at once, instead of hanging the program on its open.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/listmakr_fixture.h"

namespace vlr::testing {
namespace {

constexpr const char* kTitle = "Listmakr Main Menu";

class HostileFiles : public ListmakrFixture {
 protected:
  void make_fifo(const std::string& name) { ASSERT_EQ(::mkfifo(dir.path(name).c_str(), 0644), 0); }
};

TEST_F(HostileFiles, FifoAsTheCatalogIsNotFoundAndTheCatalogKept) {
  make_samples();
  start({"*", "="});
  ASSERT_TRUE(program->wait_for_text(kTitle));
  program->type("d");
  ASSERT_TRUE(program->wait_for_text("Current database name: C:\\VOLARIUM.DIR"));
  const int files_row = program->find_row("  files");
  ASSERT_GE(files_row, 0);
  const std::string files_line = program->row_text(files_row);
  program->esc();
  ASSERT_TRUE(program->wait_until([&] { return program->find_row("Current database name:") < 0; }, "the menu"));

  std::filesystem::rename(dir.path("VOLARIUM.DIR"), dir.path("KEPT.DIR"));
  make_fifo("VOLARIUM.DIR");
  program->type("g");
  ASSERT_TRUE(program->wait_for_text("Enter/edit input database file name"));
  program->enter();
  ASSERT_TRUE(program->wait_for_text("File C:\\VOLARIUM.DIR not found, any in-memory"));
  program->type(" ");
  program->type("d");
  ASSERT_TRUE(program->wait_for_text("Current database name:"));
  EXPECT_EQ(program->row_text(files_row), files_line);
}

TEST_F(HostileFiles, FifoAsTheConfigurationIsNotFoundAtStartUp) {
  make_fifo("VOLARIUM.CNF");
  start();
  ASSERT_TRUE(program->wait_for_text("Configuration file C:\\VOLARIUM.CNF not found."));
  program->type(" ");
  ASSERT_TRUE(program->wait_for_text("Primary Configuration Menu"));
  EXPECT_TRUE(std::filesystem::is_fifo(dir.path("VOLARIUM.CNF")));
}

}  // namespace
}  // namespace vlr::testing
