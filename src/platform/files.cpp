#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/console.h"

namespace quenlix::platform {

// A configuration line cut at this length still names nothing that could be
// opened: the name left is longer than the system takes.
static_assert(kLongestLineWithName > 2 * PATH_MAX);

namespace {

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

// "" stands for the current directory in directory arguments.
std::string DirectoryToOpen(std::string_view directory) {
  return directory.empty() ? std::string(".") : std::string(directory);
}

// A file opened with O_RDONLY may be a directory on POSIX; DOS never hands
// out a handle for one, so a directory counts as "access denied".
int RejectDirectory(int fd) {
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) return kErrAccessDenied;
  return 0;
}

// One part of a name split at its last dot, matched the DOS way: "*" takes
// any run of characters, "?" one character or nothing at the end of the part
// (DOS pads short names with blanks, which "?" matches).
bool MatchPart(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?')) ++p;
  return p == pattern.size();
}

}  // namespace

int DosErrorFromErrno(int errnoValue, bool writing, std::string_view path) {
  switch (errnoValue) {
    case ENOENT: {
      std::string dir = DirectoryPart(path);
      if (!dir.empty() && !IsDirectory(dir)) return kErrPathNotFound;
      return kErrFileNotFound;
    }
    case ENOTDIR: return kErrPathNotFound;
    case EMFILE:
    case ENFILE: return kErrTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY: return kErrAccessDenied;
    case EBADF: return kErrBadHandle;
    case ENOMEM: return kErrNoMemory;
    case EIO: return writing ? kErrWrite : kErrRead;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrWrite;
    default: return kErrAccessDenied;
  }
}

std::string NormalizeSeparators(std::string_view path) {
  std::string result(path);
  std::replace(result.begin(), result.end(), '\\', '/');
  return result;
}

std::string FullPath(std::string_view path) {
  std::string input = NormalizeSeparators(path);
  if (input.empty() || input.front() != '/') {
    std::string cwd = CurrentDirectory();
    input.insert(0, cwd);
  }
  bool trailingSlash = input.size() > 1 && input.back() == '/';
  // Only when the current directory cannot be had ("./", the directory was
  // removed under us) does the name stay relative: made absolute it would
  // name a file under "/" instead.
  const bool absolute = !input.empty() && input.front() == '/';

  // Resolve "." and ".." by name alone: the host's paths are taken as
  // written, without following symlinks and without touching case.
  std::string result;
  std::size_t i = 0;
  while (i < input.size()) {
    while (i < input.size() && input[i] == '/') ++i;
    std::size_t start = i;
    while (i < input.size() && input[i] != '/') ++i;
    std::string_view part(input.data() + start, i - start);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      std::size_t cut = result.rfind('/');
      result.resize(cut == std::string::npos ? 0 : cut);
      continue;
    }
    result += '/';
    result += part;
  }
  if (result.empty()) result = "/";
  else if (trailingSlash) result += '/';
  if (!absolute) result.insert(0, ".");
  return result;
}

std::string DirectoryPart(std::string_view path) {
  std::size_t cut = path.find_last_of("/\\");
  if (cut == std::string_view::npos) return {};
  return NormalizeSeparators(path.substr(0, cut + 1));
}

std::string NamePart(std::string_view path) {
  std::size_t cut = path.find_last_of("/\\");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string FindNameIgnoringCase(std::string_view directory, std::string_view name) {
  // The directory prefix is used as given (a log directory may be a bare
  // prefix such as "/var/log/xp" + "QUENLIX.LOG"); everything from its last
  // separator on, and every part of name, is looked up ignoring case, so
  // "AUTOEXEC/QUENLIX.ZER" finds an existing "autoexec/quenlix.zer".
  std::string whole = NormalizeSeparators(directory);
  whole += NormalizeSeparators(name);
  std::size_t fixed = whole.find_last_of('/', directory.empty() ? 0 : directory.size() - 1);
  if (directory.empty() || fixed == std::string::npos) fixed = 0;
  else fixed += 1;

  std::string result = whole.substr(0, fixed);
  std::size_t i = fixed;
  while (i <= whole.size()) {
    std::size_t end = whole.find('/', i);
    if (end == std::string::npos) end = whole.size();
    std::string_view part(whole.data() + i, end - i);
    std::string chosen(part);
    if (!part.empty() && part != "." && part != "..") {
      std::string dirToOpen = DirectoryToOpen(result);
      struct stat st {};
      std::string exact = result + std::string(part);
      if (lstat(exact.c_str(), &st) != 0) {
        if (DIR* dir = opendir(dirToOpen.c_str())) {
          // The smallest matching name in byte order, so that the choice
          // is the same on every run when several spellings exist.
          bool found = false;
          while (dirent* entry = readdir(dir)) {
            std::string_view candidate(entry->d_name);
            if (EqualIgnoringCase(candidate, part) && (!found || candidate < chosen)) {
              chosen.assign(candidate);
              found = true;
            }
          }
          closedir(dir);
        }
      }
    }
    result += chosen;
    if (end == whole.size()) break;
    result += '/';
    i = end + 1;
  }
  return result;
}

namespace {

std::string WithSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// The directory the running program was started from; empty when the
// system does not say.
std::string ExecutableDirectory() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return std::string();
  return DirectoryPart(std::string_view(buffer, static_cast<std::size_t>(n)));
}

}  // namespace

