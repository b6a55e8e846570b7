// The --help and --version options every program answers.
#include "config/usage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/startup.h"

namespace vlr {
namespace {

// Calls show_usage_or_version() with made-up command lines for a program named vlrtest and
// captures what it prints. answer() puts the program name in front, as main() receives it, and
// hands the result back through shown, which each test first sets to the opposite of what it
// expects.
const ProgramUsage kUsage{"vlrtest", kVersionUtilities, "[CONFIG [INPUT]]", "  CONFIG  the configuration\n"};

std::string answer(std::initializer_list<const char*> args, bool& shown) {
  std::vector<const char*> argv{"vlrtest"};
  argv.insert(argv.end(), args);
  ::testing::internal::CaptureStdout();
  shown = show_usage_or_version(static_cast<int>(argv.size()), argv.data(), kUsage);
  return ::testing::internal::GetCapturedStdout();
}

TEST(Usage, HelpNamesTheParametersTheDefaultsAndTheEnvironment) {
  bool shown = false;
  const std::string text = answer({"--help"}, shown);
  EXPECT_TRUE(shown);
  // rfind with position 0 can match only at the start, so this checks how the text begins.
  EXPECT_EQ(text.rfind("Usage: vlrtest [CONFIG [INPUT]]\n", 0), 0u) << text;
  for (const char* part : {"  CONFIG  the configuration\n", "\"*\"", "\"=\"", "VLRICNF", "VLRIDIR", "VLRDISP"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
}

TEST(Usage, VersionIsTheProgramsEntryOfTheVersionTable) {
  bool shown = false;
  EXPECT_EQ(answer({"--version"}, shown), "vlrtest 5.01 (July 2, 1990), catalog format 5.03\n");
  EXPECT_TRUE(shown);
}

TEST(Usage, OtherParametersAreLeftToTheProgram) {
  // An option counts only as the first parameter, so "--help" after "*" is left alone, and "-h" is
  // no short form of it.
  for (auto args : {std::initializer_list<const char*>{}, {"MY.CNF"}, {"*", "--help"}, {"-h"}}) {
    bool shown = true;
    EXPECT_EQ(answer(args, shown), "");
    EXPECT_FALSE(shown);
  }
}

}  // namespace
}  // namespace vlr
