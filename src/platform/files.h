// Files, paths and directory search on POSIX, with the DOS error numbers the
// host expects as exit statuses.
//
// "\" in a path from a setting or parameter is taken as "/". Names the
// system makes itself (QUENLIX.CFG, BAD, AUTOEXEC, ...) are looked up without
// regard to case with FindNameIgnoringCase before they are opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace quenlix::platform {

// DOS error numbers.
inline constexpr int kErrFileNotFound = 2;
inline constexpr int kErrPathNotFound = 3;
inline constexpr int kErrTooManyOpenFiles = 4;
inline constexpr int kErrAccessDenied = 5;
inline constexpr int kErrBadHandle = 6;
inline constexpr int kErrNoMemory = 8;
inline constexpr int kErrNoMoreFiles = 18;
inline constexpr int kErrRead = 100;
inline constexpr int kErrWrite = 101;

// How long a line of a configuration file may be when it names a file or a
// directory: far beyond the longest name the system can open (PATH_MAX), so
// a line cut at this length never names another file that exists.
inline constexpr std::size_t kLongestLineWithName = 65536;

// Maps an errno value to the DOS number: ENOENT 2 (3 when a directory on the
// way to path is missing; pass path to decide), ENOTDIR 3, EMFILE/ENFILE 4,
// EACCES/EPERM/EROFS/EISDIR/ETXTBSY/EBUSY 5, EBADF 6, ENOMEM 8, EIO 100 when
// reading and 101 when writing, ENOSPC/EDQUOT/EFBIG 101, any other 5.
int DosErrorFromErrno(int errnoValue, bool writing, std::string_view path = {});

// "\" becomes "/".
std::string NormalizeSeparators(std::string_view path);
// Absolute path against the current directory, "." and ".." resolved, case
// untouched, separators normalised. When the current directory cannot be
// had (it was removed), a relative name stays relative ("./" in front).
std::string FullPath(std::string_view path);
// The directory part of a path including its final "/" ("" when none).
std::string DirectoryPart(std::string_view path);
// The name after the last "/".
std::string NamePart(std::string_view path);
// directory + the existing entry whose name equals name ignoring case, or
// directory + name as given when there is none. directory ends in "/" or is
// empty (the current directory).
std::string FindNameIgnoringCase(std::string_view directory, std::string_view name);
// Where the program directory may come from, as the environment and the
// system give them (each may be empty).
struct ProgramDirectorySources {
  std::string quenlixDir;     // QUENLIX_DIR
  std::string executableDir;  // directory of /proc/self/exe
  std::string xdgConfigHome;  // XDG_CONFIG_HOME
  std::string home;           // HOME
};
// QUENLIX_DIR when it is not empty; else the executable's directory when it
// holds QUENLIX.CFG (in any case); else $XDG_CONFIG_HOME/quenlix, or
// $HOME/.config/quenlix without it; the executable's directory (or the
// current one) only when neither is known. Always ends in "/".
std::string ChooseProgramDirectory(const ProgramDirectorySources& sources);
// ChooseProgramDirectory of this process.
std::string ProgramDirectory();
std::string CurrentDirectory();                // ends in "/"
std::string GetEnvironment(const char* name);  // "" when unset

// DOS wildcard match ("*", "?"), ignoring case; "*.*" also matches names
// without a dot.
bool WildcardMatch(std::string_view pattern, std::string_view name);

struct DirEntry {
  std::string name;
  bool isRegularFile = false;  // after following a symlink
  // The DOS error of a stat() that failed for another reason than a
  // missing target: what the entry is cannot be told, and it may be a
  // packet.
  int statusError = 0;
};
// Lists the entries of directory (ending in "/" or empty) whose names match
// pattern, in byte order of their names, with every attribute: directories,
// devices and dangling links are listed too, marked by isRegularFile off, for
// the caller to skip ("." and ".." are never listed). Returns 0,
// kErrNoMoreFiles when no entry matches, or the error of opening the
// directory (kErrPathNotFound when it is missing) or of reading it: a read
// that fails part-way leaves the entries read before in found.
int FindMatchingFiles(std::string_view directory, std::string_view pattern, std::vector<DirEntry>& found);

