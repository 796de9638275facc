#include "app/run_driver.h"

#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/command_line_options.h"
#include "app/run_log_files.h"
#include "app/setup_check.h"
#include "app/show_file.h"
#include "base/fatal_stop.h"
#include "base/run_log.h"
#include "base/text_utils.h"
#include "base/version.h"
#include "config/host_config.h"
#include "config/main_config.h"
#include "config/run.h"
#include "config/xlat_reader.h"
#include "fido_to_zc/packet_run.h"
#include "formats/fido_address.h"
#include "formats/new_packet_header.h"
#include "formats/packet_header.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "zc_to_fido/buffer_run.h"
#include "zc_to_fido/error_list.h"
#include "zc_to_fido/error_report.h"
#include "zc_to_fido/import_buffer.h"

namespace quenlix {

namespace {

constexpr int kNoMemoryStatus = 8;
constexpr int kNotFoundStatus = 2;
constexpr int kBannerRow = 5;

// Unsigned counts: the totals are 32-bit and must not turn negative.
Text<11> CountText(std::uint32_t value) { return ZeroPadded(value, 1); }

// Board path of -h: always framed by "/", so a missing one becomes "/". The
// board names are built by appending to it, so when the text is full the
// closing "/" takes the place of its last byte.
void FrameBoardPath(Settings& settings) {
  FieldText& path = settings.boardPath;
  if (path.front() != '/') {
    FieldText framed("/");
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
  settings.fullInFile = settings.inFile.empty() ? std::string() : platform::FullPath(settings.inFile);
  settings.fullOutFile = settings.outFile.empty() ? std::string() : platform::FullPath(settings.outFile);
  settings.inFile = settings.fullInFile;
  settings.outFile = settings.fullOutFile;
  settings.inputDir = platform::DirectoryPart(settings.fullInFile);
}

// The packets InFile names in direction -fz, searched for once before the
// output is deleted: the search must know them before, and deleting a file
// that is none of them changes nothing it finds.
struct PacketSearch {
  std::vector<platform::DirEntry> found;
  // Nothing to convert, whether no name matches or the directory itself is
  // missing: the host must not take either for a run that worked.
  bool nothingFound = true;
  // The directory could not be read (or not to its end): what it holds
  // beyond what was found is unknown.
  int readError = 0;
};

PacketSearch SearchPackets(const Settings& settings) {
  PacketSearch search;
  if (settings.fullInFile.empty()) return search;
  int code = platform::FindMatchingFiles(settings.inputDir, platform::NamePart(settings.fullInFile), search.found);
  if (code != 0 && code != platform::kErrNoMoreFiles && code != platform::kErrPathNotFound) search.readError = code;
  search.nothingFound = search.found.empty() && search.readError == 0;
  return search;
}

// A search that failed converts what it found, but the run must not end
// with 0: the host would delete the packets it never saw.
void ReportSearchErrors(Run& run, const PacketSearch& packets) {
  const std::string& dir = run.settings.inputDir;
  if (packets.readError != 0) {
    ReportFileError(run.log, "Fehler beim Lesen von " + platform::ShownName(dir), packets.readError);
    RememberSurvivedError(run, packets.readError);
  }
  for (const platform::DirEntry& entry : packets.found) {
    if (entry.statusError == 0) continue;
    ReportFileError(run.log, "Fehler beim Lesen von " + platform::ShownName(dir + entry.name), entry.statusError);
    RememberSurvivedError(run, entry.statusError);
  }
}

// The files the run reads: every packet found (-fz), or the one InFile.
std::vector<std::string> InputPaths(const Settings& settings, const PacketSearch& packets) {
  std::vector<std::string> paths;
  if (settings.direction == Direction::FidoToZc) {
    for (const platform::DirEntry& entry : packets.found) {
      if (entry.isRegularFile) paths.push_back(settings.inputDir + entry.name);
    }
  } else if (!settings.fullInFile.empty()) {
    paths.push_back(settings.fullInFile);
  }
  return paths;
}

// The output is made anew by deleting what stands under its name, so only a
// plain file that is none of the inputs may stand there. A device, a FIFO,
// a directory or a link under that name, or an input under a second name
// (the same device and inode), is refused before anything is deleted: the
// host would lose the device, or the mail it is about to have converted.
void RefuseOutputThatIsNoPlainFile(Run& run, const std::vector<std::string>& inputs) {
  const std::string& path = run.settings.fullOutFile;
  if (path.empty()) return;
  const platform::EntryStatus output = platform::StatusOf(path, false);
  if (!output.exists) return;
  bool refused = !output.regularFile;
  for (std::size_t i = 0; i < inputs.size() && !refused; ++i) {
    refused = platform::SameFile(output, platform::StatusOf(inputs[i], true));
  }
  if (refused) StopWithFileError(run.log, "Kann " + path + " nicht erstellen", platform::kErrAccessDenied);
}

// A -zf buffer is read to its end: a FIFO would wait for a writer that
// never comes, a device gives no bytes or no end, and a packet made from
// that would let the host drop its outgoing mail as sent. The buffer is
// opened here, before anything is changed, and the open file is checked:
// one that is not a plain file (after a link is followed) is refused; one
// that cannot be opened is the buffer run's to report.
void OpenZfInput(Run& run, BufferInput& input) {
  const Settings& settings = run.settings;
  if (settings.direction != Direction::ZcToFido) return;
  input = OpenBufferInput(settings.fullInFile);
  if (input.notPlainFile) {
    StopWithFileError(run.log, "Fehler beim Lesen von " + settings.fullInFile, platform::kErrAccessDenied);
  }
}

// The output is always made anew; an old one that cannot go stops the run
// before anything is converted.
void DeleteOutFile(Run& run) {
  const std::string& path = run.settings.fullOutFile;
  if (path.empty()) return;
  int code = platform::DeleteFile(path);
  if (code != 0 && code != platform::kErrFileNotFound) {
    StopWithFileError(run.log, "Kann " + path + " nicht erstellen", code);
  }
}

// The layout of a DOS screen, rows 5 (the banner) to the row limit, drawn
// from the row the run begins on: what stands above it, the host's lines or
// a shell's history, is left alone. The row below the limit is where the
// end of a -fz run writes its empty line. Returns the row limit.
int SetUpScreen() {
  const int rowLimit = platform::WindowHeight() - 2;
  platform::ScreenBegin(kBannerRow, rowLimit + 1);
  for (int row = kBannerRow; row <= rowLimit; ++row) {
    platform::ScreenGoto(1, row);
    platform::ScreenClearToEndOfLine();
  }
  platform::ScreenGoto(1, kBannerRow);
  return rowLimit;
}

// A packet address needs its net and node: "2:2480" would be read as
// 2:0/2480 and a packet made for a system nobody meant. Checked with the
// -2d: net before the output is deleted or the host's import directory is
// cleared, with the lines and the status the buffer run would give.
bool IsPacketAddress(std::string_view text) {
  FidoAddress address;
  return ParseFidoAddress(text, address) && text.find('/') != std::string_view::npos;
}

void StopOnUnclearAddresses(Run& run) {
  const Settings& settings = run.settings;
  if (settings.direction != Direction::ZcToFido) return;
  std::string line;
  if (!IsPacketAddress(settings.fromAdr.view())) {
    line = settings.fromAdr.str() + ": Absenderadresse unklar";
  } else if (!IsPacketAddress(settings.toAdr.view())) {
    line = settings.toAdr.str() + ": Empf\x84ngeradresse unklar";
  } else if (PacketHeader scratch;
             !settings.pointNet.empty() && !ApplyFakePointNet(scratch, settings.pointNet.view())) {
    line = settings.pointNet.str() + ": Pointnetz unklar";
  } else {
    return;
  }
  platform::ConsoleLine(line);
  LogLine(run.log, LogClass::Normal, line);
  StopProgram(kParameterErrorStatus);
}

void StopOnOutputError(Run& run, int code) {
  if (code == 0) return;
  StopWithFileError(run.log, "Kann " + run.settings.fullOutFile + " nicht schreiben", code);
}

// What a person asks a command-line tool before using it; the host never
// passes either. Looked for before the host's command line is read, where
// "--help" would be an unknown option and one parameter would show the
// usage text anyway. The first of the two that stands anywhere decides.
enum class InfoRequest { None, Version, Help };

InfoRequest FindInfoRequest(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view parameter(argv[i]);
    if (parameter == kVersionOption) return InfoRequest::Version;
    if (parameter == kHelpOption) return InfoRequest::Help;
  }
  return InfoRequest::None;
}

void WriteInfo(InfoRequest request) {
  if (request == InfoRequest::Version) platform::ConsoleLine("QUENLIX " + std::string(kProgramVersion));
  else WriteUsage();
  platform::ConsoleFlush();
}

// inputs are the packets found that are files (InputPaths): the search
// finds directories and other non-files too, so that a name matching only
// a directory is not "not found", but they are no packets.
void RunFidoToZConnect(Run& run, PacketRunAreas& areas, const PacketSearch& packets,
                       const std::vector<std::string>& inputs, int rowLimit) {
  Settings& settings = run.settings;
  LogLine(run.log, LogClass::Normal, "Fido -> ZConnect");
  LogLine(run.log, LogClass::Normal, "");

  std::uint32_t total = 0;
  areas.screen.rowLimit = rowLimit;
  areas.screen.firstProgressRow = 11;
  areas.screen.progressRow = areas.screen.firstProgressRow;
  areas.screen.progressColumn = 16;

  platform::OutputFile output(run.outputBufferSize);
  int code = output.createNoFollow(settings.fullOutFile);
  if (code != 0) StopWithFileError(run.log, "Kann " + settings.fullOutFile + " nicht erstellen", code);

  ReportSearchErrors(run, packets);
  for (const std::string& path : inputs) {
    total += ConvertPacket(run, areas, output, path);
    // Stop at the first failed write rather than convert on into a buffer
    // that is already incomplete.
    StopOnOutputError(run, output.error());
  }
  StopOnOutputError(run, output.close());

  if (packets.nothingFound) {
    std::string line = platform::ShownName(settings.fullInFile) + " nicht gefunden";
    platform::ConsoleLine(line);
    LogText(run.log, LogClass::Normal, line);
    StopProgram(kNotFoundStatus);
  }

  std::string totalLine = "Insgesamt ";
  totalLine += CountText(total).view();
  totalLine += " Nachricht(en) konvertiert";
  LogLine(run.log, LogClass::All, totalLine);
  // A pipe or a file has had each packet's line (packet run); the total is
  // what a screen's grid leaves a reader to add up.
  if (!platform::StdoutIsTerminal()) platform::ConsoleLine(totalLine);
  platform::ScreenGoto(1, areas.screen.rowLimit - 2);
}

// What a screen shows of a -zf run is its counter of mails read; a pipe or
// a file gets the outcome instead: the mails read, the packed messages that
// went into the packet, the mails refused (listed in the error report).
void WriteBufferReport(const BufferRunCounts& counts, std::uint32_t refused) {
  std::string line(CountText(counts.messagesRead).view());
  line += " Mail(s) gelesen, ";
  line += CountText(counts.messagesCreated).view();
  line += " Nachricht(en) gepackt, ";
  line += CountText(refused).view();
  line += " Mail(s) abgewiesen";
  platform::ConsoleLine(line);
}

void RunZConnectToFido(Run& run, BufferRunAreas& areas, BufferInput& input) {
  const Settings& settings = run.settings;
  ClearImportBuffer(run.settings, run.log);
  LogLine(run.log, LogClass::All, "ZConnect -> Fido");
  LogLine(run.log, LogClass::All, "");
  platform::ConsoleLine(platform::ShownName(settings.fullInFile + " -> " + settings.fullOutFile));
  platform::ConsoleLine("");

  BufferRunCounts counts = ConvertBuffer(run, areas, input, settings.fullInFile, settings.fullOutFile);
  if (!platform::StdoutIsTerminal()) WriteBufferReport(counts, run.errors.refusedMails);

  std::string converted(CountText(counts.messagesConverted).view());
  converted += " Nachrichten konvertiert";
  LogLine(run.log, LogClass::Normal, converted);
  std::string created = "Es wurden ";
  created += CountText(counts.messagesCreated).view();
  created += " Nachrichten erstellt";
  LogLine(run.log, LogClass::Normal, created);
}

// The work areas of the run's direction, reserved at once: null when the
// memory is not there.
struct DirectionAreas {
  std::unique_ptr<PacketRunAreas> packets;
  std::unique_ptr<BufferRunAreas> buffer;
};

bool ReserveWorkAreas(Direction direction, DirectionAreas& areas) {
  if (direction == Direction::FidoToZc) {
    areas.packets.reset(new (std::nothrow) PacketRunAreas);
    return areas.packets != nullptr;
  }
  if (direction == Direction::ZcToFido) {
    areas.buffer.reset(new (std::nothrow) BufferRunAreas);
    return areas.buffer != nullptr;
  }
  return true;
}

void StopWithoutMemory() {
  platform::ScreenWrite("Kein Speicher frei");
  StopProgram(kNoMemoryStatus);
}

// The run from the configuration to the error report. A fatal stop leaves
// it as FatalStop.
int RunSteps(Run& run, int argc, char** argv) {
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

  StopOnUnclearAddresses(run);
  FrameBoardPath(settings);
  ResolveFileNames(settings);
  DirectionAreas areas;
  if (!ReserveWorkAreas(settings.direction, areas)) StopWithoutMemory();
  // 32 KB was what a DOS program could spare; here a larger buffer costs
  // nothing that matters and saves most of the time the kernel spends on
  // the writes (the ZConnect output is as large as the packets).
  run.outputBufferSize = 262144;
  PacketSearch packets;
  if (settings.direction == Direction::FidoToZc) packets = SearchPackets(settings);
  const std::vector<std::string> inputs = InputPaths(settings, packets);
  RefuseOutputThatIsNoPlainFile(run, inputs);
  BufferInput zfInput;
  OpenZfInput(run, zfInput);
  DeleteOutFile(run);

  const int rowLimit = SetUpScreen();
  platform::ConsoleLine("QUENLIX " + std::string(kProgramVersion) + " - FidoNet <-> ZConnect Gateway");
  platform::ConsoleLine("");
  std::string memory = "freier Speicher: ";
  memory += CountText(platform::FreeMemoryBytes()).view();
  memory += " Bytes";
  LogLine(run.log, LogClass::All, memory);

  if (areas.packets) RunFidoToZConnect(run, *areas.packets, packets, inputs, rowLimit);
  else if (areas.buffer) RunZConnectToFido(run, *areas.buffer, zfInput);

  platform::ConsoleLine("");
  CloseErrorList(run);
  CloseRunLog(run);
  // What stands under the list's name when it could not be created is not
  // ours to send to the host or to delete.
  if (run.errors.createError == 0) WriteErrorReport(run, run.errors.path);
  // 0 only when every file was read: a packet the run could not read must
  // not be deleted by the host as if it had been imported.
  return run.survivedErrorCode;
}

// The one place where a run ends: a fatal stop from any step arrives here
// as FatalStop, and what the steps left open is closed before the program
// ends with its status. Entries already in the error list stay on disk for
// the host to see; no error report is made after a fatal stop.
int RunWithOneWayOut(int argc, char** argv) {
  std::unique_ptr<Run> run(new (std::nothrow) Run);
  try {
    if (!run) StopWithoutMemory();
    return RunSteps(*run, argc, argv);
  } catch (const FatalStop& stop) {
    if (run) {
      CloseErrorList(*run);
      CloseRunLog(*run);
    }
    return stop.status;
  }
}

}  // namespace

int RunProgram(int argc, char** argv) {
  platform::InitConsole();
  if (InfoRequest request = FindInfoRequest(argc, argv); request != InfoRequest::None) {
    WriteInfo(request);
    return 0;
  }
  platform::SetCursorVisible(false);
  int status = 0;
  if (argc > 2 && std::string_view(argv[1]) == kShowOption) {
    status = ShowFiles(argc - 2, argv + 2);
  } else if (argc == 2 && std::string_view(argv[1]) == kCheckOption) {
    status = CheckSetup();
  } else if (argc - 1 < 2) {
    // Too little to be a call: the usage text, and a status that a script
    // does not take for a run.
    WriteUsage();
    status = kParameterErrorStatus;
  } else {
    status = RunWithOneWayOut(argc, argv);
  }
  // Unlike DOS, a shell does not restore the cursor for us, nor put its
  // prompt below what the run drew.
  platform::ScreenEnd();
  platform::SetCursorVisible(true);
  platform::ConsoleFlush();
  return status;
}

}  // namespace quenlix
