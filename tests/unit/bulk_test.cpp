// Bulk blocks of host memory and the size of what is left in a file.
#include "platform/bulk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "platform/dosfs.h"
#include "support/scratch_dir.h"

namespace vlr::platform {
namespace {

using testing::ScratchDir;

TEST(BulkBlock, ZeroFilledAndWritable) {
  // Size 0 must also give a block that tests true and has a non-null pointer, so that an empty
  // block differs from a failed one.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{3} << 20}) {
    SCOPED_TRACE(size);
    BulkBlock block(size);
    ASSERT_TRUE(block);
    ASSERT_NE(block.data(), nullptr);
    EXPECT_EQ(block.size(), size);
    // Large blocks are only sampled, every 997 bytes; the last byte is checked separately because
    // the steps can miss it.
    for (std::size_t i = 0; i < size; i += 997) EXPECT_EQ(block.data()[i], 0) << i;
    if (size > 0) {
      EXPECT_EQ(block.data()[size - 1], 0);
      std::memset(block.data(), 0x5A, size);
      EXPECT_EQ(block.data()[size - 1], 0x5A);
    }
  }
}

TEST(BulkBlock, MovesAndFailsWithoutMemory) {
  BulkBlock a(100);
  a.data()[99] = 'x';
  BulkBlock b = std::move(a);
  EXPECT_FALSE(a);
  ASSERT_TRUE(b);
  EXPECT_EQ(b.data()[99], 'x');
  EXPECT_EQ(b.size(), 100u);
  b = BulkBlock(10);
  EXPECT_EQ(b.size(), 10u);

  // An impossible size must give a block that tests false with size 0, not an exception.
  BulkBlock too_large(std::numeric_limits<std::size_t>::max() / 2);
  EXPECT_FALSE(too_large);
  EXPECT_EQ(too_large.size(), 0u);
}

TEST(BytesLeft, FromTheReadPositionWhichStays) {
  ScratchDir dir;
  dir.write("DATA.BIN", std::string(1000, 'a') + "b");
  DosFs fs;
  fs.map_drive(2, dir.path());
  StreamPtr file = fs.open("C:\\DATA.BIN", OpenMode::read_binary);
  ASSERT_TRUE(file);
  EXPECT_EQ(bytes_left(*file), 1001u);
  char skipped[1000];
  ASSERT_EQ(file->read(skipped, sizeof skipped), sizeof skipped);
  EXPECT_EQ(bytes_left(*file), 1u);
  // Reading "b" here shows that the two size queries left the read position at byte 1000.
  EXPECT_EQ(file->getc(), 'b');
  EXPECT_EQ(bytes_left(*file), 0u);

  StreamPtr printer = fs.open("PRN", OpenMode::read_binary);
  ASSERT_TRUE(printer);
  // A device has no size, which is reported as no value and not as 0, the answer at a file's end.
  EXPECT_EQ(bytes_left(*printer), std::nullopt);
}

}  // namespace
}  // namespace vlr::platform
