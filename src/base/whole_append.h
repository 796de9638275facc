// Appending one piece (a mail, a request line, a box-list line) to a file
// that already holds earlier pieces the host still needs.
//
// Either the whole piece reaches the file, or the file is set back to the
// size it had before: a full disk or a failing write in the middle of a mail
// must never leave the host's import buffer with a cut-off mail in it, which
// would garble every mail behind it.
//
// Every file appended to this way is one the program makes itself (the
// host's import buffer and box list, the kept error list, a request file),
// so a symbolic link in its place is refused (platform::File::
// openAppendNoFollow): a planted link must not carry the piece into a file
// elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace quenlix {

class WholeAppend {
 public:
  WholeAppend() = default;
  WholeAppend(const WholeAppend&) = delete;
  WholeAppend& operator=(const WholeAppend&) = delete;
  // Rolls back what was not committed.
  ~WholeAppend();

  // Opens path for appending, creating it when it does not exist. Returns 0
  // or the DOS error (kErrAccessDenied for a symbolic link); on an error
  // nothing was changed.
  int open(const std::string& path);
  // Buffered; the first error is kept and reported by commit.
  void write(std::string_view bytes);
  void write(const void* bytes, std::size_t size);
  // Writes everything out and closes. On any failure the file is set back
  // to its old size (a file this append created is deleted again). Returns
  // 0 or the DOS error of the first failure.
  int commit();
  // Closes and sets the file back, for a piece that cannot be completed.
  void rollBack();
  bool isOpen() const { return file_.isOpen(); }
  const std::string& path() const { return path_; }

 private:
  void restore();

  platform::OutputFile file_{4096};
  std::string path_;
  std::uint64_t oldSize_ = 0;
  bool created_ = false;
  bool pending_ = false;  // opened and neither committed nor rolled back
};

// Creates path anew as an empty file (a mark such as EDATUM.CTD, a new box
// list); 0 or the DOS error. A symbolic link in its place is refused, as
// above, and the file it points to is not emptied.
int CreateEmptyFile(const std::string& path);

}  // namespace quenlix
