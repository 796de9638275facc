#include "fuzz_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "base/fatal_stop.h"

namespace quenlix::fuzz {

namespace {

// The directory the fuzzer started in: it reads its corpus by relative
// names between the inputs, while an input runs in the scratch work
// directory (where -zf puts its request files).
int startDirectory = -1;

std::set<int> OpenDescriptors() {
  std::set<int> fds;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return fds;
  int own = dirfd(dir);
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    int fd = std::atoi(entry->d_name);
    if (fd != own) fds.insert(fd);
  }
  closedir(dir);
  return fds;
}

std::string scratchToRemove;

void RemoveScratch() {
  std::error_code ignored;
  if (!scratchToRemove.empty()) std::filesystem::remove_all(scratchToRemove, ignored);
}

std::string MakeScratchRoot() {
  const char* base =
      access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  std::string pattern = std::string(base) + "/quenlix-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  for (const char* sub : {"/prog", "/xp", "/xp/AUTOEXEC", "/xp/BAD", "/work"}) {
    std::string dir = pattern + sub;
    mkdir(dir.c_str(), 0700);
  }
  // A box table without records, so that no reader waits for a key; and
  // standard input away from any terminal for the same reason.
  std::string box(96, '\0');
  box.replace(0, 4, "DB1\x1A");
  WriteBytes(pattern + "/xp/BOXEN.DB1", box);
  WriteBytes(pattern + "/xp/VERTEIL.DAT",
             "[Freunde]\r\nEva Schmidt@2:240/5.1\r\n/FIDO/GERMAN.TALK\r\nHans Muster@2:241/6\r\n\r\n"
             "[Leer]\r\n\r\n");
  int null = open("/dev/null", O_RDONLY);
  if (null >= 0) {
    dup2(null, 0);
    close(null);
  }
  // Gone again when the fuzzer ends normally; a crash leaves it to look at.
  scratchToRemove = pattern;
  std::atexit(RemoveScratch);
  return pattern;
}

}  // namespace

const std::string& ScratchRoot() {
  static const std::string root = MakeScratchRoot();
  return root;
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::perror(path.c_str());
    std::abort();
  }
}

PathDefinition MakePath(std::string_view pattern, std::string_view boardPath, bool forcePath, bool forceSeenBy) {
  PathDefinition definition;
  definition.pattern = pattern;
  definition.boardPath = boardPath;
  definition.forcePath = forcePath;
  definition.forceSeenBy = forceSeenBy;
  return definition;
}

std::unique_ptr<Run> MakeRun() {
  auto run = std::make_unique<Run>();
  Settings& s = run->settings;
  const std::string& root = ScratchRoot();
  s.programDir = root + "/prog/";
  s.xpDir = root + "/xp/";
  s.timeZone = "W+1";
  s.centuryText = "19";
  s.start = platform::DateTime{1997, 12, 24, 18, 30, 0};
  s.fromAdr = "2:2426/1000.5";
  s.toAdr = "2:2426/1000";
  s.boardPath = "/FIDO/";
  s.logLevel = kLogAll;
  run->log.file = std::make_unique<platform::OutputFile>(4096);
  run->log.file->create("/dev/null");
  run->log.level = kLogAll;
  return run;
}

int RunGuarded(void (*call)(void*), void* context) {
  // Whatever is open now (the run log of the caller's record included)
  // belongs to the caller; whatever the body opens must be closed by it.
  if (startDirectory < 0) startDirectory = open(".", O_RDONLY | O_DIRECTORY);
  if (chdir((ScratchRoot() + "/work").c_str()) != 0) std::abort();
  const std::set<int> before = OpenDescriptors();
  int status = -1;
  try {
    call(context);
  } catch (const FatalStop& stop) {
    status = stop.status;
  }
  for (int fd : OpenDescriptors()) {
    if (before.count(fd) == 0) {
      std::fprintf(stderr, "file descriptor %d left open by an input (stop status %d)\n", fd, status);
      std::abort();
    }
  }
  if (fchdir(startDirectory) != 0) std::abort();
  return status;
}

std::uint8_t TakeByte(const std::uint8_t*& data, std::size_t& size) {
  if (size == 0) return 0;
  std::uint8_t b = *data++;
  --size;
  return b;
}

}  // namespace quenlix::fuzz