std::string ChooseProgramDirectory(const ProgramDirectorySources& sources) {
  if (!sources.quenlixDir.empty()) return WithSlash(FullPath(sources.quenlixDir));
  // A program unpacked into a point's own directory, as on DOS.
  if (!sources.executableDir.empty()) {
    const std::string dir = WithSlash(sources.executableDir);
    if (FileExists(FindNameIgnoringCase(dir, "QUENLIX.CFG"))) return dir;
  }
  // An installed program (/usr/bin) finds the user's set-up.
  if (!sources.xdgConfigHome.empty()) return WithSlash(FullPath(sources.xdgConfigHome)) + "quenlix/";
  if (!sources.home.empty()) return WithSlash(FullPath(sources.home)) + ".config/quenlix/";
  return sources.executableDir.empty() ? CurrentDirectory() : WithSlash(sources.executableDir);
}

std::string ProgramDirectory() {
  ProgramDirectorySources sources;
  sources.quenlixDir = GetEnvironment("QUENLIX_DIR");
  sources.executableDir = ExecutableDirectory();
  sources.xdgConfigHome = GetEnvironment("XDG_CONFIG_HOME");
  sources.home = GetEnvironment("HOME");
  return ChooseProgramDirectory(sources);
}

std::string CurrentDirectory() {
  std::string dir;
  std::vector<char> buffer(PATH_MAX);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "./";
    buffer.resize(buffer.size() * 2);
  }
  dir = buffer.data();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string GetEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // Name and extension are matched apart, as DOS does: "*.PKT" wants the
  // extension PKT, "*" alone wants a name without extension, and "*.*"
  // matches everything because "*" also matches the empty extension.
  std::size_t patternDot = pattern.rfind('.');
  std::size_t nameDot = name.rfind('.');
  std::string_view nameBase = nameDot == std::string_view::npos ? name : name.substr(0, nameDot);
  std::string_view nameExt = nameDot == std::string_view::npos ? std::string_view() : name.substr(nameDot + 1);
  if (patternDot == std::string_view::npos) {
    return nameDot == std::string_view::npos && MatchPart(pattern, name);
  }
  return MatchPart(pattern.substr(0, patternDot), nameBase) && MatchPart(pattern.substr(patternDot + 1), nameExt);
}

namespace {

// Whether the entry is a plain file, once a link is followed: the stat of
// a found name, which fails for a dangling link (no file) and otherwise
// says nothing of what the entry is.
void StatEntry(const std::string& path, DirEntry& listed) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    listed.isRegularFile = S_ISREG(st.st_mode);
  } else if (errno != ENOENT && errno != ELOOP) {
    listed.statusError = DosErrorFromErrno(errno, false);
  }
}

// What kind of entry was found. The directory itself tells it on most file
// systems: only a link, or an entry of a kind it does not tell, is looked
// at with a stat. A run over many packets then asks for each of them only
// once, when it opens it (File::openRead).
void DescribeEntry(const std::string& prefix, const dirent& entry, DirEntry& listed) {
#if defined(_DIRENT_HAVE_D_TYPE)
  if (entry.d_type == DT_REG) {
    listed.isRegularFile = true;
    return;
  }
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return;
#endif
  StatEntry(prefix + entry.d_name, listed);
}

}  // namespace

