// Fuzz harness: the buffer run of direction -zf with the whole message
// conversion behind it (distribution lists, file requests, control and end
// lines). The first three bytes of an input choose settings; the rest is
// the ZConnect buffer. A header line without a colon legitimately stops the
// run with exit status 10; StopGuard catches that stop as the driver would.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/version.h"
#include "fuzz_support.h"
#include "zc_to_fido/buffer_run.h"
#include "zc_to_fido/error_list.h"

using namespace quenlix;
using quenlix::fuzz::MakePath;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t a = fuzz::TakeByte(data, size);
  std::uint8_t b = fuzz::TakeByte(data, size);
  std::uint8_t c = fuzz::TakeByte(data, size);

  std::unique_ptr<Run> run = fuzz::MakeRun();
  Settings& s = run->settings;
  s.direction = Direction::ZcToFido;
  s.connectLines = (a & 0x01) != 0;
  s.transformGate = (a & 0x02) != 0;
  s.carbonCopy = (a & 0x04) != 0;
  s.newMsgId = (a & 0x08) != 0;
  s.forceIntl = (a & 0x10) != 0;
  s.outPath = (a & 0x20) != 0;
  s.outSeenBy = (a & 0x40) != 0;
  s.autoCrash = (a & 0x80) != 0;
  s.fileRequests = (b & 0x01) != 0;
  s.createZer = (b & 0x02) != 0;
  s.boardPathGiven = (b & 0x04) != 0;
  s.ownVia = (b & 0x08) != 0;
  s.pgpKludge = (b & 0x10) != 0;
  switch ((b >> 5) & 3) {
    case 0: break;  // not set
    case 1: s.tearline = TearlineSetting::NoTearline(); break;
    case 2: s.tearline = TearlineSetting::Own(""); break;
    default: s.tearline = TearlineSetting::Own("QUENLIX " + std::string(kProgramVersion)); break;
  }
  if (b & 0x80) s.ownPid = Text<32>("QUENLIX " + std::string(kProgramVersion));
  if (c & 0x01) s.pointNet = "32000";
  s.ignoreH = (c & 0x02) != 0;
  s.testMode = (c & 0x04) != 0;
  if (c & 0x08) s.toAdr = "1:105/42";
  if (c & 0x10) {
    s.gateHeader[0] = "X-Gateway: QUENLIX";
    s.gateHeader[1] = "";
    s.gateHeaderCount = 2;
  }
  s.paths.push_back(MakePath("2:2426/", "/FIDO/", (c & 0x20) != 0, (c & 0x40) != 0));
  s.paths.push_back(MakePath("1:", "/INTER/", false, false));
  s.configHasPaths = true;

  const std::string in = fuzz::ScratchRoot() + "/work/FUZZ.ZER";
  const std::string out = fuzz::ScratchRoot() + "/work/OUT.PKT";
  fuzz::WriteBytes(in, std::string_view(reinterpret_cast<const char*>(data), size));
  s.inFile = in;
  s.outFile = out;
  s.fullInFile = in;
  s.fullOutFile = out;
  s.inputDir = fuzz::ScratchRoot() + "/work/";

  auto areas = std::make_unique<BufferRunAreas>();
  CreateErrorList(*run);
  fuzz::StopGuard([&] { ConvertBuffer(*run, *areas, in, out); });
  // The driver closes the error list on either way out.
  CloseErrorList(*run);
  return 0;
}
