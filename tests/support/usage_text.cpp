#include "support/usage_text.h"

namespace quenlix::test {

std::string ExpectedUsageText() {
  const char* lines[] = {
      "",
      "***** QUENLIX 2.73 FidoNet <-> ZConnect Gateway *****",
      "",
      "PKT nach ZER wandeln:",
      "QUENLIX -fz -hBrettPfad [-d] InFile OutFile",
      "",
      "ZER nach PKT wandeln:",
      "QUENLIX -zf -hBrettPfad [-r] [-p:PW] [-2d:Fake] InFile OutFile FromAdr ToAdr",
      "",
      "-h/BrettPfad/  Pfad, unter der die Bretter einsortiert sind",
      "-r             Mails an \"File Request@Node\" bearbeiten",
      "-p:PW          Optionales Paketpasswort",
      "-2d:Fake       Pointnetz",
      "-pc:XX         Produktcode des Paketes (hexadezimal)",
      "FromAdr        4D-Absenderadresse des Paketes",
      "ToAdr          4D-Empf\x84ngeradresse des Paketes",
      "-d             Leere FileAttachs l\x94schen",
      "-t             Testmodus, QUENLIX.TMP statt dem Logfile",
      "",
      "Falls -h nicht vorhanden ist, wird die Datei ZFIDO.CFG benutzt.",
      "Beides kann in der Datei QUENLIX.CFG deaktiviert werden.",
      "Bei der Richtung -fz darf InFile Wildcards enthalten.",
      "Der Parameter -via (ab XP 3.11) wird ignoriert",
      "",
      "Von Hand aufrufen:",
      "QUENLIX --show Datei...",
      "QUENLIX --check | --version | --help",
      "",
      "--show         Inhalt von PKT- und ZER-Dateien zeigen",
      "--check        Einrichtung pr\201fen, ohne etwas zu \x84ndern",
      "--version      Versionsnummer zeigen",
      "--help         Diesen Text zeigen",
  };
  std::string text;
  for (const char* line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace quenlix::test
