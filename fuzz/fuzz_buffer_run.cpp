// Fuzz harness: the buffer run of direction -zf with the whole message
// conversion behind it (distribution lists, file requests, control and end
// lines). The first three bytes of an input choose settings; the rest is
// the ZConnect buffer. A header line without a colon legitimately stops the
// run with exit status 10; StopGuard turns that stop into a return.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "run/run_log.h"
#include "zc_run/buffer_run.h"

using namespace quenlix;

namespace {

PathDefinition MakePath(std::string_view pattern, std::string_view boardPath, bool forcePath, bool forceSeenBy) {
  PathDefinition definition;
  definition.pattern = pattern;
  definition.boardPath = boardPath;
  definition.forcePath = forcePath;
  definition.forceSeenBy = forceSeenBy;
  return definition;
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

  fuzz::StopGuard([&] {
    CreateErrorList(*run);
    ConvertBuffer(*run, in, out);
    CloseErrorList(*run);
  });
  return 0;
}
