// Deterministic mail generators for the benchmark, the round-trip property
// test and the fuzz seed corpus: FidoNet packets made of echomail and
// netmail as a point's uplink sends them, and ZConnect buffers as the point
// program hands them over. The same seed always gives the same bytes, on
// every machine (the generator uses its own random numbers, never the C
// library's).
//
// The texts look like real traffic: German text in code page 437 with
// umlauts, quotes, AREA line and kludges at the top of echomail, tearline,
// origin, SEEN-BY and PATH at its end, INTL, FMPT, TOPT, MSGID and Via lines
// in netmail, and now and then a message far longer than one input block.
// They never hold the bytes that the converters rewrite on purpose (NUL,
// LF, the soft return 0x8D, control bytes, a blank at a line end, subject
// markers), so what a round trip changes is exactly what the rules change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quenlix::test {

// splitmix64: small, fast, and the same everywhere.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // Uniform in 0 .. n-1 (n > 0).
  std::uint32_t below(std::uint32_t n);
  // In lo .. hi, both included.
  std::uint32_t between(std::uint32_t lo, std::uint32_t hi) { return lo + below(hi - lo + 1); }
  // True in percent out of 100 cases.
  bool chance(std::uint32_t percent) { return below(100) < percent; }

 private:
  std::uint64_t state_;
};

struct FidoAddress4D {
  std::uint16_t zone = 0, net = 0, node = 0, point = 0;
};

// One packed message as it will stand in the packet.
struct GeneratedMessage {
  bool echomail = false;
  std::uint16_t origNet = 0, origNode = 0, destNet = 0, destNode = 0;
  std::uint16_t attribute = 0;
  std::string dateTime;  // 19 characters, standard form
  std::string toName, fromName, subject;
  // Text lines without their CR; the text is every line followed by CR.
  std::vector<std::string> lines;
  // Echomail: index of the first SEEN-BY line behind the origin line and
  // the number of SEEN-BY lines (count 0 for netmail).
  std::size_t firstSeenBy = 0, seenByCount = 0;
  // A netmail file attach whose text holds kludge lines only: the -d
  // option drops it.
  bool emptyFileAttach = false;

  std::size_t textBytes() const;
};

struct FidoGeneratorOptions {
  // Share of echomail among the messages, in percent.
  std::uint32_t echomailPercent = 75;
  // One message in this many gets a text far longer than 64,512 bytes
  // (0: never).
  std::uint32_t longTextEvery = 400;
  // One netmail in this many is a file attach without text lines (0: never).
  std::uint32_t emptyAttachEvery = 0;
  // Texts as short as much of today's mail (a few hundred bytes), not the
  // default's few kilobytes.
  bool shortTexts = false;
};

class FidoMailGenerator {
 public:
  FidoMailGenerator(std::uint64_t seed, FidoGeneratorOptions options = {});
  void next(GeneratedMessage& message);

  // The uplink that sends the packets and the point that receives them.
  static FidoAddress4D Uplink() { return {2, 2426, 1000, 0}; }
  static FidoAddress4D Point() { return {2, 2426, 1000, 5}; }

 private:
  void echomail(GeneratedMessage& m);
  void netmail(GeneratedMessage& m);

  Rng rng_;
  FidoGeneratorOptions options_;
  std::uint32_t serial_ = 0x1a2b0000;
  std::uint32_t count_ = 0;
};

// The 58-byte type 2+ header of a packet from orig to dest.
std::string PacketHeaderBytes(const FidoAddress4D& orig, const FidoAddress4D& dest);
// Appends one packed message (type word, fixed part, four texts).
void AppendPackedMessage(std::string& packet, const GeneratedMessage& message);
// Appends the end marker, the two zero bytes.
void AppendPacketEnd(std::string& packet);

struct ZConnectGeneratorOptions {
  std::uint32_t minReceivers = 2;
  std::uint32_t maxReceivers = 3;
  // One message in this many gets a body longer than 64,512 bytes.
  std::uint32_t longTextEvery = 400;
  // Bodies as short as much of today's mail (FidoGeneratorOptions).
  bool shortTexts = false;
};

// ZConnect messages as the point program writes them for -zf: several EMP
// receivers per message (personal mail with a 4D address and boards under
// /FIDO/), ABS, BET, EDA, MID, MAILER, sometimes BEZ and X-XP-FTO, LEN and
// a body of CR LF lines.
class ZConnectMailGenerator {
 public:
  ZConnectMailGenerator(std::uint64_t seed, ZConnectGeneratorOptions options = {});
  // Appends one whole message to buffer; returns its number of receivers.
  std::uint32_t next(std::string& buffer);

 private:
  Rng rng_;
  ZConnectGeneratorOptions options_;
  std::uint32_t serial_ = 0x3c4d0000;
  std::uint32_t count_ = 0;
};

// Body text lines of the kind both generators write, about targetBytes in
// all: paragraphs, quotes, empty lines; no line ends in a blank.
void GenerateBodyLines(Rng& rng, std::vector<std::string>& lines, std::size_t targetBytes);
// A first and a last name, some with umlauts.
std::string GeneratePersonName(Rng& rng);

}  // namespace quenlix::test