// A name as it may stand in a console or run-log line: every byte below
// 0x20 becomes "_". A packet's name is chosen by the remote side, and a CR
// or LF in it must not start a line of its own.
std::string ShownName(std::string_view path);

// What a name stands for on disk.
struct EntryStatus {
  bool exists = false;
  bool regularFile = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};
// With followLink, a symbolic link as the last part of path is followed
// and the file it points to is described (a dangling one does not exist);
// without, the link itself is described, and it is no regular file.
EntryStatus StatusOf(const std::string& path, bool followLink);
// Whether two entries that exist are one file: the same device and inode,
// as for a second name of it (a hard link, or a symbolic link followed).
bool SameFile(const EntryStatus& a, const EntryStatus& b);

bool FileExists(const std::string& path);  // any kind of entry
bool IsDirectory(const std::string& path);
// 0 or DOS error. A file without any write permission bit is read-only as on
// DOS and is not deleted (kErrAccessDenied), whoever runs the program.
int DeleteFile(const std::string& path);
int RenameFile(const std::string& from, const std::string& to);  // 0 or DOS error
// Puts the file from in the place of to in one step (POSIX rename): whoever
// opens to finds the old file or the new one, never a mix, whatever stops
// the program in between. For a name of our own, replaced on purpose; 0 or
// DOS error.
int ReplaceFile(const std::string& from, const std::string& to);

// An exclusive advisory lock (flock) on a directory, held while a file in
// it is changed, so that two runs at once change it one after the other.
// The directory, not the file, is locked: a file replaced by ReplaceFile
// is a new file, and a lock on the old one would lock nothing.
class DirectoryLock {
 public:
  DirectoryLock() = default;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock() { unlock(); }
  // Waits until the lock on directory is ours. 0, kErrPathNotFound when the
  // directory is missing or no directory, or another DOS error. A file
  // system that has no such locks (some network ones) gives 0 without the
  // lock: the changes are then as safe as without one.
  int lock(const std::string& directory);
  // Makes the names in the locked directory (a rename) reach the disk.
  void syncEntries();
  void unlock();
  bool isLocked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};
// The size in bytes of the file at path (a symlink is followed); 0 or DOS
// error, kErrFileNotFound or kErrPathNotFound when it is missing. bytes is 0
// on an error.
int FileSize(const std::string& path, std::uint64_t& bytes);
// Cuts the file at path to size bytes, as DOS does with a write of no bytes
// at that position; 0 or DOS error.
int TruncateFile(const std::string& path, std::uint64_t size);

// A raw byte file. Every call returns 0 or a DOS error number. Closing is
// checked; the destructor closes silently what is still open.
class File {
 public:
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  ~File();

  int openRead(const std::string& path);
  // Opens an input that a FIFO or a device could stand in for, and checks
  // the open file itself, so that nothing can be swapped in between: the
  // open does not block (a FIFO without a writer would wait for ever) and
  // takes no terminal as the controlling one; then fstat must find a plain
  // file. A symbolic link is followed. Not a plain file: closed again,
  // notPlainFile set, kErrAccessDenied. Otherwise 0 or the DOS error of the
  // open; reads of the open file block as usual.
  int openReadPlainFile(const std::string& path, bool& notPlainFile);
  int create(const std::string& path);      // created anew, empty
  int openAppend(const std::string& path);  // must exist
  // The same for a name the program makes itself (its output, its lists,
  // the host's import buffer and marks, a request file, a BAD copy), which
  // must never lead elsewhere: a symbolic link in its place, even one that
  // points nowhere, is not followed. The open is refused with
  // kErrAccessDenied and the console line
  // "Symbolischer Link abgewiesen: " + path is written; nothing is changed.
  int createNoFollow(const std::string& path);
  int openAppendNoFollow(const std::string& path);
  // Opens an existing file of our own for reading, before it is replaced:
  // refused like the opens above when a link stands in its place, and only
  // when it could be written to (it is opened for both), so that a
  // read-only file or a directory stays as it is. kErrFileNotFound when it
  // is missing.
  int openToReplace(const std::string& path);
  // Makes what was written reach the disk (fsync); 0 or DOS error.
  int sync();
  int read(void* buffer, std::size_t size, std::size_t& got);  // got < size only at the end
  int write(const void* buffer, std::size_t size);             // all or an error
  int seek(std::uint64_t offset);
  int size(std::uint64_t& bytes) const;
  int position(std::uint64_t& offset) const;
  int close();
  bool isOpen() const { return fd_ >= 0; }

