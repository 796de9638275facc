// A Run for the tests of the report and -zf side files: program and host
// directories in a fresh temporary tree, a fixed start time, and a run log
// at level ALL that the test can read back.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "config/run.h"
#include "platform/files.h"
#include "unit/config_test_files.h"

namespace quenlix::test {

class ReportRun {
 public:
  ReportRun() : run_(std::make_unique<Run>()) {
    mkdir((dir_.path() + "prog").c_str(), 0755);
    mkdir((dir_.path() + "xp").c_str(), 0755);
    mkdir((dir_.path() + "xp/AUTOEXEC").c_str(), 0755);
    Settings& s = run_->settings;
    s.programDir = dir_.path() + "prog/";
    s.xpDir = dir_.path() + "xp/";
    s.timeZone = "W+1";
    s.start = platform::DateTime{1997, 12, 24, 18, 30, 0};
    s.fromAdr = "2:240/5.3";
    s.toAdr = "2:240/5";
    s.logLevel = kLogAll;
    run_->log.level = kLogAll;
    run_->log.file = std::make_unique<platform::OutputFile>(4096);
    EXPECT_EQ(run_->log.file->create(dir_.path() + "QUENLIX.LOG"), 0);
  }

  Run& run() { return *run_; }
  const std::string& root() const { return dir_.path(); }
  std::string prog(const std::string& name) const { return dir_.path() + "prog/" + name; }
  std::string host(const std::string& name) const { return dir_.path() + "xp/" + name; }
  std::string importBuffer() const { return host("AUTOEXEC/QUENLIX.ZER"); }

  void write(const std::string& path, std::string_view bytes) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << path;
  }
  static bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
  }
  // What the run log holds so far (flushed, stays open).
  std::string logText() {
    run_->log.file->flush();
    return ReadWholeFile(dir_.path() + "QUENLIX.LOG");
  }

 private:
  TempDir dir_;
  std::unique_ptr<Run> run_;
};

// The current directory while alive (the request file lies there).
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const std::string& dir) : saved_(platform::CurrentDirectory()) {
    EXPECT_EQ(chdir(dir.c_str()), 0);
  }
  ~ScopedCurrentDir() { EXPECT_EQ(chdir(saved_.c_str()), 0); }
  ScopedCurrentDir(const ScopedCurrentDir&) = delete;
  ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

 private:
  std::string saved_;
};

}  // namespace quenlix::test
