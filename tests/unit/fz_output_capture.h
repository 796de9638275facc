// A ZConnect output file in a temporary directory for the converter tests,
// with a small write buffer so that every message crosses several flushes.
#pragma once

#include <string>

#include "platform/files.h"
#include "unit/config_test_files.h"

namespace quenlix::test {

struct OutputCapture {
  TempDir dir;
  std::string path = dir.path() + "OUT.ZER";
  platform::OutputFile out{64};

  OutputCapture() { EXPECT_EQ(out.create(path), 0); }

  // Closes the file and returns every byte written.
  std::string bytes() {
    EXPECT_EQ(out.close(), 0);
    return ReadWholeFile(path);
  }
};

}  // namespace quenlix::test
