/*
 * Builds the usage text the tests expect and gives it the form an ASCII console shows.
 * ExpectedUsageText joins fixed lines, with kVersion set into the banner, and InCLocale spells out
 * its code page 437 letters; the command line tests pass the first through the second and compare
 * the result with what the program wrote.
 */
#include "support/usage_text.h"

#include "support/text_lines.h"

namespace quenlix::test {

std::string ExpectedUsageText() {
  // The octal \201 is 0x81. Written as \x81 the escape would swallow the f behind it, which is a
  // hex digit too.
  const std::string lines[] = {
      "",
      "***** QUENLIX " + kVersion + " FidoNet <-> ZConnect Gateway *****",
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
      "Ohne Richtung, InFile oder OutFile (bei -zf auch FromAdr und ToAdr mit",
      "Netz/Node) \x84ndert QUENLIX nichts und endet mit Errorlevel 10.",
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
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

std::string InCLocale(std::string_view cp437) {
  std::string text;
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    const char c = cp437[i];
    // Only a CR directly in front of LF is dropped; a lone one, or one that ends the text, stays.
    if (c == '\r' && i + 1 < cp437.size() && cp437[i + 1] == '\n') continue;
    // Where char is signed, 0x84 would be -124 and match no case without the cast.
    switch (static_cast<unsigned char>(c)) {
      case 0x81: text += "ue"; break;
      case 0x84: text += "ae"; break;
      case 0x8D: text += "i"; break;
      case 0x8E: text += "Ae"; break;
      case 0x94: text += "oe"; break;
      case 0x99: text += "Oe"; break;
      case 0x9A: text += "Ue"; break;
      case 0xAF: text += ">"; break;
      case 0xE1: text += "ss"; break;
      // A byte from 0x80 up without a case leaves a visible marker, so a comparison shows the gap.
      default: text += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : std::string("<not in the table>");
    }
  }
  return text;
}

}  // namespace quenlix::test
