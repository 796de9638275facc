// The copies in whole blocks against their plain forms: every length up to
// 80 (one block, pairs of blocks, the end inside a block), the zero byte and
// a mark at every place, and a slack behind the run that holds zero bytes
// and marks which must not count. The slack ends at a guard page, so a read
// behind it faults. In the build without SSE2 the same tests hold the plain
// forms to the same results.
#include "formats/block_copy.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "support/edge_buffer.h"

namespace quenlix {
namespace {

using test::EdgeBuffer;

constexpr std::uint8_t kMark = 0x8D;

// A run of length bytes from 0x20 up (none is a mark), its slack all zero
// bytes and marks, a zero byte at zeroAt and a mark at markAt when they
// lie inside it.
std::uint8_t* FillRun(EdgeBuffer& buffer, std::size_t length, std::size_t zeroAt, std::size_t markAt,
                      std::uint8_t markByte) {
  std::uint8_t* run = buffer.fill(length + kBlockCopySlack, 0);
  for (std::size_t i = 0; i < length; ++i) run[i] = static_cast<std::uint8_t>(0x20 + i % 0x60);
  for (std::size_t i = length; i < length + kBlockCopySlack; i += 2) run[i] = markByte;
  if (markAt < length) run[markAt] = markByte;
  if (zeroAt < length) run[zeroAt] = 0;
  return run;
}

TEST(BlockCopy, StopsBehindTheZeroByteAndSeesOnlyTheMarksInFrontOfIt) {
  EdgeBuffer source;
  EdgeBuffer target;
  for (std::size_t length = 0; length <= 80; ++length) {
    for (std::size_t zeroAt = 0; zeroAt <= length; ++zeroAt) {  // zeroAt == length: none in the run
      for (std::size_t markAt : {std::size_t{0}, zeroAt / 2, zeroAt, zeroAt + 1, length}) {
        SCOPED_TRACE(testing::Message() << "length " << length << ", zero at " << zeroAt << ", mark at " << markAt);
        const std::uint8_t* from = FillRun(source, length, zeroAt, markAt, kMark);
        // Worked out from the rule: up to and with the zero byte, or the whole
        // run; a mark counts only in front of the zero byte.
        const bool zeroFound = zeroAt < length;
        const std::size_t copied = zeroFound ? zeroAt + 1 : length;
        const bool markSeen = markAt < length && markAt < zeroAt;
        for (bool plain : {false, true}) {
          std::uint8_t* to = target.fill(length + kBlockCopySlack, '#');
          const ZeroByteCopy copy = plain ? CopyBlocksToZeroBytePlain(to, from, length, kMark)
                                          : CopyBlocksToZeroByte(to, from, length, kMark);
          ASSERT_EQ(copy.copied, copied) << (plain ? "plain" : "blocks");
          ASSERT_EQ(copy.zeroFound, zeroFound) << (plain ? "plain" : "blocks");
          ASSERT_EQ(copy.markSeen, markSeen) << (plain ? "plain" : "blocks");
          ASSERT_EQ(std::memcmp(to, from, copied), 0) << (plain ? "plain" : "blocks");
        }
      }
    }
  }
}

// The header texts' form: a byte from 1 to 31 in front of the zero byte is
// seen, the zero byte itself and the bytes from 0x20 up are not.
TEST(BlockCopy, ControlBytesInFrontOfTheZeroByteAreSeen) {
  EdgeBuffer source;
  EdgeBuffer target;
  for (const std::uint8_t control : {std::uint8_t{0x01}, std::uint8_t{0x1F}, std::uint8_t{'\t'}}) {
    for (std::size_t length = 0; length <= 80; ++length) {
      for (std::size_t zeroAt = 0; zeroAt <= length; ++zeroAt) {
        for (std::size_t markAt : {std::size_t{0}, zeroAt / 2, zeroAt, zeroAt + 1, length}) {
          SCOPED_TRACE(testing::Message() << "byte " << int(control) << ", length " << length << ", zero at " << zeroAt
                                          << ", control byte at " << markAt);
          const std::uint8_t* from = FillRun(source, length, zeroAt, markAt, control);
          const bool zeroFound = zeroAt < length;
          const std::size_t copied = zeroFound ? zeroAt + 1 : length;
          const bool controlSeen = markAt < length && markAt < zeroAt;
          for (bool plain : {false, true}) {
            std::uint8_t* to = target.fill(length + kBlockCopySlack, '#');
            const ZeroByteCopy copy = plain ? CopyBlocksToControlledZeroBytePlain(to, from, length)
                                            : CopyBlocksToControlledZeroByte(to, from, length);
            ASSERT_EQ(copy.copied, copied) << (plain ? "plain" : "blocks");
            ASSERT_EQ(copy.zeroFound, zeroFound) << (plain ? "plain" : "blocks");
            ASSERT_EQ(copy.markSeen, controlSeen) << (plain ? "plain" : "blocks");
            ASSERT_EQ(std::memcmp(to, from, copied), 0) << (plain ? "plain" : "blocks");
          }
        }
      }
    }
  }
}

TEST(BlockCopy, BytesFrom0x80UpAreNeitherControlBytesNorTheMark) {
  EdgeBuffer source;
  EdgeBuffer target;
  std::uint8_t* from = source.fill(40 + kBlockCopySlack, 0);
  for (std::size_t i = 0; i < 39; ++i) from[i] = static_cast<std::uint8_t>(0x80 + i);  // 0x8D among them
  const ZeroByteCopy control = CopyBlocksToControlledZeroByte(target.fill(40 + kBlockCopySlack, '#'), from, 40);
  EXPECT_EQ(control.copied, 40u);
  EXPECT_TRUE(control.zeroFound);
  EXPECT_FALSE(control.markSeen);
  const ZeroByteCopy other = CopyBlocksToZeroByte(target.fill(40 + kBlockCopySlack, '#'), from, 40, 0x7F);
  EXPECT_EQ(other.copied, 40u);
  EXPECT_FALSE(other.markSeen);
}

}  // namespace
}  // namespace quenlix
