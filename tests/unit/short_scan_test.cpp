// The short-run check against its plain form: every length up to 48 (the
// eight-byte pair, one block, blocks and the overlapping last one), a byte
// below the limit at every place, the bytes at and above the limit that
// must not count, and runs that end where the memory ends, so that a read
// behind the last byte faults at once. In the build without SSE2 the same
// tests hold the plain form to the same results.
#include "base/short_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "support/edge_buffer.h"

namespace quenlix {
namespace {

using test::EdgeBuffer;

TEST(ShortScan, ByteBelowTheLimitAtEveryPlaceOfEveryLengthUpTo48) {
  EdgeBuffer run;
  struct Case {
    std::uint8_t limit;
    std::uint8_t below;   // counts
    std::uint8_t filler;  // does not
  } cases[] = {
      {0x20, 0x1F, 0x20},  // a control byte in a header value, a blank around it
      {0x20, 0x00, 0xFF},  // the zero byte; bytes from 0x80 up, where a signed compare would count
      {0x20, 0x09, 'a'},   // TAB is below the limit too: the writer decides what to do with it
      {0x81, 0x80, 0x81},  // a limit from 0x80 up
      {0x01, 0x00, 0x01},
  };
  for (const Case& c : cases) {
    for (std::size_t length = 0; length <= 48; ++length) {
      SCOPED_TRACE(testing::Message() << "limit " << int(c.limit) << ", length " << length);
      const std::uint8_t* clean = run.fill(length, c.filler);
      EXPECT_FALSE(HasByteBelow(clean, length, c.limit));
      EXPECT_FALSE(HasByteBelowPlain(clean, length, c.limit));
      for (std::size_t at = 0; at < length; ++at) {
        std::uint8_t* bytes = run.fill(length, c.filler);
        bytes[at] = c.below;
        ASSERT_TRUE(HasByteBelow(bytes, length, c.limit)) << "at " << at;
        ASSERT_TRUE(HasByteBelowPlain(bytes, length, c.limit)) << "at " << at;
      }
    }
  }
}

TEST(ShortScan, NothingIsBelowZero) {
  EdgeBuffer run;
  const std::uint8_t* zeros = run.fill(20, 0);
  EXPECT_FALSE(HasByteBelow(zeros, 20, 0));
  EXPECT_FALSE(HasByteBelowPlain(zeros, 20, 0));
}

}  // namespace
}  // namespace quenlix
