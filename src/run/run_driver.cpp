#include "run/run_driver.h"

#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/version.h"
#include "config/host_config.h"
#include "config/main_config.h"
#include "config/xlat_reader.h"
#include "packet/packet_run.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "report/error_report.h"
#include "run/command_line.h"
#include "run/run.h"
#include "run/run_log.h"
#include "run/text_utils.h"
#include "zc_run/buffer_run.h"

namespace quenlix {

namespace {

constexpr int kNoMemoryStatus = 8;
constexpr int kNotFoundStatus = 2;

// Unsigned counts: the totals are 32-bit and must not turn negative.
Text<11> CountText(std::uint32_t value) { return ZeroPadded(value, 1); }

// Board path of -h: always framed by "/", so a missing one becomes "/". The
// board names are built by appending to it, so when the text is full the
// closing "/" takes the place of its last byte.
void FrameBoardPath(Settings& settings) {
  Text<160>& path = settings.boardPath;
  if (path.front() != '/') {
    Text<160> framed("/");
    framed.append(path.view());
    path = framed;
  }
  if (path.back() != '/') {
    if (path.full()) path.truncate(path.size() - 1);
    path.append('/');
  }
}

// Full paths of the two names. An empty name stays empty: there is no file
// to look for or to delete, rather than the current directory.
void ResolveFileNames(Settings& settings) {
  settings.fullInFile = settings.InFile.empty() ? std::string() : platform::FullPath(settings.InFile.view());
  settings.fullOutFile = settings.OutFile.empty() ? std::string() : platform::FullPath(settings.OutFile.view());
  settings.InFile = settings.fullInFile;
  settings.OutFile = settings.fullOutFile;
  settings.inputDir = platform::DirectoryPart(settings.fullInFile);
}

// The output is always made anew; an old one that cannot go stops the run
// before anything is converted.
void DeleteOutFile(Run& run) {
  const std::string& path = run.settings.fullOutFile;
  if (path.empty()) return;
  int code = platform::DeleteFile(path);
  if (code != 0 && code != platform::kErrFileNotFound) {
    StopWithFileError(run, "Kann " + path + " nicht erstellen", code);
  }
}

// Rows 4 to the row limit are ours; the host keeps the rows above and below.
void SetUpScreen(Run& run) {
  ScreenLayout& screen = run.screen;
  screen.rowLimit = platform::WindowHeight() - 2;
  screen.firstProgressRow = 11;
  for (int row = 4; row <= screen.rowLimit; ++row) {
    platform::ScreenGoto(1, row);
    platform::ScreenClearToEndOfLine();
  }
  platform::ScreenGoto(1, 5);
}

void StopOnOutputError(Run& run, int code) {
  if (code == 0) return;
  StopWithFileError(run, "Kann " + run.settings.fullOutFile + " nicht schreiben", code);
}

// What a person asks a command-line tool before using it; the host never
// passes either. Looked for before the host's command line is read, where
// "--help" would be an unknown option and one parameter would show the
// usage text anyway. The first of the two that stands anywhere decides.
enum class InfoRequest { None, Version, Help };

InfoRequest FindInfoRequest(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view parameter(argv[i]);
    if (parameter == "--version") return InfoRequest::Version;
    if (parameter == "--help") return InfoRequest::Help;
  }
  return InfoRequest::None;
}

void WriteInfo(InfoRequest request) {
  if (request == InfoRequest::Version) ConsoleLine("QUENLIX " + std::string(kProgramVersion));
  else WriteUsage();
  platform::ConsoleFlush();
}

void RunFidoToZConnect(Run& run) {
  Settings& settings = run.settings;
  LogLine(run.log, LogClass::Normal, "Fido -> ZConnect");
  LogLine(run.log, LogClass::Normal, "");

  std::vector<platform::DirEntry> found;
  int searchCode = 0;
  if (!settings.fullInFile.empty()) {
    searchCode = platform::FindMatchingFiles(settings.inputDir, platform::NamePart(settings.fullInFile), found);
  }
  // Nothing to convert, whether no name matches or the directory itself is
  // missing: the host must not take either for a run that worked.
  bool nothingFound = settings.fullInFile.empty() || searchCode != 0;

  std::uint32_t total = 0;
  run.screen.progressRow = run.screen.firstProgressRow;
  run.screen.progressColumn = 16;

  platform::OutputFile output(run.outputBufferSize);
  int code = output.create(settings.fullOutFile);
  if (code != 0) StopWithFileError(run, "Kann " + settings.fullOutFile + " nicht erstellen", code);

  for (const platform::DirEntry& entry : found) {
    // The search finds directories and other non-files too (so a name that
    // matches only a directory is not "not found"); they are no packets.
    if (!entry.isRegularFile) continue;
    total += ConvertPacket(run, output, settings.inputDir + entry.name);
    // Stop at the first failed write rather than convert on into a buffer
    // that is already incomplete.
    StopOnOutputError(run, output.error());
  }
  StopOnOutputError(run, output.close());

  if (nothingFound) {
    std::string line = settings.fullInFile + " nicht gefunden";
    ConsoleLine(line);
    LogText(run.log, LogClass::Normal, line);
    StopProgram(run, kNotFoundStatus);
  }

  std::string totalLine = "Insgesamt ";
  totalLine += CountText(total).view();
  totalLine += " Nachricht(en) konvertiert";
  LogLine(run.log, LogClass::All, totalLine);
  platform::ScreenGoto(1, run.screen.rowLimit - 2);
}

void RunZConnectToFido(Run& run) {
  const Settings& settings = run.settings;
  ClearImportBuffer(run);
  LogLine(run.log, LogClass::All, "ZConnect -> Fido");
  LogLine(run.log, LogClass::All, "");
  ConsoleLine(settings.fullInFile + " -> " + settings.fullOutFile);
  ConsoleLine("");

  BufferRunCounts counts = ConvertBuffer(run, settings.fullInFile, settings.fullOutFile);

  std::string read(CountText(counts.messagesRead).view());
  read += " Nachrichten konvertiert";
  LogLine(run.log, LogClass::Normal, read);
  std::string created = "Es wurden ";
  created += CountText(counts.messagesCreated).view();
  created += " Nachrichten erstellt";
  LogLine(run.log, LogClass::Normal, created);
}

}  // namespace

