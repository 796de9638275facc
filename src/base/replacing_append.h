// Appending one piece (a mail) to a file that other programs read while it
// grows: the host's import buffer AUTOEXEC/QUENLIX.ZER.
//
// The old file is copied under a temporary name beside it, the piece is
// written behind the copy, and the whole new file is then put in the old
// one's place in one step (platform::ReplaceFile). Whatever stops the
// program in between, SIGKILL or a power cut included, the file holds all
// of the old mails and either the whole new one or nothing of it: a cut
// mail would garble every mail behind it. The directory stays locked from
// the copy to the replacement, so two runs at once take their turns and
// neither can lose or cut the other's mail; a failed piece only removes
// its own temporary file.
//
// The temporary file is the file's name with the extension "$$$" (the
// host imports nothing by that name); one left by a killed run is replaced
// by the next. The file and the temporary name refuse a symbolic link in
// their place, as every name the program makes itself does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace quenlix {

class ReplacingAppend {
 public:
  ReplacingAppend() = default;
  ReplacingAppend(const ReplacingAppend&) = delete;
  ReplacingAppend& operator=(const ReplacingAppend&) = delete;
  // Rolls back what was not committed.
  ~ReplacingAppend();

  // Locks the directory of path and starts the new file with the old one's
  // bytes (none when it is missing). Returns 0 or the DOS error:
  // kErrPathNotFound for a missing directory, kErrAccessDenied for a link,
  // a directory or a read-only file in its place; on an error nothing was
  // changed and the lock is let go.
  int open(const std::string& path);
  // Buffered; the first error is kept and reported by commit.
  void write(std::string_view bytes);
  void write(const void* bytes, std::size_t size);
  // Writes the new file out to the disk and puts it in the old one's place,
  // then lets the lock go. On any failure the old file stays as it was and
  // the temporary file goes. Returns 0 or the DOS error of the first
  // failure.
  int commit();
  // Drops the piece: the old file stays as it was.
  void rollBack();
  bool isOpen() const { return pending_; }
  const std::string& path() const { return path_; }

 private:
  int copyOldFile(platform::File& old);
  int fail(int code);

  platform::DirectoryLock lock_;
  platform::OutputFile temp_{65536};
  std::string path_;
  std::string tempPath_;
  bool pending_ = false;  // opened and neither committed nor rolled back
};

}  // namespace quenlix
