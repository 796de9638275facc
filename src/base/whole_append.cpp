#include "base/whole_append.h"

namespace quenlix {

WholeAppend::~WholeAppend() {
  if (pending_) rollBack();
}

int WholeAppend::open(const std::string& path) {
  if (pending_) rollBack();
  path_ = path;
  // The old size is what a failed append is set back to; without it the
  // file is not touched at all.
  created_ = false;
  oldSize_ = 0;
  const int sizeCode = platform::FileSize(path, oldSize_);
  if (sizeCode == platform::kErrFileNotFound || sizeCode == platform::kErrPathNotFound) {
    created_ = true;  // a missing directory makes the open below fail
  } else if (sizeCode != 0) {
    return sizeCode;
  }
  int code = file_.openAppendNoFollow(path);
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
    platform::DeleteFile(path_);
    return;
  }
  platform::TruncateFile(path_, oldSize_);
}

int CreateEmptyFile(const std::string& path) {
  platform::File file;
  int code = file.createNoFollow(path);
  if (code != 0) return code;
  return file.close();
}

}  // namespace quenlix
