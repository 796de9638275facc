// Small fixture files for the configuration reader tests: a fresh temporary
// directory per test, files written byte for byte, and the console output of
// a call.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "base/fatal_stop.h"
#include "platform/console.h"

namespace quenlix::test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quenlix-config-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    path_ = pattern + "/";
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Directory with a closing "/".
  const std::string& path() const { return path_; }

  std::string write(const std::string& name, std::string_view bytes) const {
    std::string file = path_ + name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << file;
    return file;
  }

 private:
  std::string path_;
};

// Standard input from /dev/null while alive, so that a wait for Enter can
// never hang a test run from a terminal.
class StdinFromNull {
 public:
  StdinFromNull() : saved_(dup(0)) {
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    close(null);
  }
  ~StdinFromNull() {
    dup2(saved_, 0);
    close(saved_);
  }
  StdinFromNull(const StdinFromNull&) = delete;
  StdinFromNull& operator=(const StdinFromNull&) = delete;

 private:
  int saved_;
};

// Runs call and returns what it wrote to standard output.
template <typename Call>
std::string ConsoleOutputOf(Call call) {
  // What an earlier test left in the console's buffer is not this call's.
  platform::ConsoleFlush();
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  call();
  platform::ConsoleFlush();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// Runs call, which is to end in a fatal stop, and returns the exit status
// the stop carries to the driver; -1 when call returned normally.
template <typename Call>
int FatalStatusOf(Call call) {
  try {
    call();
  } catch (const FatalStop& stop) {
    return stop.status;
  }
  return -1;
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An environment variable set (or removed, for nullptr) while alive.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    hadValue_ = old != nullptr;
    if (hadValue_) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (hadValue_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool hadValue_ = false;
  std::string old_;
};

// ---- BOXEN.DB1 built from readable values ----

struct BoxFieldLayout {
  std::string name;
  std::uint16_t width;
};

inline void AppendWord(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
inline void AppendLong(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A text field: length byte, the characters, zeros up to width.
inline std::string PascalField(std::string_view text, std::size_t width) {
  std::string out(1, static_cast<char>(text.size()));
  out += text;
  out.resize(width, '\0');
  return out;
}

// The 64-byte header and the descriptors; records follow as the test adds
// them. lastField is N (normally fields.size() - 1).
inline std::string BoxTableHead(const std::vector<BoxFieldLayout>& fields, std::uint32_t recordCount,
                                std::uint16_t recordSize, std::uint16_t lastField) {
  std::string out = "DB1\x1A";
  AppendLong(out, recordCount);
  out.resize(32, '\0');
  AppendWord(out, lastField);
  AppendWord(out, recordSize);
  out.resize(64, '\0');
  for (const auto& f : fields) {
    std::string descriptor = PascalField(f.name, 16);
    AppendWord(descriptor, f.width);
    descriptor.resize(32, '\0');
    out += descriptor;
  }
  return out;
}

}  // namespace quenlix::test