int RunProgram(int argc, char** argv) {
  platform::InitConsole();
  if (InfoRequest request = FindInfoRequest(argc, argv); request != InfoRequest::None) {
    WriteInfo(request);
    return 0;
  }
  HideCursor();
  if (argc - 1 < 2) {
    WriteUsage();
    RestoreCursor();
    platform::ConsoleFlush();
    return 0;
  }

  // The run-wide record holds the work areas (packet header, message buffer,
  // input block, line table), so reserving it reserves them all at once.
  std::unique_ptr<Run> owned(new (std::nothrow) Run);
  if (!owned) {
    platform::ScreenWrite("Kein Speicher frei");
    RestoreCursor();
    platform::ConsoleFlush();
    return kNoMemoryStatus;
  }
  Run& run = *owned;
  Settings& settings = run.settings;
  settings.programDir = platform::ProgramDirectory();
  settings.start = platform::LocalNow();

  // Strictly in this order: -d and -t override QUENLIX.CFG, and XPOINT.CFG
  // is found through the XPDIR that QUENLIX.CFG gave.
  ReadMainConfig(run);
  ReadXlatTables(run);
  ParseCommandLine(run, argc, argv);
  ReadHostConfig(run);

  CreateErrorList(run);
  OpenRunLog(run);

  FrameBoardPath(settings);
  ResolveFileNames(settings);
  // 32 KB was what a DOS program could spare; here a larger buffer costs
  // nothing that matters and saves most of the time the kernel spends on
  // the writes (the ZConnect output is as large as the packets).
  run.outputBufferSize = 262144;
  DeleteOutFile(run);

  SetUpScreen(run);
  ConsoleLine("QUENLIX " + std::string(kProgramVersion) + " - FidoNet <-> ZConnect Gateway");
  ConsoleLine("");
  std::string memory = "freier Speicher: ";
  memory += CountText(platform::FreeMemoryBytes()).view();
  memory += " Bytes";
  LogLine(run.log, LogClass::All, memory);

  if (settings.direction == Direction::FidoToZc) RunFidoToZConnect(run);
  else if (settings.direction == Direction::ZcToFido) RunZConnectToFido(run);

  ConsoleLine("");
  CloseErrorList(run);
  CloseRunLog(run);
  WriteErrorReport(run, run.errors.path);
  // Unlike DOS, a shell does not restore the cursor for us.
  RestoreCursor();
  platform::ConsoleFlush();
  // 0 only when every file was read: a packet the run could not read must
  // not be deleted by the host as if it had been imported.
  return run.survivedErrorCode;
}

}  // namespace quenlix