int FindMatchingFiles(std::string_view directory, std::string_view pattern, std::vector<DirEntry>& found) {
  found.clear();
  std::string prefix = NormalizeSeparators(directory);
  std::string dirToOpen = DirectoryToOpen(prefix);
  DIR* dir = opendir(dirToOpen.c_str());
  if (dir == nullptr) {
    int err = errno;
    if (err == ENOENT) return kErrPathNotFound;  // the search directory itself is missing
    return DosErrorFromErrno(err, false, prefix);
  }
  int readError = 0;
  for (;;) {
    // A NULL from readdir is the end only when errno stays 0.
    errno = 0;
    dirent* entry = readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) readError = DosErrorFromErrno(errno, false);
      break;
    }
    std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    if (!WildcardMatch(pattern, name)) continue;
    // Directories, devices, sockets and dangling links are found like a
    // DOS search with all attributes finds them; they are no packets, and
    // the caller skips them.
    DirEntry listed{std::string(name), false, 0};
    DescribeEntry(prefix, *entry, listed);
    found.push_back(std::move(listed));
  }
  closedir(dir);
  // Byte order of the names (std::string compares as unsigned char), so
  // that a run over several packets is repeatable.
  std::sort(found.begin(), found.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  if (readError != 0) return readError;
  return found.empty() ? kErrNoMoreFiles : 0;
}

std::string ShownName(std::string_view path) {
  std::string shown(path);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20) c = '_';
  }
  return shown;
}

EntryStatus StatusOf(const std::string& path, bool followLink) {
  EntryStatus status;
  struct stat st {};
  if ((followLink ? stat(path.c_str(), &st) : lstat(path.c_str(), &st)) != 0) return status;
  status.exists = true;
  status.regularFile = S_ISREG(st.st_mode);
  status.device = static_cast<std::uint64_t>(st.st_dev);
  status.inode = static_cast<std::uint64_t>(st.st_ino);
  return status;
}

bool SameFile(const EntryStatus& a, const EntryStatus& b) {
  return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
}

bool FileExists(const std::string& path) { return StatusOf(path, false).exists; }

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int DeleteFile(const std::string& path) {
  // POSIX lets anyone who may write the directory remove a read-only file;
  // DOS refuses, and the host relies on a write-protected output surviving.
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    return kErrAccessDenied;
  }
  if (unlink(path.c_str()) == 0) return 0;
  return DosErrorFromErrno(errno, true, path);
}

int RenameFile(const std::string& from, const std::string& to) {
  // DOS refuses to rename onto an existing name; POSIX would silently
  // replace it, and the file in the way would be lost.
  if (FileExists(to)) return kErrAccessDenied;
  if (std::rename(from.c_str(), to.c_str()) == 0) return 0;
  int err = errno;
  if (err == ENOENT) return DosErrorFromErrno(err, false, FileExists(from) ? to : from);
  return DosErrorFromErrno(err, true, to);
}

int ReplaceFile(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return 0;
  return DosErrorFromErrno(errno, true, to);
}

int DirectoryLock::lock(const std::string& directory) {
  unlock();
  int fd = ::open(DirectoryToOpen(directory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return kErrPathNotFound;
    return DosErrorFromErrno(err, true, directory);
  }
  while (flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    const int err = errno;
    ::close(fd);
    if (err == ENOLCK || err == EOPNOTSUPP || err == EBADF || err == EINVAL) return 0;
    return DosErrorFromErrno(err, true, directory);
  }
  fd_ = fd;
  return 0;
}

void DirectoryLock::syncEntries() {
  if (fd_ >= 0) fsync(fd_);
}

void DirectoryLock::unlock() {
  // Closing the descriptor drops the lock.
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

int FileSize(const std::string& path, std::uint64_t& bytes) {
  bytes = 0;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return DosErrorFromErrno(errno, false, path);
  bytes = static_cast<std::uint64_t>(st.st_size);
  return 0;
}

int TruncateFile(const std::string& path, std::uint64_t size) {
  if (size > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return kErrWrite;
  while (::truncate(path.c_str(), static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return DosErrorFromErrno(errno, true, path);
  }
  return 0;
}

// ---- File ----

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), writing_(other.writing_) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    writing_ = other.writing_;
  }
  return *this;
}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

void File::adoptForReading(int fd, const std::string& path) {
  fd_ = fd;
  path_ = path;
  writing_ = false;
  offset_ = 0;
}

int File::openRead(const std::string& path) {
  if (fd_ >= 0) close();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return DosErrorFromErrno(errno, false, path);
  if (int err = RejectDirectory(fd)) {
    ::close(fd);
    return err;
  }
  adoptForReading(fd, path);
  return 0;
}

int File::openReadPlainFile(const std::string& path, bool& notPlainFile) {
  notPlainFile = false;
  if (fd_ >= 0) close();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return DosErrorFromErrno(errno, false, path);
  struct stat st {};
  int err = 0;
  if (fstat(fd, &st) != 0) {
    err = DosErrorFromErrno(errno, false, path);
  } else if (!S_ISREG(st.st_mode)) {
    notPlainFile = true;
    err = kErrAccessDenied;
  } else {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) err = DosErrorFromErrno(errno, false, path);
  }
  if (err != 0) {
    ::close(fd);
    return err;
  }
  adoptForReading(fd, path);
  return 0;
}

