#include "base/text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quenlix {
namespace {

TEST(Text, AssignmentCutsToCapacity) {
  Text<4> t("ABCDEF");
  EXPECT_EQ(t.view(), "ABCD");
  t.append("XY");
  EXPECT_EQ(t.view(), "ABCD");
  t = "A";
  t += 'B';
  t += "C";
  EXPECT_EQ(t.view(), "ABC");
  EXPECT_EQ(t[7], '\0');
}

TEST(Text, PartsOfItselfAndCopiesKeepTheirBytes) {
  // Every length the short moves handle (0 to 32) and one past them, moved
  // within one text towards its start, as trimming does.
  const std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (std::size_t n = 0; n <= 33; ++n) {
    Text<80> t(letters);
    t = t.view().substr(3, n);
    EXPECT_EQ(t.view(), letters.substr(3, n)) << n;
    t.append(t.view());  // appending itself
    EXPECT_EQ(t.view(), std::string(letters.substr(3, n)) + std::string(letters.substr(3, n))) << n;
  }
  // Moved towards the end over itself: "abcdefghij" -> "abcabcdefghij".
  char bytes[20] = "abcdefghij";
  MoveBytes(bytes + 3, bytes, 10);
  EXPECT_EQ(std::string_view(bytes, 13), "abcabcdefghij");
  // A move of 17 to 32 bytes towards the end over itself.
  char wide[40] = "abcdefghijklmnopqrstuvwxyz";
  MoveBytes(wide + 5, wide, 26);
  EXPECT_EQ(std::string_view(wide, 31), "abcdeabcdefghijklmnopqrstuvwxyz");
  char two[4] = "xy";
  MoveBytes(two + 1, two, 2);
  EXPECT_EQ(std::string_view(two, 3), "xxy");

  Text<8> cut("abcdefgh");
  cut.truncate(2);
  Text<8> copy(cut);
  copy.append('z');
  EXPECT_EQ(copy.view(), "abz");  // the cut bytes do not come back
  copy = cut;
  EXPECT_EQ(copy.view(), "ab");

  // Copies of an empty, a short, a block-long and a longer value, by construction and
  // by assignment over a longer one.
  for (std::size_t n : {std::size_t{0}, std::size_t{5}, std::size_t{64}, std::size_t{65}, std::size_t{160}}) {
    std::string value;
    for (std::size_t i = 0; i < n; ++i) value += static_cast<char>('a' + i % 26);
    const FieldText original(value);
    FieldText constructed(original);
    FieldText assigned(std::string(160, 'z'));
    assigned = original;
    EXPECT_EQ(constructed.view(), value) << n;
    EXPECT_EQ(assigned.view(), value) << n;
    assigned = assigned;  // NOLINT: assigning itself keeps it
    EXPECT_EQ(assigned.view(), value) << n;
  }
}

}  // namespace
}  // namespace quenlix
