// The shared byte scan against its plain form: every length up to 64 (four
// vector blocks and their tails), a stop byte at every place, bytes next to
// the stop values that must not stop, and buffers that end where the memory
// ends, so that a read behind the last byte faults at once. In the build
// without SSE2 the same tests hold the plain form to the same results.
#include "base/byte_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "support/edge_buffer.h"

namespace quenlix {
namespace {

using test::EdgeBuffer;

struct StopCase {
  const char* name;
  StopBytes stops;
  std::vector<std::uint8_t> fillers;  // bytes that must not stop the scan
};

const std::vector<StopCase>& StopCases() {
  static const std::vector<StopCase> cases = {
      // The ZConnect header and the text with joined lines.
      {"NUL LF CR", {0, 10, 13}, {'a', 1, 9, 11, 12, 14, 0x20, 0x8D, 0xFF}},
      // The text without joining: a CR is plain text there.
      {"NUL LF LF", {0, 10, 10}, {'a', 13, 9, 11, 0x80}},
      // Values from 0x80 up, where a signed compare would go wrong.
      {"high bytes", {0x80, 0xFC, 0xFF}, {0, 0x7F, 0x81, 0xFB, 0xFD, 0xFE, 'a'}},
  };
  return cases;
}

TEST(ByteScan, StopByteAtEveryPlaceOfEveryLengthUpTo64) {
  EdgeBuffer edge;
  for (const StopCase& c : StopCases()) {
    for (std::uint8_t filler : c.fillers) {
      for (std::size_t length = 0; length <= 64; ++length) {
        SCOPED_TRACE(testing::Message() << c.name << ", filler " << int(filler) << ", length " << length);
        std::uint8_t* bytes = edge.fill(length, filler);
        EXPECT_EQ(FindStopByte(bytes, length, c.stops), length);
        EXPECT_EQ(FindStopBytePlain(bytes, length, c.stops), length);
        for (std::size_t at = 0; at < length; ++at) {
          for (std::uint8_t stop : {c.stops.a, c.stops.b, c.stops.c}) {
            bytes = edge.fill(length, filler);
            bytes[at] = stop;
            ASSERT_EQ(FindStopByte(bytes, length, c.stops), at) << "stop " << int(stop) << " at " << at;
            ASSERT_EQ(FindStopBytePlain(bytes, length, c.stops), at);
            // A second stop behind the first changes nothing; the last
            // byte is the one next to the guard page.
            bytes[length - 1] = c.stops.a;
            ASSERT_EQ(FindStopByte(bytes, length, c.stops), at);
          }
        }
      }
    }
  }
}

// The backward scan finds the last stop byte, whatever stands in front of
// it, and size when there is none.
TEST(ByteScan, LastStopByteAtEveryPlaceOfEveryLengthUpTo64) {
  EdgeBuffer edge;
  for (const StopCase& c : StopCases()) {
    for (std::uint8_t filler : c.fillers) {
      for (std::size_t length = 0; length <= 64; ++length) {
        SCOPED_TRACE(testing::Message() << c.name << ", filler " << int(filler) << ", length " << length);
        std::uint8_t* bytes = edge.fill(length, filler);
        EXPECT_EQ(FindLastStopByte(bytes, length, c.stops), length);
        EXPECT_EQ(FindLastStopBytePlain(bytes, length, c.stops), length);
        for (std::size_t at = 0; at < length; ++at) {
          for (std::uint8_t stop : {c.stops.a, c.stops.b, c.stops.c}) {
            bytes = edge.fill(length, filler);
            bytes[at] = stop;
            ASSERT_EQ(FindLastStopByte(bytes, length, c.stops), at) << "stop " << int(stop) << " at " << at;
            ASSERT_EQ(FindLastStopBytePlain(bytes, length, c.stops), at);
            // A stop in front of the last changes nothing.
            bytes[0] = c.stops.b;
            ASSERT_EQ(FindLastStopByte(bytes, length, c.stops), at);
          }
        }
      }
    }
  }
}

// The copying scan finds what the scan finds, copies every byte in front
// of the stop, and writes nothing behind the size it was given: the target
// ends at a guard page too, and a byte of its own stands in every place the
// copy must not reach.
TEST(ByteScan, CopyToStopByteCopiesTheBytesInFrontOfTheStopAndNothingBehindTheSize) {
  EdgeBuffer edge;
  EdgeBuffer target;
  const StopCase& c = StopCases().front();
  for (std::size_t length = 0; length <= 64; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {  // at == length: no stop
      SCOPED_TRACE(testing::Message() << "length " << length << ", stop at " << at);
      std::uint8_t* from = edge.fill(length, 'a');
      for (std::size_t i = 0; i < length; ++i) from[i] = static_cast<std::uint8_t>('A' + i % 26);
      if (at < length) from[at] = c.stops.c;
      std::uint8_t* to = target.fill(length, 0xEE);
      ASSERT_EQ(CopyToStopByte(to, from, length, c.stops), at);
      EXPECT_EQ(std::memcmp(to, from, at), 0);
      std::uint8_t* plainTo = target.fill(length, 0xEE);
      ASSERT_EQ(CopyToStopBytePlain(plainTo, from, length, c.stops), at);
      EXPECT_EQ(std::memcmp(plainTo, from, at), 0);
      for (std::size_t i = at; i < length; ++i) ASSERT_EQ(plainTo[i], 0xEE) << i;  // the plain form stops there
    }
  }
}

TEST(ByteScan, ByteBelowTheLimitAtEveryPlaceOfEveryLengthUpTo64) {
  EdgeBuffer edge;
  // For each limit: bytes that are below it, and bytes that are not.
  struct BelowCase {
    std::uint8_t limit;
    std::vector<std::uint8_t> below;
    std::vector<std::uint8_t> notBelow;
  };
  const std::vector<BelowCase> cases = {
      {0x20, {0, 1, 10, 13, 0x1F}, {0x20, 0x21, 0x7F, 0x80, 0xA7, 0xFF}},
      {0x80, {0, 0x20, 0x7F}, {0x80, 0x81, 0xFF}},
      {0xFF, {0, 0x7F, 0x80, 0xFE}, {0xFF}},
      {1, {0}, {1, 0x80, 0xFF}},
      {0, {}, {0, 1, 0x80, 0xFF}},  // nothing is below 0
  };
  for (const BelowCase& c : cases) {
    for (std::uint8_t filler : c.notBelow) {
      for (std::size_t length = 0; length <= 64; ++length) {
        SCOPED_TRACE(testing::Message() << "limit " << int(c.limit) << ", filler " << int(filler) << ", length "
                                        << length);
        std::uint8_t* bytes = edge.fill(length, filler);
        EXPECT_EQ(FindByteBelow(bytes, length, c.limit), length);
        EXPECT_EQ(FindByteBelowPlain(bytes, length, c.limit), length);
        EXPECT_EQ(BytesBelowMask(bytes, length, c.limit), 0u);
        EXPECT_EQ(BytesBelowMaskPlain(bytes, length, c.limit), 0u);
        for (std::size_t at = 0; at < length; ++at) {
          for (std::uint8_t value : c.below) {
            bytes = edge.fill(length, filler);
            bytes[at] = value;
            ASSERT_EQ(FindByteBelow(bytes, length, c.limit), at) << "value " << int(value) << " at " << at;
            ASSERT_EQ(FindByteBelowPlain(bytes, length, c.limit), at);
            ASSERT_EQ(BytesBelowMask(bytes, length, c.limit), std::uint64_t{1} << at);
            ASSERT_EQ(BytesBelowMaskPlain(bytes, length, c.limit), std::uint64_t{1} << at);
          }
        }
      }
    }
  }
}

// The plain copy up to the zero byte (what the packet reader's copy in whole
// blocks is held to): what it copies and notes is worked out from
// where the zero byte and the mark stand; the bytes of the target behind
// the copy stay as they were.
TEST(ByteScan, CopyToZeroByteWithTheZeroAndTheMarkAtEveryPlace) {
  EdgeBuffer edge;
  constexpr std::size_t kNone = 1000;
  constexpr std::uint8_t kMark = 0x8D;
  constexpr std::uint8_t kUntouched = 0x55;
  std::vector<std::uint8_t> target(80);
  for (std::uint8_t filler : {std::uint8_t{'a'}, std::uint8_t{0x8C}, std::uint8_t{0x8E}, std::uint8_t{0xFF}}) {
    for (std::size_t length = 0; length <= 64; ++length) {
      std::vector<std::size_t> places{kNone};
      for (std::size_t at = 0; at < length; ++at) places.push_back(at);
      for (std::size_t zeroAt : places) {
        for (std::size_t markAt : places) {
          SCOPED_TRACE(testing::Message() << "filler " << int(filler) << ", length " << length << ", zero at " << zeroAt
                                          << ", mark at " << markAt);
          std::uint8_t* bytes = edge.fill(length, filler);
          if (markAt != kNone) bytes[markAt] = kMark;
          if (zeroAt != kNone) bytes[zeroAt] = 0;
          const std::size_t copied = zeroAt == kNone ? length : zeroAt + 1;
          const bool markSeen = markAt != kNone && markAt != zeroAt && markAt < copied;
          std::fill(target.begin(), target.end(), kUntouched);
          const ZeroByteCopy copy = CopyToZeroBytePlain(target.data(), bytes, length, kMark);
          ASSERT_EQ(copy.copied, copied);
          ASSERT_EQ(copy.zeroFound, zeroAt != kNone);
          ASSERT_EQ(copy.markSeen, markSeen);
          ASSERT_EQ(std::memcmp(target.data(), bytes, copied), 0);
          for (std::size_t i = copied; i < target.size(); ++i) ASSERT_EQ(target[i], kUntouched) << i;
        }
      }
    }
  }
}

// Random buffers of mostly plain text with the values that matter mixed in,
// at random alignments and lengths that cross several vector blocks.
TEST(ByteScan, RandomBuffersGiveWhatThePlainFormGives) {
  std::mt19937 random(20261224);
  const std::uint8_t alphabet[] = {'a', ' ', 0, 10, 13, 9, 0x1F, 0x20, 0x7F, 0x80, 0xFC, 0xFF};
  std::vector<std::uint8_t> storage(512 + 16);
  for (int round = 0; round < 20000; ++round) {
    const std::size_t offset = random() % 16;
    const std::size_t length = random() % 512;
    // One special byte in about every (1 << rarity) bytes, so that long
    // plain runs and dense clusters both occur.
    const unsigned rarity = random() % 8;
    std::uint8_t* bytes = storage.data() + offset;
    for (std::size_t i = 0; i < length; ++i) {
      bytes[i] = (random() & ((1u << rarity) - 1)) == 0 ? alphabet[random() % sizeof alphabet]
                                                        : static_cast<std::uint8_t>(0x21 + random() % 0x5E);
    }
    for (const StopCase& c : StopCases()) {
      const std::size_t plain = FindStopBytePlain(bytes, length, c.stops);
      ASSERT_EQ(FindStopByte(bytes, length, c.stops), plain) << c.name << ", round " << round;
      std::vector<std::uint8_t> copied(length + 1);
      ASSERT_EQ(CopyToStopByte(copied.data(), bytes, length, c.stops), plain) << c.name << ", round " << round;
      ASSERT_EQ(std::memcmp(copied.data(), bytes, plain), 0) << c.name << ", round " << round;
    }
    for (std::uint8_t limit : {std::uint8_t{0x20}, std::uint8_t{0x80}, std::uint8_t{0xFD}}) {
      ASSERT_EQ(FindByteBelow(bytes, length, limit), FindByteBelowPlain(bytes, length, limit))
          << "limit " << int(limit) << ", round " << round;
      for (std::size_t from = 0; from < length; from += 64) {
        ASSERT_EQ(BytesBelowMask(bytes + from, length - from, limit),
                  BytesBelowMaskPlain(bytes + from, length - from, limit))
            << "limit " << int(limit) << ", round " << round;
      }
    }
  }
}

}  // namespace
}  // namespace quenlix
