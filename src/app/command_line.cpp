#include "app/command_line.h"

#include "app/command_line_options.h"

#include <string>
#include <string_view>

#include "base/fatal_stop.h"
#include "base/text_utils.h"
#include "base/version.h"
#include "config/host_config.h"
#include "config/run.h"
#include "platform/console.h"

namespace quenlix {

namespace {

// Resets what the command line sets, so the parser gives the same result
// however often it runs on one record.
void SetStartValues(Settings& settings) {
  settings.direction = Direction::None;
  settings.inFile.clear();
  settings.outFile.clear();
  settings.fromAdr.clear();
  settings.toAdr.clear();
  settings.boardPath.clear();
  settings.boardPathGiven = false;
  settings.fileRequests = false;
  settings.packetPassword.clear();
  settings.pointNet.clear();
  settings.productCode.clear();
  settings.testMode = false;
}

// A positional parameter goes to the first of the four names still empty.
// The two file names keep the case they were given in (POSIX file names are
// case-sensitive); the addresses are upper-cased like every other value.
void TakePositional(Settings& settings, std::string_view asGiven, std::string_view upper) {
  if (settings.inFile.empty()) {
    settings.inFile = asGiven;
  } else if (settings.outFile.empty()) {
    settings.outFile = asGiven;
  } else if (settings.fromAdr.empty()) {
    settings.fromAdr = upper;
  } else if (settings.toAdr.empty()) {
    settings.toAdr = upper;
  }
}

void ApplyHostOption(Settings& settings, HostOption option, std::string_view value) {
  switch (option) {
    case HostOption::ZcToFido: settings.direction = Direction::ZcToFido; break;
    case HostOption::FidoToZc: settings.direction = Direction::FidoToZc; break;
    case HostOption::FileRequests: settings.fileRequests = true; break;
    case HostOption::TestMode:
      settings.testMode = true;
      settings.logLevel = kLogAll;
      break;
    case HostOption::ProductCode: settings.productCode = value; break;
    case HostOption::PointNet: settings.pointNet = value; break;
    case HostOption::PacketPassword: settings.packetPassword = value; break;
    case HostOption::BoardPath:
      settings.boardPathGiven = true;
      settings.boardPath = value;
      break;
    case HostOption::DeleteEmpty: settings.deleteEmpty = true; break;
  }
}

bool Satisfies(std::string_view upper, const HostOptionRule& rule) {
  return rule.takesValue ? upper.starts_with(rule.spelling) : upper == rule.spelling;
}

// Applies every rule that the parameter satisfies, in the host's order.
void ApplyParameter(Settings& settings, std::string_view asGiven) {
  LineText upperText = UpperCase(asGiven);
  std::string_view upper = upperText.view();
  for (const HostOptionRule& rule : kHostOptions) {
    if (Satisfies(upper, rule)) ApplyHostOption(settings, rule.option, upper.substr(rule.spelling.size()));
  }
  if (!upper.starts_with("-")) TakePositional(settings, asGiven, upper);
}

// A call the program can carry out: a direction and both file names, and
// for -zf both addresses. Anything less would still delete OutFile and end
// with 0, so that a typo in a script cost a file and looked like success.
bool IsWholeCall(const Settings& settings) {
  if (settings.direction == Direction::None) return false;
  if (settings.inFile.empty() || settings.outFile.empty()) return false;
  if (settings.direction == Direction::ZcToFido && (settings.fromAdr.empty() || settings.toAdr.empty())) return false;
  return true;
}

}  // namespace

void ParseCommandLine(Run& run, int argc, char** argv) {
  Settings& settings = run.settings;
  SetStartValues(settings);
  for (int i = 1; i < argc; ++i) ApplyParameter(settings, argv[i]);

  // The host's own Fido converter keeps its board paths in ZFIDO.CFG; it is
  // consulted unless switched off, or unless -h names a board path that
  // counts.
  if (!settings.ignoreZfidoCfg && (!settings.boardPathGiven || settings.ignoreH)) {
    ReadZfidoConfig(run);
  }
  if (settings.ignoreH) settings.boardPathGiven = false;

  if (!IsWholeCall(settings)) {
    WriteUsage();
    StopProgram(kParameterErrorStatus);
  }
}

void WriteUsage() {
  platform::ConsoleLine("");
  platform::ConsoleLine("***** QUENLIX " + std::string(kProgramVersion) + " FidoNet <-> ZConnect Gateway *****\r\n");
  platform::ConsoleLine("PKT nach ZER wandeln:");
  platform::ConsoleLine("QUENLIX -fz -hBrettPfad [-d] InFile OutFile");
  platform::ConsoleLine("");
  platform::ConsoleLine("ZER nach PKT wandeln:");
  platform::ConsoleLine("QUENLIX -zf -hBrettPfad [-r] [-p:PW] [-2d:Fake] InFile OutFile FromAdr ToAdr");
  platform::ConsoleLine("");
  platform::ConsoleLine("-h/BrettPfad/  Pfad, unter der die Bretter einsortiert sind");
  platform::ConsoleLine("-r             Mails an \"File Request@Node\" bearbeiten");
  platform::ConsoleLine("-p:PW          Optionales Paketpasswort");
  platform::ConsoleLine("-2d:Fake       Pointnetz");
  platform::ConsoleLine("-pc:XX         Produktcode des Paketes (hexadezimal)");
  platform::ConsoleLine("FromAdr        4D-Absenderadresse des Paketes");
  platform::ConsoleLine("ToAdr          4D-Empf\x84ngeradresse des Paketes");
  platform::ConsoleLine("-d             Leere FileAttachs l\x94schen");
  platform::ConsoleLine("-t             Testmodus, QUENLIX.TMP statt dem Logfile");
  platform::ConsoleLine("");
  platform::ConsoleLine("Falls -h nicht vorhanden ist, wird die Datei ZFIDO.CFG benutzt.");
  platform::ConsoleLine("Beides kann in der Datei QUENLIX.CFG deaktiviert werden.");
  platform::ConsoleLine("Bei der Richtung -fz darf InFile Wildcards enthalten.");
  platform::ConsoleLine("Der Parameter -via (ab XP 3.11) wird ignoriert");
  // A script learns from the status that its call was no run.
  platform::ConsoleLine("Ohne Richtung, InFile oder OutFile (bei -zf auch FromAdr und ToAdr mit");
  platform::ConsoleLine("Netz/Node) \x84ndert QUENLIX nichts und endet mit Errorlevel 10.");
  platform::ConsoleLine("");
  platform::ConsoleLine("Von Hand aufrufen:");
  platform::ConsoleLine("QUENLIX --show Datei...");
  platform::ConsoleLine("QUENLIX --check | --version | --help");
  platform::ConsoleLine("");
  platform::ConsoleLine("--show         Inhalt von PKT- und ZER-Dateien zeigen");
  // \201 is 0x81, the u umlaut: "\x81fen" would read as the one escape \x81fe.
  platform::ConsoleLine("--check        Einrichtung pr\201fen, ohne etwas zu \x84ndern");
  platform::ConsoleLine("--version      Versionsnummer zeigen");
  platform::ConsoleLine("--help         Diesen Text zeigen");
}

}  // namespace quenlix
