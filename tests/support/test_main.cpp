// main() of both test programs.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  // The console converts its code page 437 bytes to UTF-8 under a UTF-8
  // locale; the tests that capture it in this process compare the bytes
  // themselves, whatever locale the developer's shell has. Programs the
  // tests start get the locale each test chooses.
  setenv("LC_ALL", "C", 1);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
