// Fuzz harness: the packet run of direction -fz with the whole message
// conversion behind it. The first two bytes of an input choose settings;
// the rest is the packet file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "packet/packet_run.h"
#include "platform/files.h"

using namespace quenlix;
using quenlix::fuzz::MakePath;


namespace {

ThreeState StateOf(unsigned bits) { return ThreeState{bits != 0, bits == 2}; }

constexpr std::uint8_t kMarkErrorChoices[8] = {0x00, 0x01, 0x02, 0x04, 0x08, 0x0F, 0x8F, 0x80};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t a = fuzz::TakeByte(data, size);
  std::uint8_t b = fuzz::TakeByte(data, size);

  std::unique_ptr<Run> run = fuzz::MakeRun();
  Settings& s = run->settings;
  s.direction = Direction::FidoToZc;
  s.KLUDGE = StateOf(a & 3);
  s.VIA = StateOf((a >> 2) & 3);
  s.SEEN_BY = StateOf((a >> 4) & 3);
  s.DELETE_EMPTY = (a & 0x40) != 0;
  s.TRANSFORMGATE = (a & 0x80) != 0;
  s.TRANSFORMKLUDGE = (b & 0x01) != 0;
  s.LATIN = (b & 0x02) != 0;
  s.GATEXLAT = (b & 0x04) != 0;
  s.testMode = (b & 0x08) != 0;
  s.boardPathGiven = (b & 0x10) != 0;
  s.MARKERROR = kMarkErrorChoices[b >> 5];
  s.paths.push_back(MakePath("2:2426/", "/FIDO/", false, false));
  s.paths.push_back(MakePath("2:", "/FIDO2/", true, true));

  XlatTable& latin = run->xlat.tables[0];
  latin.name = "LATIN-1";
  for (int i = 0; i < 128; ++i) latin.map[i] = static_cast<std::uint8_t>(0xFF - i);
  run->xlat.count = 1;

  const std::string path = fuzz::ScratchRoot() + "/work/FUZZ.PKT";
  fuzz::WriteBytes(path, std::string_view(reinterpret_cast<const char*>(data), size));
  s.InFile = path;
  s.fullInFile = path;
  s.inputDir = fuzz::ScratchRoot() + "/work/";

  platform::OutputFile output(run->outputBufferSize);
  if (output.create("/dev/null") != 0) return 0;
  fuzz::StopGuard([&] { ConvertPacket(*run, output, path); });
  output.close();
  return 0;
}
