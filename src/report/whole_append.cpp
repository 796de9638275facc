#include "report/whole_append.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quenlix {

WholeAppend::~WholeAppend() {
  if (pending_) rollBack();
}

int WholeAppend::open(const std::string& path) {
  if (pending_) rollBack();
  path_ = path;
  // The old size is what a failed append is set back to; without it the
  // file is not touched at all.
  struct stat st {};
  created_ = false;
  oldSize_ = 0;
  if (::stat(path.c_str(), &st) == 0) {
    oldSize_ = static_cast<std::uint64_t>(st.st_size);
  } else if (errno == ENOENT) {
    created_ = true;
  } else {
    return platform::DosErrorFromErrno(errno, true, path);
  }
  int code = file_.openAppend(path);
  if (code != 0) {
    file_.close();
    return code;
  }
  pending_ = true;
  return 0;
}

void WholeAppend::write(std::string_view bytes) { file_.write(bytes); }

void WholeAppend::write(const void* bytes, std::size_t size) { file_.write(bytes, size); }

int WholeAppend::commit() {
  if (!pending_) return file_.error() != 0 ? file_.error() : platform::kErrBadHandle;
  int code = file_.close();
  pending_ = false;
  if (code != 0) restore();
  return code;
}

void WholeAppend::rollBack() {
  if (!pending_) return;
  file_.close();
  pending_ = false;
  restore();
}

void WholeAppend::restore() {
  // Nothing more can be done when even this fails; the caller reports the
  // original error.
  if (created_) {
    ::unlink(path_.c_str());
    return;
  }
  while (::truncate(path_.c_str(), static_cast<off_t>(oldSize_)) != 0 && errno == EINTR) {
  }
}

int CreateEmptyFile(const std::string& path) {
  platform::File file;
  int code = file.create(path);
  if (code != 0) return code;
  return file.close();
}

}  // namespace quenlix
