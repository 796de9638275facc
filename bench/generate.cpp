// Writes the benchmark input: a set of FidoNet packets and one ZConnect
// buffer, each of about the requested size, deterministically from a seed.
//
//   quenlix_bench_generate --seed 1 --packets DIR --packet-mb 100
//                          --zconnect FILE --zconnect-mb 100
//
// Packets are named 00000001.PKT, 00000002.PKT, ... and hold about
// --packet-file-mb each (default 4), as an uplink's tosser would cut them.
// With --packet-messages M every packet holds M messages instead, and with
// --packet-count N there are N packets whatever their size (for many small
// packets: --packet-count 5000 --packet-messages 1). --short-texts makes
// the texts as short as much of today's mail (a few hundred bytes instead
// of a few kilobytes, and one in 2,000 longer than 64 KB instead of one in
// 400).
// Prints one line per output with its byte count and message count.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/mail_generator.h"

namespace {

using quenlix::test::AppendPackedMessage;
using quenlix::test::AppendPacketEnd;
using quenlix::test::FidoMailGenerator;
using quenlix::test::GeneratedMessage;
using quenlix::test::PacketHeaderBytes;
using quenlix::test::ZConnectMailGenerator;

// The mode decides between replacing ("wb") and extending ("ab") the file. fclose stands first in
// the return so the handle is released even after a short write, and its result counts because
// buffered bytes may fail only when they are flushed.
bool WriteWhole(const std::string& path, const std::string& bytes, const char* mode) {
  std::FILE* f = std::fopen(path.c_str(), mode);
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// Of today's short mail, one message in this many is longer than 64 KB.
constexpr std::uint32_t kShortTextsLongTextEvery = 2000;

int Usage() {
  std::fprintf(
      stderr,
      "usage: quenlix_bench_generate [--seed N] [--short-texts] [--packets DIR (--packet-mb M | --packet-count N)\n"
      "                              [--packet-file-mb F | --packet-messages K]]\n"
      "                              [--zconnect FILE --zconnect-mb M]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t seed = 1;
  std::string packetDir, zconnectPath;
  double packetMb = 0, zconnectMb = 0, packetFileMb = 4;
  long packetCount = 0, packetMessages = 0;  // 0: by size
  bool shortTexts = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--short-texts") {
      shortTexts = true;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    if (arg == "--seed") seed = std::strtoull(value, nullptr, 10);
    else if (arg == "--packets") packetDir = value;
    else if (arg == "--packet-mb") packetMb = std::atof(value);
    else if (arg == "--packet-file-mb") packetFileMb = std::atof(value);
    else if (arg == "--packet-count") packetCount = std::atol(value);
    else if (arg == "--packet-messages") packetMessages = std::atol(value);
    else if (arg == "--zconnect") zconnectPath = value;
    else if (arg == "--zconnect-mb") zconnectMb = std::atof(value);
    else return Usage();
  }
  if (packetDir.empty() && zconnectPath.empty()) return Usage();

  if (!packetDir.empty()) {
    const std::uint64_t total = static_cast<std::uint64_t>(packetMb * 1e6);
    const std::uint64_t perFile = static_cast<std::uint64_t>(packetFileMb * 1e6);
    quenlix::test::FidoGeneratorOptions options;
    options.shortTexts = shortTexts;
    if (shortTexts) options.longTextEvery = kShortTextsLongTextEvery;
    FidoMailGenerator generator(seed, options);
    GeneratedMessage message;
    std::uint64_t written = 0, messages = 0;
    int files = 0;
    while (packetCount > 0 ? files < packetCount : written < total) {
      std::string packet = PacketHeaderBytes(FidoMailGenerator::Uplink(), FidoMailGenerator::Point());
      for (long inPacket = 0;
           packetMessages > 0 ? inPacket < packetMessages : packet.size() < perFile && written + packet.size() < total;
           ++inPacket) {
        generator.next(message);
        AppendPackedMessage(packet, message);
        ++messages;
      }
      AppendPacketEnd(packet);
      char name[32];
      std::snprintf(name, sizeof name, "/%08d.PKT", ++files);
      if (!WriteWhole(packetDir + name, packet, "wb")) {
        std::perror((packetDir + name).c_str());
        return 1;
      }
      written += packet.size();
    }
    std::printf("packets: %d files, %llu bytes, %llu messages\n", files, static_cast<unsigned long long>(written),
                static_cast<unsigned long long>(messages));
  }

  if (!zconnectPath.empty()) {
    const std::uint64_t total = static_cast<std::uint64_t>(zconnectMb * 1e6);
    quenlix::test::ZConnectGeneratorOptions options;
    options.shortTexts = shortTexts;
    if (shortTexts) options.longTextEvery = kShortTextsLongTextEvery;
    ZConnectMailGenerator generator(seed, options);
    std::string chunk;
    std::uint64_t written = 0, messages = 0, receivers = 0;
    if (!WriteWhole(zconnectPath, "", "wb")) {
      std::perror(zconnectPath.c_str());
      return 1;
    }
    while (written + chunk.size() < total) {
      receivers += generator.next(chunk);
      ++messages;
      if (chunk.size() >= (1u << 22)) {
        if (!WriteWhole(zconnectPath, chunk, "ab")) return 1;
        written += chunk.size();
        chunk.clear();
      }
    }
    if (!WriteWhole(zconnectPath, chunk, "ab")) return 1;
    written += chunk.size();
    std::printf("zconnect: %llu bytes, %llu messages, %llu receivers\n", static_cast<unsigned long long>(written),
                static_cast<unsigned long long>(messages), static_cast<unsigned long long>(receivers));
  }
  return 0;
}
