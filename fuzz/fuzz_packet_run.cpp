// Fuzz harness: the packet run of direction -fz with the whole message
// conversion behind it. The first two bytes of an input choose settings;
// the rest is the packet file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fido_to_zc/packet_run.h"
#include "fuzz_support.h"
#include "platform/files.h"

using namespace quenlix;
using quenlix::fuzz::MakePath;

namespace {

// Bits 0 sets neither flag and 2 sets both; 1 and 3 give the same state, with only the first flag
// set.
ThreeState StateOf(unsigned bits) { return ThreeState{bits != 0, bits == 2}; }

constexpr std::uint8_t kMarkErrorChoices[8] = {0x00, 0x01, 0x02, 0x04, 0x08, 0x0F, 0x8F, 0x80};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // TakeByte advances data and size, so both calls must precede the writing of the packet; a
  // missing byte counts as 0.
  std::uint8_t a = fuzz::TakeByte(data, size);
  std::uint8_t b = fuzz::TakeByte(data, size);

  std::unique_ptr<Run> run = fuzz::MakeRun();
  Settings& s = run->settings;
  s.direction = Direction::FidoToZc;
  s.kludge = StateOf(a & 3);
  s.via = StateOf((a >> 2) & 3);
  s.seenBy = StateOf((a >> 4) & 3);
  s.deleteEmpty = (a & 0x40) != 0;
  s.transformGate = (a & 0x80) != 0;
  s.transformKludge = (b & 0x01) != 0;
  s.latin = (b & 0x02) != 0;
  s.gateXlat = (b & 0x04) != 0;
  s.testMode = (b & 0x08) != 0;
  s.boardPathGiven = (b & 0x10) != 0;
  // The shift leaves 0 to 7, one index per choice: b = 0xA0 gives index 5, hence 0x0F.
  s.markError = kMarkErrorChoices[b >> 5];
  s.paths.push_back(MakePath("2:2426/", "/FIDO/", false, false));
  s.paths.push_back(MakePath("2:", "/FIDO2/", true, true));

  XlatTable& latin = run->xlat.tables[0];
  latin.name = "LATIN-1";
  // Entry 0 becomes 0xFF and entry 127 becomes 0x80, so no two entries agree.
  for (int i = 0; i < 128; ++i) latin.map[i] = static_cast<std::uint8_t>(0xFF - i);
  run->xlat.count = 1;

  const std::string path = fuzz::ScratchRoot() + "/work/FUZZ.PKT";
  fuzz::WriteBytes(path, std::string_view(reinterpret_cast<const char*>(data), size));
  s.inFile = path;
  s.fullInFile = path;
  s.inputDir = fuzz::ScratchRoot() + "/work/";

  // Opened before StopGuard lists the open descriptors, so it counts as the caller's, not as a
  // leak.
  platform::OutputFile output(run->outputBufferSize);
  if (output.create("/dev/null") != 0) return 0;
  auto areas = std::make_unique<PacketRunAreas>();
  fuzz::StopGuard([&] { ConvertPacket(*run, *areas, output, path); });
  // Also reached after a fatal stop, which StopGuard turns into a return value.
  output.close();
  return 0;
}
