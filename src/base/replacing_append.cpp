/*
 * Builds the new file beside the old one and swaps it in at commit. open takes the directory lock,
 * copies the old bytes and sets pending_; write adds behind them; commit or rollBack clears
 * pending_ and releases the lock. Failures meet in fail, which removes the temporary file.
 */
#include "base/replacing_append.h"

#include <vector>

namespace quenlix {

namespace {

constexpr std::size_t kCopyBlock = 65536;

// QUENLIX.ZER -> QUENLIX.$$$, in the same directory.
std::string TemporaryName(const std::string& path) {
  const std::string directory = platform::DirectoryPart(path);
  std::string name = platform::NamePart(path);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  name += ".$$$";
  return platform::FindNameIgnoringCase(directory, name);
}

}  // namespace

ReplacingAppend::~ReplacingAppend() {
  if (pending_) rollBack();
}

int ReplacingAppend::open(const std::string& path) {
  if (pending_) rollBack();
  path_ = path;
  tempPath_ = TemporaryName(path);
  const std::string directory = platform::DirectoryPart(path);
  // Returns without fail: the lock is not held, and the temporary name may belong to another run.
  if (int code = lock_.lock(directory); code != 0) return code;

  platform::File old;
  int code = old.openToReplace(path);
  const bool oldThere = code == 0;
  // A missing old file is no error; the new one then starts empty.
  if (code != 0 && code != platform::kErrFileNotFound) return fail(code);

  // Only our own runs write the temporary name, and they hold the lock.
  code = platform::DeleteFile(tempPath_);
  if (code != 0 && code != platform::kErrFileNotFound) return fail(code);
  if (code = temp_.createNoFollow(tempPath_); code != 0) return fail(code);
  // Set only once the temporary file exists; from here on the destructor rolls back an abandoned
  // piece.
  pending_ = true;
  if (oldThere) {
    if (code = copyOldFile(old); code != 0) {
      rollBack();
      return code;
    }
  }
  return 0;
}

int ReplacingAppend::copyOldFile(platform::File& old) {
  std::vector<char> block(kCopyBlock);
  for (;;) {
    std::size_t got = 0;
    if (int code = old.read(block.data(), block.size(), got); code != 0) return code;
    if (got == 0) break;
    temp_.write(block.data(), got);
    if (temp_.error() != 0) return temp_.error();
  }
  return old.close();
}

void ReplacingAppend::write(std::string_view bytes) { temp_.write(bytes); }

void ReplacingAppend::write(const void* bytes, std::size_t size) { temp_.write(bytes, size); }

int ReplacingAppend::commit() {
  if (!pending_) return temp_.error() != 0 ? temp_.error() : platform::kErrBadHandle;
  pending_ = false;
  // On the disk before it takes the old one's place: after a power cut the
  // name must not lead to a file whose bytes never arrived.
  int code = temp_.sync();
  const int closeCode = temp_.close();
  // The first error wins, and the replacement is tried only after both sync and close succeeded.
  if (code == 0) code = closeCode;
  if (code == 0) code = platform::ReplaceFile(tempPath_, path_);
  if (code != 0) return fail(code);
  lock_.syncEntries();
  lock_.unlock();
  return 0;
}

void ReplacingAppend::rollBack() {
  if (!pending_) return;
  pending_ = false;
  temp_.close();
  fail(0);
}

// Closes before deleting and unlocks last, so no other run meets a half-removed file. The code
// passes through unchanged.
int ReplacingAppend::fail(int code) {
  if (temp_.isOpen()) temp_.close();
  platform::DeleteFile(tempPath_);
  lock_.unlock();
  return code;
}

}  // namespace quenlix
