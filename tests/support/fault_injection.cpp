// Failing directory searches, for the end-to-end tests: preloaded into the
// program (LD_PRELOAD), it makes chosen calls fail the way a damaged disk
// or a refused directory does, whoever runs the program (root included,
// whom permission bits do not stop). Set by the environment:
//
//   QUENLIX_FAULT_STAT=NAME      stat() of a path whose last part is NAME
//                                fails with EIO
//   QUENLIX_FAULT_OPENDIR=DIR    opendir() of DIR fails with EACCES
//   QUENLIX_FAULT_READDIR=N:DIR  readdir() on DIR fails with EIO once it
//                                has handed out N entries ("." and ".."
//                                count)
//
// DIR is compared as written, a trailing "/" aside. Everything else goes to
// the C library. Built without sanitizers or exceptions; plain C calls only.
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace {

// Whether path names dir, trailing "/" of either aside.
bool SameDirectory(const char* path, const char* dir) {
  std::size_t a = std::strlen(path);
  std::size_t b = std::strlen(dir);
  while (a > 1 && path[a - 1] == '/') --a;
  while (b > 1 && dir[b - 1] == '/') --b;
  return a == b && std::strncmp(path, dir, a) == 0;
}

bool LastPartIs(const char* path, const char* name) {
  const char* slash = std::strrchr(path, '/');
  return std::strcmp(slash == nullptr ? path : slash + 1, name) == 0;
}

// The stream of the directory whose reads fail, and how many entries it
// has handed out.
DIR* watched = nullptr;
long handedOut = 0;

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int stat(const char* path, struct stat* st) {
  const char* name = std::getenv("QUENLIX_FAULT_STAT");
  if (name != nullptr && LastPartIs(path, name)) {
    errno = EIO;
    return -1;
  }
  static const auto real = Next<int (*)(const char*, struct stat*)>("stat");
  return real(path, st);
}

DIR* opendir(const char* path) {
  const char* refused = std::getenv("QUENLIX_FAULT_OPENDIR");
  if (refused != nullptr && SameDirectory(path, refused)) {
    errno = EACCES;
    return nullptr;
  }
  static const auto real = Next<DIR* (*)(const char*)>("opendir");
  DIR* dir = real(path);
  const char* failing = std::getenv("QUENLIX_FAULT_READDIR");
  const char* colon = failing == nullptr ? nullptr : std::strchr(failing, ':');
  if (dir != nullptr && colon != nullptr && SameDirectory(path, colon + 1)) {
    watched = dir;
    handedOut = 0;
  }
  return dir;
}

struct dirent* readdir(DIR* dir) {
  if (watched != nullptr && dir == watched) {
    const long limit = std::strtol(std::getenv("QUENLIX_FAULT_READDIR"), nullptr, 10);
    if (handedOut >= limit) {
      errno = EIO;
      return nullptr;
    }
    ++handedOut;
  }
  static const auto real = Next<struct dirent* (*)(DIR*)>("readdir");
  return real(dir);
}

int closedir(DIR* dir) {
  if (dir == watched) watched = nullptr;
  static const auto real = Next<int (*)(DIR*)>("closedir");
  return real(dir);
}

}  // extern "C"
