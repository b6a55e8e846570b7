// LISTMAKR's configuration menus in a real terminal, with the sample
// catalog loaded: a number too large for its field refused with the page
// as it was, and the message row after Save then Return holding only the
// size-limit question's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/listmakr_fixture.h"

namespace vlr::testing {
namespace {

constexpr const char* kSizeMenu = "Database size limits";
constexpr const char* kFilesItem = "Maximum number of Files";
constexpr const char* kSizeQuestion = "Size limits cannot be changed with a database in memory.";

class ConfigMenu : public ListmakrFixture {
 protected:
  // The "Database size limits" menu, reached from the main menu.
  void open_size_menu() {
    make_samples();
    start({"*", "="});
    ASSERT_TRUE(program->wait_for_text("Listmakr Main Menu"));
    program->type("o");
    ASSERT_TRUE(program->wait_for_text("Primary Configuration Menu"));
    program->type("z");
    ASSERT_TRUE(program->wait_for_text(kSizeMenu));
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> all;
    for (int row = 0; row < program->rows(); ++row) all.push_back(program->row_text(row));
    return all;
  }
  // The value field of "Maximum number of Files" (five columns from
  // column 56) and the cells on either side of it, up to the frame.
  std::string files_field() const {
    const int row = program->find_row(kFilesItem);
    std::string out;
    for (int c = 55; row >= 0 && c <= 62; ++c) out += program->cell(row, c).text;
    return out;
  }
  // Retypes the files limit: the item's key, the old digits rubbed out.
  void retype_files(const std::string& digits) {
    program->type("f");
    program->type(std::string(5, '\b') + digits + "\r");
  }
};

TEST_F(ConfigMenu, NumberTooLargeForItsFieldIsRefusedWithThePageIntact) {
  open_size_menu();
  ASSERT_TRUE(program->wait_until([&] { return files_field() == "  5000 \u2551"; }, "the files limit"));
  const std::vector<std::string> before = rows();
  program->type("f");
  program->type(std::string(5, '\b') + "99999");
  // Typed in full, within the frame.
  ASSERT_TRUE(program->wait_until([&] { return files_field() == " 99999 \u2551"; }, "99999 in the field"));
  program->enter();
  ASSERT_TRUE(program->wait_until([&] { return files_field() == "  5000 \u2551"; }, "the old value back"));
  EXPECT_EQ(rows(), before);
}

TEST_F(ConfigMenu, AfterSaveThenReturnTheMessageRowHoldsOnlyTheSizeLimitQuestion) {
  open_size_menu();
  retype_files("4000");
  ASSERT_TRUE(program->wait_until([&] { return files_field() == "  4000 \u2551"; }, "the new limit"));
  program->type("r");
  ASSERT_TRUE(program->wait_for_text("Primary Configuration Menu"));
  program->type("s");
  // The name question is longer than the size-limit text that comes later
  // on its row.
  ASSERT_TRUE(program->wait_for_text("Enter/edit output configuration file name or ESC to abort:"));
  const int message_row = program->find_row("Enter/edit output configuration file name");
  program->enter();
  ASSERT_TRUE(program->wait_for_text("Configuration file C:\\VOLARIUM.CNF saved"));
  program->type("r");
  ASSERT_TRUE(program->wait_for_text(kSizeQuestion));
  const int row = program->find_row(kSizeQuestion);
  EXPECT_EQ(row, message_row);
  const std::string text = program->row_text(row);
  EXPECT_EQ(text.find_last_not_of(' ') + 1, std::string(kSizeQuestion).size()) << text;
  EXPECT_TRUE(program->wait_for_text("Do you want to erase data in memory?"));
  program->type("n");
  EXPECT_TRUE(program->wait_for_text("Listmakr Main Menu"));
}

}  // namespace
}  // namespace vlr::testing