int File::create(const std::string& path) { return openForWriting(path, O_CREAT | O_TRUNC, false); }

int File::openAppend(const std::string& path) { return openForWriting(path, 0, false); }

int File::createNoFollow(const std::string& path) { return openForWriting(path, O_CREAT | O_TRUNC, true); }

int File::openAppendNoFollow(const std::string& path) { return openForWriting(path, 0, true); }

int File::openToReplace(const std::string& path) {
  int code = openForWriting(path, 0, true, O_RDWR);
  if (code != 0) return code;
  // Read from the start; the file is only read, never written.
  code = seek(0);
  writing_ = false;
  if (code != 0) close();
  return code;
}

int File::sync() {
  if (fd_ < 0) return kErrBadHandle;
  if (fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) return DosErrorFromErrno(errno, true, path_);
  return 0;
}

int File::openForWriting(const std::string& path, int flags, bool refuseLink, int access) {
  if (fd_ >= 0) close();
  // Not O_APPEND for appending: DOS opens and seeks to the end, and a later
  // seek must still move the write position.
  const bool append = (flags & O_TRUNC) == 0;
  if (access == 0) access = O_WRONLY;
  int fd = ::open(path.c_str(), access | O_CLOEXEC | flags | (refuseLink ? O_NOFOLLOW : 0), 0666);
  if (fd < 0) {
    const int err = errno;
    // O_NOFOLLOW fails with ELOOP when the last part of the name is a
    // link; a loop of links on the way fails the same, and is no refusal
    // of ours.
    struct stat st {};
    if (refuseLink && err == ELOOP && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      std::string line = "Symbolischer Link abgewiesen: ";
      line += ShownName(path);
      line += "\n";
      ConsoleWrite(line);
      return kErrAccessDenied;
    }
    return DosErrorFromErrno(err, true, path);
  }
  off_t end = append ? ::lseek(fd, 0, SEEK_END) : 0;
  if (end < 0) {
    int err = DosErrorFromErrno(errno, true, path);
    ::close(fd);
    return err;
  }
  fd_ = fd;
  path_ = path;
  writing_ = true;
  offset_ = static_cast<std::uint64_t>(end);
  return 0;
}

int File::read(void* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  if (fd_ < 0) return kErrBadHandle;
  char* out = static_cast<char*>(buffer);
  while (got < size) {
    ssize_t n = ::read(fd_, out + got, size - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return DosErrorFromErrno(errno, false, path_);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
    offset_ += static_cast<std::size_t>(n);
  }
  return 0;
}

int File::write(const void* buffer, std::size_t size) {
  if (fd_ < 0) return kErrBadHandle;
  const char* in = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd_, in + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return DosErrorFromErrno(errno, true, path_);
    }
    if (n == 0) return kErrWrite;
    done += static_cast<std::size_t>(n);
    offset_ += static_cast<std::size_t>(n);
  }
  return 0;
}

int File::seek(std::uint64_t offset) {
  if (fd_ < 0) return kErrBadHandle;
  if (offset > static_cast<std::uint64_t>(INT64_MAX)) return kErrAccessDenied;
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return DosErrorFromErrno(errno, writing_, path_);
  offset_ = offset;
  return 0;
}

int File::size(std::uint64_t& bytes) const {
  bytes = 0;
  if (fd_ < 0) return kErrBadHandle;
  struct stat st {};
  if (fstat(fd_, &st) != 0) return DosErrorFromErrno(errno, writing_, path_);
  bytes = static_cast<std::uint64_t>(st.st_size);
  return 0;
}

int File::position(std::uint64_t& offset) const {
  offset = 0;
  if (fd_ < 0) return kErrBadHandle;
  offset = offset_;
  return 0;
}

