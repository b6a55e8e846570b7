// hugesort: arrays of every small size, arrays beyond 64 KB with many equal
// elements, presorted and reversed input, against the standard sort.
#include "catalog/hugesort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/vpc.h"

namespace vlr {
namespace {

// Sorts fixed-width tables of names with hugesort and compares the result with std::sort on the
// same strings. huge_sorted packs the names into elements, sorts them in place through by_string
// and reads them back, while sorted supplies the reference order. The random generators have fixed
// seeds, so a failure repeats.
constexpr std::uint16_t kWidth = 12;

// strcmp compares bytes as unsigned values, as std::string does, so both sorts agree on the order.
int by_string(const void* a, const void* b) {
  return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

// The names as a table of 12-byte elements, sorted, read back.
std::vector<std::string> huge_sorted(const std::vector<std::string>& names) {
  std::vector<char> table(names.size() * kWidth + 1, '\0');
  // At most 11 characters are copied into the zeroed table, so each element keeps the terminator
  // that by_string needs.
  for (std::size_t i = 0; i < names.size(); ++i) std::strncpy(&table[i * kWidth], names[i].c_str(), kWidth - 1);
  // The count is 16 bits wide: 65536 names would arrive as 0.
  hugesort(table.data(), static_cast<std::uint16_t>(names.size()), kWidth, by_string);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < names.size(); ++i) out.emplace_back(&table[i * kWidth]);
  return out;
}

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// The virtual PC provides the screen whose rows the last test searches for a failure message.
class Hugesort : public testing::VirtualPcTest {};

TEST_F(Hugesort, ZeroOrOneElementIsLeftAlone) {
  EXPECT_TRUE(huge_sorted({}).empty());
  EXPECT_EQ(huge_sorted({"ONLY"}), std::vector<std::string>{"ONLY"});
  // The array is not even looked at.
  hugesort(nullptr, 0, kWidth, by_string);
  hugesort(nullptr, 1, kWidth, by_string);
}

TEST_F(Hugesort, EverySmallSizeAndOrder) {
  std::mt19937 random(7);
  for (std::size_t n = 2; n <= 40; ++n) {
    for (int round = 0; round < 20; ++round) {
      std::vector<std::string> names;
      // From 3 names on, duplicates are certain: 40 names draw on only 21 values.
      for (std::size_t i = 0; i < n; ++i) names.push_back("DISK" + std::to_string(random() % (n / 2 + 1)));
      EXPECT_EQ(huge_sorted(names), sorted(names)) << n << " names, round " << round;
    }
  }
}

TEST_F(Hugesort, TablesBeyond64KbInAnyOrder) {
  std::mt19937 random(11);
  std::vector<std::string> names;
  // 65535 is the largest count that fits, and makes a table of 786,420 bytes.
  for (int i = 0; i < 65535; ++i) names.push_back("V" + std::to_string(random() % 9000));
  EXPECT_EQ(huge_sorted(names), sorted(names));
  const std::vector<std::string> ascending = sorted(names);
  EXPECT_EQ(huge_sorted(ascending), ascending);
  std::vector<std::string> descending(ascending.rbegin(), ascending.rend());
  EXPECT_EQ(huge_sorted(descending), ascending);
  EXPECT_EQ(huge_sorted(std::vector<std::string>(30000, "SAME")), std::vector<std::string>(30000, "SAME"));
  // Its stack never filled up.
  for (int r = 0; r < 25; ++r) EXPECT_EQ(row_trimmed(r).find("hugesort failure"), std::string::npos);
}

}  // namespace
}  // namespace vlr
