#include "run/text.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quenlix
