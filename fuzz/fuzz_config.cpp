// Fuzz harness: the configuration readers and the command line. The first
// byte of an input chooses the reader, the rest is its file:
//   0 QUENLIX.CFG   1 XPOINT.CFG   2 ZFIDO.CFG   3 BOXEN.DB1   4 QUENLIX.XLT
//   5 the PCFILE product-code list   6 the command line (NUL-separated)
// The readers stop the program only when a file exists but cannot be
// opened, and the command line on -zf without ToAdr; StopGuard turns such
// a stop into a return.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "config/box_database.h"
#include "config/host_config.h"
#include "config/main_config.h"
#include "config/xlat_reader.h"
#include "fuzz_support.h"

using namespace quenlix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t which = static_cast<std::uint8_t>(fuzz::TakeByte(data, size) % 7);
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string& root = fuzz::ScratchRoot();
  const std::string prog = root + "/prog/";
  const std::string xp = root + "/xp/";

  std::unique_ptr<Run> run = fuzz::MakeRun();
  switch (which) {
    case 0:
      fuzz::WriteBytes(prog + "QUENLIX.CFG", bytes);
      fuzz::StopGuard([&] { ReadMainConfig(*run); });
      break;
    case 1:
      fuzz::WriteBytes(xp + "XPOINT.CFG", bytes);
      fuzz::StopGuard([&] { ReadHostConfig(*run); });
      break;
    case 2:
      fuzz::WriteBytes(xp + "ZFIDO.CFG", bytes);
      fuzz::StopGuard([&] { ReadZfidoConfig(*run); });
      std::remove((xp + "ZFIDO.CFG").c_str());
      break;
    case 3:
      fuzz::WriteBytes(xp + "BOXEN.DB1", bytes);
      fuzz::StopGuard([&] { ReadBoxDatabase(*run); });
      break;
    case 4:
      fuzz::WriteBytes(xp + "QUENLIX.XLT", bytes);
      fuzz::StopGuard([&] { ReadXlatTables(*run); });
      break;
    case 5:
      fuzz::WriteBytes(prog + "QUENLIX.CFG", "XPDIR=" + xp + "\r\nPCFILE=" + root + "/work/PC.LST\r\n");
      fuzz::WriteBytes(root + "/work/PC.LST", bytes);
      fuzz::StopGuard([&] { ReadMainConfig(*run); });
      break;
    default: {
      std::vector<std::string> args{"quenlix"};
      std::size_t start = 0;
      while (start <= bytes.size() && args.size() < 16) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string_view::npos) end = bytes.size();
        args.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
      }
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      fuzz::StopGuard([&] { ParseCommandLine(*run, static_cast<int>(args.size()), argv.data()); });
      break;
    }
  }
  return 0;
}
