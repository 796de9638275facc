// Writes the generated seeds of the fuzz corpus: small packets and ZConnect
// buffers from the mail generator, each with its settings bytes in front
// (two for the packet run, three for the buffer run).
//
//   fuzz_make_seeds fuzz/corpus
//
// The hand-made seeds (odd headers, faulty buffers, configuration files)
// lie beside them in the repository.
#include <cstdio>
#include <string>

#include "support/mail_generator.h"

using namespace quenlix::test;

namespace {

void Write(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::perror(path.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_make_seeds CORPUS_DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  // Packets: a few messages each; one seed holds a text longer than a block.
  for (int seed = 1; seed <= 4; ++seed) {
    FidoGeneratorOptions options;
    options.longTextEvery = seed == 4 ? 2 : 0;
    options.emptyAttachEvery = seed == 3 ? 2 : 0;
    options.echomailPercent = seed == 2 ? 0 : 60;
    FidoMailGenerator generator(static_cast<std::uint64_t>(seed), options);
    std::string packet;
    packet += static_cast<char>(seed == 1 ? 0x00 : 0x25 * seed);  // settings bytes
    packet += static_cast<char>(seed == 1 ? 0x00 : 0x31 * seed);
    packet += PacketHeaderBytes(FidoMailGenerator::Uplink(), FidoMailGenerator::Point());
    GeneratedMessage message;
    for (int i = 0; i < (seed == 4 ? 2 : 3); ++i) {
      generator.next(message);
      if (seed != 4 && message.lines.size() > 24) message.lines.resize(24);
      AppendPackedMessage(packet, message);
    }
    AppendPacketEnd(packet);
    Write(dir + "/packet_run/generated-" + std::to_string(seed) + ".bin", packet);
  }
  // Buffers: two messages with several receivers; one long body.
  for (int seed = 1; seed <= 3; ++seed) {
    ZConnectGeneratorOptions options;
    options.longTextEvery = seed == 3 ? 1 : 0;
    ZConnectMailGenerator generator(static_cast<std::uint64_t>(seed), options);
    std::string buffer;
    buffer += static_cast<char>(seed == 1 ? 0x61 : 0x1F * seed);
    buffer += static_cast<char>(seed == 1 ? 0x08 : 0x47 * seed);
    buffer += static_cast<char>(seed == 1 ? 0x00 : 0x13 * seed);
    for (int i = 0; i < (seed == 3 ? 1 : 2); ++i) generator.next(buffer);
    Write(dir + "/buffer_run/generated-" + std::to_string(seed) + ".bin", buffer);
  }
  return 0;
}