 private:
  int openForWriting(const std::string& path, int flags, bool refuseLink, int access = 0);
  // Takes fd, open for reading at its start, as this file's descriptor.
  void adoptForReading(int fd, const std::string& path);

  int fd_ = -1;
  std::string path_;
  bool writing_ = false;  // decides the DOS number of an EIO
  // The file position, kept along with every read, write and seek: the
  // readers ask for it at every new block, and only this object moves it.
  std::uint64_t offset_ = 0;
};

// A buffered output file. The first error is sticky: later writes do
// nothing and flush/close report it, so a caller may check once at the end.
class OutputFile {
 public:
  explicit OutputFile(std::size_t bufferSize = 32768);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  int create(const std::string& path);
  int openAppend(const std::string& path);  // creates when missing
  // A symbolic link in place of path is refused as by File::createNoFollow.
  int createNoFollow(const std::string& path);
  int openAppendNoFollow(const std::string& path);  // creates when missing
  // Where size bytes can go into the buffer as it stands, for a writer
  // that fills many short pieces at once; nullptr when they do not fit (or
  // the file has failed), and the caller writes them piece by piece.
  // commit(n) takes the first n of them (n at most size) as written.
  char* room(std::size_t size) {
    return error_ == 0 && size <= buffer_.size() - used_ && file_.isOpen() ? buffer_.data() + used_ : nullptr;
  }
  void commit(std::size_t size) { used_ += size; }
  // The common case, bytes that fit into the buffer, is inline: the
  // converters write every header line and body line in a few pieces.
  void write(std::string_view bytes) { write(bytes.data(), bytes.size()); }
  void write(const void* bytes, std::size_t size) {
    if (char* to = room(size)) {
      if (size != 0) std::memcpy(to, bytes, size);
      commit(size);
      return;
    }
    writeThrough(bytes, size);
  }
  // bytes and a CR LF behind them, for the line of a text: one check of
  // the room for both.
  void writeLine(std::string_view bytes) {
    const std::size_t size = bytes.size();
    if (char* to = room(size + 2)) {
      if (size != 0) std::memcpy(to, bytes.data(), size);
      to[size] = '\r';
      to[size + 1] = '\n';
      commit(size + 2);
      return;
    }
    write(bytes);
    write("\r\n", 2);
  }
  void put(char c) {
    if (char* to = room(1)) {
      *to = c;
      commit(1);
      return;
    }
    writeThrough(&c, 1);
  }
  int flush();
  // Flushes and makes the bytes reach the disk; 0 or the first error.
  int sync();
  int close();  // flushes; 0 or the first error
  int error() const { return error_; }
  bool isOpen() const { return file_.isOpen(); }
  const std::string& path() const { return path_; }

 private:
  int open(const std::string& path, bool append, bool refuseLink);
  void writeThrough(const void* bytes, std::size_t size);  // what does not fit

  File file_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  int error_ = 0;
  std::string path_;
};

// A text file read line by line: LF or CR LF end a line (the CR before an LF
// is dropped), a byte 0x1A ends the file, a last line without line end
// counts. Lines longer than maxLine are cut; the rest of the line is skipped.
class TextReader {
 public:
  int open(const std::string& path);  // 0 or DOS error
  // Next line into line; false at the end of the file.
  bool readLine(std::string& line, std::size_t maxLine = 255);
  void close();
  bool isOpen() const { return file_.isOpen(); }
  // 0, or the DOS error of a failed read; readLine then reports the end.
  int error() const { return error_; }

 private:
  bool fill();
  File file_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0, end_ = 0;
  bool eof_ = false;
  int error_ = 0;
};

}  // namespace quenlix::platform
