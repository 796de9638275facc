#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "unit/config_test_files.h"

namespace quenlix::platform {
namespace {

using test::ReadWholeFile;
using test::ScopedEnv;
using test::TempDir;

TEST(Wildcards, DosMeaningIgnoringCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.PKT", "0000abcd.pkt", true},
      {"*.PKT", "A.PKT.BAK", false},  // the extension is what follows the last dot
      {"*.PKT", "PKT", false},
      {"*.*", "NODOT", true},
      {"*.*", "a.b", true},
      {"*", "NODOT", true},
      {"*", "a.b", false},
      {"?.PKT", "A.PKT", true},
      {"?.PKT", "AB.PKT", false},
      {"AB?.PKT", "AB.PKT", true},  // "?" also matches the padding of a short name
      {"A?C", "AC", false},
      {"A*Z.ZER", "abcz.zer", true},
      {"IN.ZER", "in.zer", true},
      {"IN.ZER", "IN.ZERX", false},
      {"\x84.PKT", "\x84.pkt", true},  // bytes above 0x7F compare as they are
  };
  for (const Case& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(DosErrors, NumbersTheHostExpects) {
  TempDir dir;
  struct Case {
    int err;
    bool writing;
    int dos;
  } cases[] = {
      {ENOENT, false, 2},  {ENOTDIR, false, 3}, {EMFILE, false, 4}, {ENFILE, true, 4},  {EACCES, false, 5},
      {EPERM, true, 5},    {EROFS, true, 5},    {EISDIR, false, 5}, {ETXTBSY, true, 5}, {EBUSY, true, 5},
      {EBADF, false, 6},   {ENOMEM, false, 8},  {EIO, false, 100},  {EIO, true, 101},   {ENOSPC, true, 101},
      {EDQUOT, true, 101}, {EFBIG, true, 101},  {EINVAL, false, 5}, {ELOOP, true, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(DosErrorFromErrno(c.err, c.writing), c.dos) << c.err;
  // A missing file is 2, a missing directory on the way 3.
  EXPECT_EQ(DosErrorFromErrno(ENOENT, false, dir.path() + "x"), 2);
  EXPECT_EQ(DosErrorFromErrno(ENOENT, false, dir.path() + "nodir/x"), 3);
}

// FullPath works on the text of the name: none of the directories in the absolute rows has to
// exist. A trailing slash survives, and ".." at the root stays at the root, so three steps up from
// the two levels of "/a/b" still give "/".
TEST(Paths, FullPathDirectoryAndName) {
  const std::string cwd = CurrentDirectory();
  // The rows below append names straight to cwd, which needs the closing slash.
  ASSERT_EQ(cwd.back(), '/');
  struct Case {
    std::string path;
    std::string full;
  } cases[] = {
      {"/a/./b/../c", "/a/c"},
      {"/a//b/", "/a/b/"},
      {"/..", "/"},
      {"/a/b/../../..", "/"},
      {"\\XP\\Log\\QUENLIX.LOG", "/XP/Log/QUENLIX.LOG"},  // case untouched
      {"in.pkt", cwd + "in.pkt"},
      {"sub\\..\\In.Pkt", cwd + "In.Pkt"},
      {"", cwd},  // the current directory itself
  };
  for (const Case& c : cases) EXPECT_EQ(FullPath(c.path), c.full) << c.path;

  EXPECT_EQ(DirectoryPart("/a/b/c.pkt"), "/a/b/");
  // Backslashes come back as slashes, but the drive letter and the case of the name are kept.
  EXPECT_EQ(DirectoryPart("c:\\xp\\x.pkt"), "c:/xp/");
  // A bare name has an empty directory part, not "./", so directory part plus name part gives the
  // name back unchanged.
  EXPECT_EQ(DirectoryPart("c.pkt"), "");
  EXPECT_EQ(NamePart("/a/b/c.pkt"), "c.pkt");
  EXPECT_EQ(NamePart("a\\b.pkt"), "b.pkt");
  // A path that ends in a slash names a directory and has no name part.
  EXPECT_EQ(NamePart("/a/"), "");
}

TEST(Paths, VanishedCurrentDirectoryNeverTurnsANameIntoOneUnderTheRoot) {
  // A host may remove the directory it started us in. A relative name must
  // then not become a name under "/": the output there would be deleted and
  // overwritten in place of the one the host meant.
  const std::string saved = CurrentDirectory();
  std::string gone;
  {
    TempDir dir;
    gone = dir.path() + "gone";
    ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    // Linux lets a process remove its own current directory; from here on the system can no longer
    // tell its name, which is the state the calls below need.
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    // The "./" in front keeps the name relative, so a later open fails in the vanished directory
    // instead of reaching "/out.zer". Inner "." parts are still removed, as the next call shows.
    EXPECT_EQ(FullPath("out.zer"), "./out.zer");
    EXPECT_EQ(FullPath("sub/./in.pkt"), "./sub/in.pkt");
    EXPECT_EQ(FullPath("sub/"), "./sub/");
    EXPECT_EQ(FullPath(""), "./");
    // An absolute name needs no current directory.
    EXPECT_EQ(FullPath("/a/../b.pkt"), "/b.pkt");
    // The current directory belongs to the whole process, so tests that run later depend on this
    // step back.
    EXPECT_EQ(chdir(saved.c_str()), 0);
  }
}

// The lookup returns a usable path whether or not the file exists. Callers can thus open what is
// there or create what is missing with the same result.
TEST(Paths, NamesTheSystemMakesAreFoundWhateverTheirCase) {
  TempDir dir;
  dir.write("quenlix.cfg", "x");
  ASSERT_EQ(mkdir((dir.path() + "AutoExec").c_str(), 0755), 0);
  dir.write("AutoExec/Quenlix.Zer", "x");
  EXPECT_EQ(FindNameIgnoringCase(dir.path(), "QUENLIX.CFG"), dir.path() + "quenlix.cfg");
  // Each component is matched on its own, so the directory gets its spelling on disk as well as
  // the file.
  EXPECT_EQ(FindNameIgnoringCase(dir.path(), "AUTOEXEC/QUENLIX.ZER"), dir.path() + "AutoExec/Quenlix.Zer");
  // Only the directory exists here. It takes its spelling from the disk and the missing last part
  // stays as asked, so a file created under this name lands in the existing AutoExec and not
  // beside it.
  EXPECT_EQ(FindNameIgnoringCase(dir.path(), "AUTOEXEC/EDATUM.CTD"), dir.path() + "AutoExec/EDATUM.CTD");
  EXPECT_EQ(FindNameIgnoringCase(dir.path(), "QUENLIX.ERR"), dir.path() + "QUENLIX.ERR");
  // An exact spelling wins over another that differs in case only.
  dir.write("QUENLIX.CFG", "y");
  // Both spellings now exist side by side, which needs a file system that distinguishes case.
  // Without the rule the result would hang on the order in which the directory is read.
  EXPECT_EQ(FindNameIgnoringCase(dir.path(), "QUENLIX.CFG"), dir.path() + "QUENLIX.CFG");
  // A log directory may be a bare prefix: it is used as given.
  EXPECT_EQ(FindNameIgnoringCase(dir.path() + "LOG", "QUENLIX.LOG"), dir.path() + "LOGQUENLIX.LOG");
}

TEST(Paths, ProgramDirectoryFromQuenlixDir) {
  TempDir dir;
  ScopedEnv set("QUENLIX_DIR", (dir.path() + "sub/..").c_str());
  EXPECT_EQ(ProgramDirectory(), dir.path());
}

TEST(Paths, ProgramDirectoryLookupInItsOrder) {
  // The executable's directory counts only when it holds QUENLIX.CFG, in
  // any case; an installed program falls back to the user's configuration.
  TempDir withConfig;
  withConfig.write("quenlix.cfg", "");
  TempDir without;
  struct Case {
    const char* what;
    ProgramDirectorySources sources;
    std::string directory;
  } cases[] = {
      {"QUENLIX_DIR wins", {"/q/dir", withConfig.path(), "/xdg", "/home/u"}, "/q/dir/"},
      {"executable beside its QUENLIX.CFG", {"", withConfig.path(), "/xdg", "/home/u"}, withConfig.path()},
      {"XDG_CONFIG_HOME", {"", without.path(), "/xdg/", "/home/u"}, "/xdg/quenlix/"},
      {"HOME without XDG_CONFIG_HOME", {"", without.path(), "", "/home/u"}, "/home/u/.config/quenlix/"},
      {"neither: the executable's directory", {"", without.path(), "", ""}, without.path()},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseProgramDirectory(c.sources), c.directory) << c.what;
}

TEST(Search, EveryMatchInByteOrderWithItsKind) {
  TempDir dir;
  dir.write("b.pkt", "");
  dir.write("A.PKT", "");
  dir.write("c.zer", "");
  ASSERT_EQ(mkdir((dir.path() + "D.PKT").c_str(), 0755), 0);
  ASSERT_EQ(symlink("/nowhere", (dir.path() + "e.pkt").c_str()), 0);
  // Links are followed: to a file, to a directory.
  ASSERT_EQ(symlink((dir.path() + "c.zer").c_str(), (dir.path() + "f.pkt").c_str()), 0);
  ASSERT_EQ(symlink((dir.path() + "D.PKT").c_str(), (dir.path() + "g.pkt").c_str()), 0);
  std::vector<DirEntry> found;
  ASSERT_EQ(FindMatchingFiles(dir.path(), "*.PKT", found), 0);
  ASSERT_EQ(found.size(), 6u);
  EXPECT_EQ(found[0].name, "A.PKT");
  EXPECT_TRUE(found[0].isRegularFile);
  EXPECT_EQ(found[1].name, "D.PKT");
  EXPECT_FALSE(found[1].isRegularFile);
  EXPECT_EQ(found[2].name, "b.pkt");
  EXPECT_TRUE(found[2].isRegularFile);
  EXPECT_EQ(found[3].name, "e.pkt");  // a dangling link
  EXPECT_FALSE(found[3].isRegularFile);
  EXPECT_EQ(found[4].name, "f.pkt");
  EXPECT_TRUE(found[4].isRegularFile);
  EXPECT_EQ(found[5].name, "g.pkt");
  EXPECT_FALSE(found[5].isRegularFile);
  for (const DirEntry& entry : found) EXPECT_EQ(entry.statusError, 0) << entry.name;

  EXPECT_EQ(FindMatchingFiles(dir.path(), "*.REQ", found), kErrNoMoreFiles);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(FindMatchingFiles(dir.path() + "missing/", "*.*", found), kErrPathNotFound);
}

TEST(Files, DeleteAsDosDoes) {
  TempDir dir;
  const std::string plain = dir.write("plain", "x");
  const std::string readOnly = dir.write("readonly", "x");
  // POSIX lets a file be unlinked when its directory is writable, whatever the mode of the file.
  // DOS refuses to delete a read-only file, so DeleteFile has to refuse by itself.
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  ASSERT_EQ(mkdir((dir.path() + "sub").c_str(), 0755), 0);
  EXPECT_EQ(DeleteFile(plain), 0);
  EXPECT_FALSE(FileExists(plain));
  EXPECT_EQ(DeleteFile(plain), kErrFileNotFound);
  EXPECT_EQ(DeleteFile(dir.path() + "nodir/x"), kErrPathNotFound);
  EXPECT_EQ(DeleteFile(readOnly), kErrAccessDenied);
  EXPECT_TRUE(FileExists(readOnly));
  EXPECT_EQ(DeleteFile(dir.path() + "sub"), kErrAccessDenied);
}

TEST(Files, SizeAndTruncateByPath) {
  TempDir dir;
  const std::string file = dir.write("buffer", "0123456789");
  std::uint64_t size = 99;
  EXPECT_EQ(FileSize(file, size), 0);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(TruncateFile(file, 4), 0);
  EXPECT_EQ(ReadWholeFile(file), "0123");
  EXPECT_EQ(FileSize(file, size), 0);
  EXPECT_EQ(size, 4u);

  EXPECT_EQ(FileSize(dir.path() + "missing", size), kErrFileNotFound);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(FileSize(dir.path() + "nodir/x", size), kErrPathNotFound);
  EXPECT_EQ(TruncateFile(dir.path() + "missing", 0), kErrFileNotFound);
  EXPECT_FALSE(FileExists(dir.path() + "missing"));          // truncating never creates
  EXPECT_EQ(TruncateFile(dir.path(), 0), kErrAccessDenied);  // a directory
}

TEST(Files, FailedWritesAreStickyAndReportedAtClose) {
  // /dev/full takes the open and refuses every byte, like a full disk.
  OutputFile out(16);
  ASSERT_EQ(out.create("/dev/full"), 0);
  out.write("0123456789");  // still in the buffer
  EXPECT_EQ(out.error(), 0);
  out.write("0123456789");  // the buffer goes out and fails
  EXPECT_EQ(out.error(), kErrWrite);
  out.put('x');
  EXPECT_EQ(out.close(), kErrWrite);

  TempDir dir;
  OutputFile fine(4);
  ASSERT_EQ(fine.create(dir.path() + "f"), 0);
  fine.write("abc");
  fine.write("defghij");  // larger than the buffer: straight through, in order
  fine.put('k');
  EXPECT_EQ(fine.close(), 0);
  EXPECT_EQ(ReadWholeFile(dir.path() + "f"), "abcdefghijk");
  EXPECT_NE(fine.create(dir.path() + "nodir/f"), 0);
}

TEST(Files, OwnNamesNeverFollowALink) {
  // A link planted where the program makes a file of its own would carry
  // the truncation or the appended bytes into the file it points to.
  TempDir dir;
  const std::string victim = dir.write("victim", "keep");
  const std::string link = dir.path() + "QUENLIX.ERR";
  const std::string dangling = dir.path() + "EDATUM.CTD";
  ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
  ASSERT_EQ(symlink((dir.path() + "made").c_str(), dangling.c_str()), 0);
  using Open = int (*)(const std::string&);
  struct Case {
    const char* what;
    Open open;
  } cases[] = {
      {"File::createNoFollow",
       [](const std::string& p) {
         File f;
         return f.createNoFollow(p);
       }},
      {"File::openAppendNoFollow",
       [](const std::string& p) {
         File f;
         return f.openAppendNoFollow(p);
       }},
      {"OutputFile::createNoFollow",
       [](const std::string& p) {
         OutputFile f;
         return f.createNoFollow(p);
       }},
      {"OutputFile::openAppendNoFollow",
       [](const std::string& p) {
         OutputFile f;
         return f.openAppendNoFollow(p);
       }},
  };
  for (const Case& c : cases) {
    for (const std::string& name : {link, dangling}) {
      int code = -1;
      std::string out = test::ConsoleOutputOf([&] { code = c.open(name); });
      EXPECT_EQ(code, kErrAccessDenied) << c.what << " " << name;
      EXPECT_EQ(out, "Symbolischer Link abgewiesen: " + name + "\n") << c.what;
    }
  }
  EXPECT_EQ(ReadWholeFile(victim), "keep");
  EXPECT_FALSE(FileExists(dir.path() + "made"));

  // A plain name is made and appended to as ever, without a word.
  const std::string own = dir.path() + "QUENLIX.BAK";
  std::string out = test::ConsoleOutputOf([&] {
    OutputFile first;
    ASSERT_EQ(first.openAppendNoFollow(own), 0);  // created when missing
    first.write("2:240/5\r\n");
    ASSERT_EQ(first.close(), 0);
    OutputFile second;
    ASSERT_EQ(second.openAppendNoFollow(own), 0);
    second.write("2:240/6\r\n");
    ASSERT_EQ(second.close(), 0);
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(ReadWholeFile(own), "2:240/5\r\n2:240/6\r\n");
  // A loop of links on the way is a failure of its own, not a refusal.
  ASSERT_EQ(symlink("loop", (dir.path() + "loop").c_str()), 0);
  File looped;
  EXPECT_EQ(test::ConsoleOutputOf([&] { EXPECT_EQ(looped.createNoFollow(dir.path() + "loop/x"), 5); }), "");
}

TEST(Files, InputIsOpenedFirstAndThenCheckedAsAPlainFile) {
  // Checked by name and opened later, a FIFO swapped in between made the
  // open wait for a writer for ever. Opened first, a FIFO without a writer
  // is refused at once, like a directory; a link to a plain file is read.
  TempDir dir;
  const std::string plain = dir.write("IN.ZER", "LEN: 0\r\n\r\n");
  const std::string fifo = dir.path() + "PIPE";
  const std::string link = dir.path() + "LINK";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(symlink(plain.c_str(), link.c_str()), 0);
  struct Case {
    std::string path;
    int code;
    bool notPlainFile;
  } cases[] = {
      {fifo, kErrAccessDenied, true},
      {dir.path(), kErrAccessDenied, true},
      {dir.path() + "MISSING", kErrFileNotFound, false},
      {plain, 0, false},
      {link, 0, false},
  };
  for (const Case& c : cases) {
    File file;
    bool notPlainFile = !c.notPlainFile;
    EXPECT_EQ(file.openReadPlainFile(c.path, notPlainFile), c.code) << c.path;
    EXPECT_EQ(notPlainFile, c.notPlainFile) << c.path;
    EXPECT_EQ(file.isOpen(), c.code == 0) << c.path;
    if (c.code != 0) continue;
    char bytes[32];
    std::size_t got = 0;
    EXPECT_EQ(file.read(bytes, sizeof bytes, got), 0);
    EXPECT_EQ(std::string(bytes, got), "LEN: 0\r\n\r\n");
  }
}

TEST(Files, PositionFollowsEveryReadWriteAndSeek) {
  TempDir dir;
  const std::string path = dir.write("data", "0123456789");
  File in;
  ASSERT_EQ(in.openRead(path), 0);
  char bytes[8];
  std::size_t got = 0;
  std::uint64_t at = 99;
  EXPECT_EQ(in.position(at), 0);
  EXPECT_EQ(at, 0u);
  ASSERT_EQ(in.read(bytes, 4, got), 0);
  EXPECT_EQ(in.position(at), 0);
  EXPECT_EQ(at, 4u);
  // A short read at the end of the file is no error: got carries the real count, and the position
  // moves by that count, 4 + 6 = 10.
  ASSERT_EQ(in.read(bytes, 8, got), 0);  // only 6 are left
  EXPECT_EQ(got, 6u);
  EXPECT_EQ(in.position(at), 0);
  EXPECT_EQ(at, 10u);
  // The offset counts from the start of the file: 3, then two bytes read, gives 5.
  ASSERT_EQ(in.seek(3), 0);
  ASSERT_EQ(in.read(bytes, 2, got), 0);
  EXPECT_EQ(std::string_view(bytes, 2), "34");
  EXPECT_EQ(in.position(at), 0);
  EXPECT_EQ(at, 5u);

  File out;
  ASSERT_EQ(out.openAppend(path), 0);  // at the end
  // Opening in append mode alone leaves the POSIX offset at 0 until the first write, so openAppend
  // must see to it that the position is the end right away.
  EXPECT_EQ(out.position(at), 0);
  EXPECT_EQ(at, 10u);
  ASSERT_EQ(out.write("ab", 2), 0);
  EXPECT_EQ(out.position(at), 0);
  EXPECT_EQ(at, 12u);
  EXPECT_EQ(out.close(), 0);
  EXPECT_EQ(ReadWholeFile(path), "0123456789ab");
  EXPECT_EQ(out.position(at), kErrBadHandle);
}

TEST(Files, TextLinesAsDosReadsThem) {
  TempDir dir;
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF and LF", "a\r\nb\nc\r\n", {"a", "b", "c"}},
      {"last line without end", "a\r\nb", {"a", "b"}},
      {"empty lines count", "\r\n\n", {"", ""}},
      {"a CR inside a line stays", "a\rb\r\n", {"a\rb"}},
      {"CR at the very end", "a\r", {"a"}},
      {"0x1A ends the file",
       "a\r\nb\x1A"
       "c\r\n",
       {"a", "b"}},
      {"0x1A right after a line end", "a\r\n\x1A", {"a"}},
      {"zero bytes are text", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
      {"long line cut, its rest skipped", std::string(300, 'x') + "\r\nnext\r\n", {std::string(255, 'x'), "next"}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    const std::string path = dir.write("t.txt", c.bytes);
    TextReader reader;
    ASSERT_EQ(reader.open(path), 0);
    std::vector<std::string> lines;
    std::string line;
    while (reader.readLine(line, 255)) lines.push_back(line);
    EXPECT_EQ(lines, c.lines) << c.what;
    EXPECT_EQ(reader.error(), 0) << c.what;
  }
  TextReader reader;
  EXPECT_EQ(reader.open(dir.path() + "missing"), kErrFileNotFound);
  EXPECT_EQ(reader.open(dir.path()), kErrAccessDenied);  // a directory is no text file
}

TEST(Console, CodePage437InASetWithoutUtf8) {
  // What the set has goes out as its byte; what it lacks in its plain form.
  struct Case {
    const char* codeset;
    std::string cp437;
    std::string out;
  } cases[] = {
      {"ANSI_X3.4-1968",
       "Empf\x84nger \x99"
       "ffnen Gr\x81\xE1"
       "e \xC4\xC5\xB3 \xAB",
       "Empfaenger Oeffnen Gruesse -+| 1/2"},
      {"ISO-8859-1",
       "Empf\x84nger \x99"
       "ffnen Gr\x81\xE1"
       "e \xC4\xC5\xB3 \xAB",
       "Empf\xE4nger \xD6"
       "ffnen Gr\xFC\xDF"
       "e -+| \xBD"},
      {"ISO-8859-15", "\xAC \x9C", "1/4 \xA3"},  // Latin-9 has the pound, not the quarter
      {"KOI8-R", "\xE3 \xC4", "pi \x80"},        // no pi, but the frame line
      {"NO-SUCH-SET", "\x84", "ae"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437InCharset(c.cp437, c.codeset), c.out) << c.codeset;
}

TEST(Console, CodePage437InUtf8) {
  struct Case {
    unsigned char byte;
    const char* utf8;
  } cases[] = {
      {0x41, "A"},        {0x84, "\xC3\xA4"},     {0x8E, "\xC3\x84"},     {0x94, "\xC3\xB6"},
      {0x99, "\xC3\x96"}, {0x81, "\xC3\xBC"},     {0x9A, "\xC3\x9C"},     {0xE1, "\xC3\x9F"},
      {0xAF, "\xC2\xBB"}, {0xB0, "\xE2\x96\x91"}, {0xC4, "\xE2\x94\x80"}, {0xFF, "\xC2\xA0"},
      {0x80, "\xC3\x87"}, {0x9E, "\xE2\x82\xA7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437InCharset(std::string(1, static_cast<char>(c.byte)), "UTF-8"), c.utf8) << int(c.byte);
  }
  // Control bytes stay as they are.
  EXPECT_EQ(Cp437InCharset("\x99"
                           "ffnen\r\n",
                           "UTF-8"),
            "\xC3\x96"
            "ffnen\r\n");

  // The names nl_langinfo(CODESET) gives: glibc's, and other libraries'.
  for (const char* yes : {"UTF-8", "utf8", "UTF8", "Utf_8"}) EXPECT_TRUE(CharsetNameIsUtf8(yes)) << yes;
  for (const char* no : {"ANSI_X3.4-1968", "ISO-8859-1", "US-ASCII", "UTF-16", "UTF-8x", ""}) {
    EXPECT_FALSE(CharsetNameIsUtf8(no)) << no;
  }
}

}  // namespace
}  // namespace quenlix::platform