int File::close() {
  if (fd_ < 0) return 0;
  int fd = std::exchange(fd_, -1);
  // A failing close of a written file can mean the data never reached the
  // disk (network file systems report late); it must not pass as success.
  if (::close(fd) != 0 && errno != EINTR) return DosErrorFromErrno(errno, writing_, path_);
  return 0;
}

// ---- OutputFile ----

OutputFile::OutputFile(std::size_t bufferSize) : buffer_(bufferSize) {}

OutputFile::~OutputFile() {
  if (file_.isOpen()) close();
}

int OutputFile::create(const std::string& path) { return open(path, false, false); }

int OutputFile::openAppend(const std::string& path) { return open(path, true, false); }

int OutputFile::createNoFollow(const std::string& path) { return open(path, false, true); }

int OutputFile::openAppendNoFollow(const std::string& path) { return open(path, true, true); }

int OutputFile::open(const std::string& path, bool append, bool refuseLink) {
  if (file_.isOpen()) close();
  used_ = 0;
  path_ = path;
  if (append) {
    error_ = refuseLink ? file_.openAppendNoFollow(path) : file_.openAppend(path);
    if (error_ != kErrFileNotFound) return error_;
  }
  error_ = refuseLink ? file_.createNoFollow(path) : file_.create(path);
  return error_;
}

void OutputFile::writeThrough(const void* bytes, std::size_t size) {
  if (error_ != 0 || size == 0) return;
  if (!file_.isOpen()) {
    error_ = kErrBadHandle;
    return;
  }
  const char* in = static_cast<const char*>(bytes);
  if (used_ + size <= buffer_.size()) {
    std::memcpy(buffer_.data() + used_, in, size);
    used_ += size;
    return;
  }
  if (flush() != 0) return;
  if (size < buffer_.size()) {
    std::memcpy(buffer_.data(), in, size);
    used_ = size;
    return;
  }
  error_ = file_.write(in, size);  // larger than the buffer: straight through
}

int OutputFile::flush() {
  if (error_ != 0) return error_;
  if (used_ > 0) {
    if (!file_.isOpen()) return error_ = kErrBadHandle;
    error_ = file_.write(buffer_.data(), used_);
    used_ = 0;
  }
  return error_;
}

int OutputFile::sync() {
  if (flush() != 0) return error_;
  if (!file_.isOpen()) return error_ = kErrBadHandle;
  return error_ = file_.sync();
}

int OutputFile::close() {
  if (!file_.isOpen()) return error_;
  flush();
  int closeError = file_.close();
  if (error_ == 0) error_ = closeError;
  used_ = 0;
  return error_;
}

// ---- TextReader ----

namespace {
constexpr std::size_t kTextBufferSize = 16384;
constexpr char kEndOfText = 0x1A;
}  // namespace

int TextReader::open(const std::string& path) {
  close();
  int err = file_.openRead(path);
  if (err != 0) return err;
  if (buffer_.size() != kTextBufferSize) buffer_.assign(kTextBufferSize, 0);
  pos_ = end_ = 0;
  eof_ = false;
  error_ = 0;
  return 0;
}

bool TextReader::fill() {
  if (eof_ || !file_.isOpen()) return false;
  std::size_t got = 0;
  int err = file_.read(buffer_.data(), buffer_.size(), got);
  if (err != 0) {
    error_ = err;
    got = 0;
  }
  pos_ = 0;
  end_ = got;
  if (got == 0) eof_ = true;
  return got > 0;
}

bool TextReader::readLine(std::string& line, std::size_t maxLine) {
  line.clear();
  if (!file_.isOpen()) return false;
  bool any = false;       // a byte of this line was seen
  bool crStored = false;  // the last byte seen was a CR, kept at the end of line
  for (;;) {
    if (pos_ >= end_ && !fill()) {
      // End of file: a last line without line end still counts; a CR
      // right before the end is taken as its line end.
      if (crStored) line.pop_back();
      return any;
    }
    char c = buffer_[pos_++];
    if (c == kEndOfText) {
      eof_ = true;
      pos_ = end_ = 0;
      if (crStored) line.pop_back();
      return any;
    }
    any = true;
    if (c == '\n') {
      if (crStored) line.pop_back();
      return true;
    }
    if (line.size() < maxLine) {
      line.push_back(c);
      crStored = (c == '\r');
    } else {
      crStored = false;  // beyond the cut: skipped
    }
  }
}

void TextReader::close() {
  file_.close();
  pos_ = end_ = 0;
  eof_ = false;
}

}  // namespace quenlix::platform
