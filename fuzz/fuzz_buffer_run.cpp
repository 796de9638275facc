// Fuzz harness: the buffer run of direction -zf with the whole message
// conversion behind it (distribution lists, file requests, control and end
// lines). The first three bytes of an input choose settings; the rest is
// the ZConnect buffer. A header line without a colon legitimately stops the
// run with exit status 10: such inputs run in a forked child (InChild), all
// others in-process under StopGuard.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "run/run_log.h"
#include "zc_run/buffer_run.h"

using namespace quenlix;
using quenlix::fuzz::MakePath;

namespace {

// The system's rule for numbers in text: blanks, a sign, "$" for hex, then
// digits only, within 32 bits; value unchanged when the text is none.
void ReadNumber(std::string_view text, long long& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i >= text.size()) return;
  long long magnitude = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    int digit = c >= '0' && c <= '9' ? c - '0'
                : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                : -1;
    if (digit < 0) return;
    magnitude = magnitude * base + digit;
    if (magnitude > (negative ? 2147483648LL : 2147483647LL)) return;
  }
  value = negative ? -magnitude : magnitude;
}

// Whether the buffer run will end in its fatal stop: some header that ends
// with an empty line holds a line without colon, or more lines than a
// header may have. Follows the reading rules of the buffer format: NUL
// counts as a byte, LF is ignored in a header, lines are cut at 255 bytes,
// empty lines before a header are skipped, and a body of LEN bytes follows
// the LF of the empty line (or the CR, when a header ends with CR alone). A wrong guess costs nothing but speed or
// memory: an unforeseen stop jumps out in-process, a foreseen one that does
// not come merely runs in a child.
bool WillStop(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::vector<std::string> lines;
    std::string line;
    bool ended = false;
    while (pos < bytes.size() && !ended) {
      char b = bytes[pos++];
      if (b == '\n') continue;
      if (b != '\r') {
        if (line.size() < 255) line += b == '\0' ? '\x14' : b;
        continue;
      }
      if (!line.empty()) {
        lines.push_back(line);
        line.clear();
      } else if (!lines.empty()) {
        ended = true;
      }
    }
    if (!ended) return false;  // a header without its empty line is not converted
    if (lines.size() > 8192) return true;
    long long length = 0;
    for (const std::string& l : lines) {
      std::size_t colon = l.find(':');
      if (colon == std::string::npos) return true;
      std::string name = l.substr(0, colon);
      for (char& ch : name) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
      if (name == "LEN") ReadNumber(l.size() > colon + 2 ? std::string_view(l).substr(colon + 2) : "", length);
    }
    if (length > 0) {
      // The LF behind the header's last CR, when there is one, comes first;
      // a header ended by CR alone is followed by its body at once.
      std::size_t toRead = static_cast<std::size_t>(length);
      if (pos < bytes.size() && bytes[pos] == '\n') ++toRead;
      pos += toRead;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t a = fuzz::TakeByte(data, size);
  std::uint8_t b = fuzz::TakeByte(data, size);
  std::uint8_t c = fuzz::TakeByte(data, size);

  std::unique_ptr<Run> run = fuzz::MakeRun();
  Settings& s = run->settings;
  s.direction = Direction::ZcToFido;
  s.CONNECTLINES = (a & 0x01) != 0;
  s.TRANSFORMGATE = (a & 0x02) != 0;
  s.CARBONCOPY = (a & 0x04) != 0;
  s.NEWMSGID = (a & 0x08) != 0;
  s.FORCEINTL = (a & 0x10) != 0;
  s.OUTPATH = (a & 0x20) != 0;
  s.OUTSEENBY = (a & 0x40) != 0;
  s.AUTOCRASH = (a & 0x80) != 0;
  s.fileRequests = (b & 0x01) != 0;
  s.CREATEZER = (b & 0x02) != 0;
  s.boardPathGiven = (b & 0x04) != 0;
  s.OWNVIA = (b & 0x08) != 0;
  s.PGPKLUDGE = (b & 0x10) != 0;
  switch ((b >> 5) & 3) {
    case 0: break;  // not set
    case 1: s.TEARLINE = "~"; break;
    case 2: s.TEARLINE = ""; break;
    default: s.TEARLINE = "QUENLIX 2.73"; break;
  }
  if (b & 0x80) s.OWNPID = "QUENLIX 2.73";
  if (c & 0x01) s.pointNet = "32000";
  s.IGNORE_H = (c & 0x02) != 0;
  s.testMode = (c & 0x04) != 0;
  if (c & 0x08) s.ToAdr = "1:105/42";
  if (c & 0x10) {
    s.GATEHEADER[0] = "X-Gateway: QUENLIX";
    s.GATEHEADER[1] = "";
    s.gateHeaderCount = 2;
  }
  s.paths.push_back(MakePath("2:2426/", "/FIDO/", (c & 0x20) != 0, (c & 0x40) != 0));
  s.paths.push_back(MakePath("1:", "/INTER/", false, false));
  s.configHasPaths = true;

  const std::string in = fuzz::ScratchRoot() + "/work/FUZZ.ZER";
  const std::string out = fuzz::ScratchRoot() + "/work/OUT.PKT";
  fuzz::WriteBytes(in, std::string_view(reinterpret_cast<const char*>(data), size));
  s.InFile = in;
  s.OutFile = out;
  s.fullInFile = in;
  s.fullOutFile = out;
  s.inputDir = fuzz::ScratchRoot() + "/work/";

  auto convert = [&] {
    CreateErrorList(*run);
    ConvertBuffer(*run, in, out);
    CloseErrorList(*run);
  };
  if (WillStop(std::string_view(reinterpret_cast<const char*>(data), size))) {
    fuzz::InChild(convert);
  } else if (int status = fuzz::StopGuard(convert); status >= 0) {
    // The guess missed a stop: harmless, but say so, since it either shows
    // a gap in WillStop or a stop the buffer format does not call for.
    static int reported = 0;
    if (reported++ < 5) std::fprintf(stderr, "unforeseen stop with status %d\n", status);
  }
  return 0;
}
