// VLRINDEX's command line: every spelling of an option with a value, flags,
// "--" and the command lines refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vlrindex/options.h"

namespace vlr::index {
namespace {

// Puts the program name in front because parse_options gets argc and argv, where the arguments
// proper start at index 1. The list is a copy, so the insert leaves the caller's cases alone.
bool parse(std::vector<const char*> args, Options& out, std::string& error) {
  args.insert(args.begin(), "vlrindex");
  return parse_options(static_cast<int>(args.size()), args.data(), out, error);
}

TEST(IndexOptions, ValuesInEverySpelling) {
  Options o;
  std::string error;
  // Long options take their value after a space or "=", short ones after a space or joined on. A
  // space inside an argument does not split it.
  ASSERT_TRUE(parse(
      {"--catalog", "/tmp/a b/MINE.DIR", "-cX.CNF", "--label=FLOPPY 1", "-m", "the disk", "--category=GAMES", "src"}, o,
      error))
      << error;
  EXPECT_EQ(o.catalog, "/tmp/a b/MINE.DIR");
  EXPECT_EQ(o.config, "X.CNF");
  EXPECT_EQ(o.label, "FLOPPY 1");
  EXPECT_EQ(o.disk_comment, "the disk");
  EXPECT_EQ(o.category, "GAMES");
  EXPECT_EQ(o.sources, std::vector<std::string>{"src"});
}

TEST(IndexOptions, FlagsAndSourcesAfterDoubleDash) {
  Options o;
  std::string error;
  // "-b" and "--refresh" stand after "--" and must come back as sources. Their flags are true all
  // the same, from "--batch" and "-r" before it, so only the source list shows that the marker
  // worked.
  ASSERT_TRUE(parse({"-r", "--batch", "--no-long-names", "--keep-limits", "a", "--", "-b", "--refresh"}, o, error))
      << error;
  EXPECT_TRUE(o.keep_limits);
  EXPECT_TRUE(o.refresh);
  EXPECT_TRUE(o.batch);
  EXPECT_FALSE(o.long_names);
  EXPECT_EQ(o.sources, (std::vector<std::string>{"a", "-b", "--refresh"}));
  // The same Options is parsed into again: the earlier three sources must be gone, not added to.
  ASSERT_TRUE(parse({"-"}, o, error)) << error;  // a lone "-" is a source
  EXPECT_EQ(o.sources, std::vector<std::string>{"-"});
  ASSERT_TRUE(parse({"--help"}, o, error)) << error;  // no source needed
  EXPECT_TRUE(o.help);
}

TEST(IndexOptions, RefusedCommandLines) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  };
  // The message quotes the argument as typed, "=yes" included.
  const Case cases[] = {
      {{"--colour", "a"}, "unknown option --colour"},
      {{"-x", "a"}, "unknown option -x"},
      {{"--refresh=yes", "a"}, "option --refresh=yes takes no value"},
      {{"a", "--label"}, "option --label needs a value"},
      {{"--batch"}, "no SOURCE given"},
      {{"--label", "X", "a", "b"}, "--label names the volume of one SOURCE only"},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    EXPECT_FALSE(parse(c.args, o, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace vlr::index
