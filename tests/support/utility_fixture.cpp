/*
 * Runs a utility's entry function inside the test process, fed by scripted keys, and gathers the
 * rows of each screen it waits on. Set-up writes the configuration file before it enters the
 * directory and prepares the machine. A run resets the program state, then maps the drive and
 * hooks the keys again before it pushes any key, since the keys belong to the machine in use.
 */
#include "utility_fixture.h"

#include <gtest/gtest.h>

#include "config/program_state.h"
#include "config_writer.h"

namespace vlr::testing {

void UtilityTest::SetUp() {
  VirtualPcTest::SetUp();
  ConfigFile{}.write(dir.path("VOLARIUM.CNF"));
  working_dir_.emplace(dir.path());
  prepare_machine();
}

void UtilityTest::prepare_machine() {
  pc().dos.map_drive(2, dir.path());
  snoop_ = &SnoopingKeys::install();
  snoop_->on_wait = [this] { snapshot(); };
}

void UtilityTest::snapshot() {
  // Rows are kept one by one, so a text that runs over two rows is not found.
  for (int r = 0; r < platform::TextPage::kRows; ++r) seen_.push_back(row_trimmed(r));
}

int UtilityTest::run(Program program, const std::vector<std::string>& args, const std::string& typed) {
  // Every run starts as a program does, on a fresh machine.
  reset_program_state();
  prepare_machine();
  seen_.clear();
  snoop_->push_text(typed);
  std::vector<const char*> argv{"PROGRAM"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  const int status = program(static_cast<int>(argv.size()), argv.data());
  // No key wait follows the final screen, so it is taken here.
  snapshot();
  return status;
}

bool UtilityTest::saw(const std::string& text) const {
  for (const std::string& row : seen_)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

std::string UtilityTest::last_screen() const {
  std::string out;
  for (int r = 0; r < platform::TextPage::kRows; ++r) out += row_trimmed(r) + "\n";
  return out;
}

std::optional<CatalogBuilder> UtilityTest::get(const std::string& name) const {
  std::string error;
  std::optional<CatalogBuilder> c = read_catalog(dir.path(name), &error);
  if (!c) ADD_FAILURE() << name << ": " << error;
  return c;
}

}  // namespace vlr::testing
