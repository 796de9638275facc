// Round trip over generated traffic: packets -> -fz -> ZConnect buffer ->
// -zf -> packet. For every seed:
// - -fz writes one ZConnect message per packed message, except the empty
//   file attaches that -d asks to drop;
// - each body is the message's lines with CR LF, less the SEEN-BY lines
//   behind the origin line (the default SEEN-BY=NEIN); a text longer than
//   the message buffer goes over raw, as its bytes and one LF;
// - -zf writes one packed message per ZConnect message (one receiver each),
//   with the same date, names and subject, and its text holds those lines
//   again, in order and without a gap, between the control lines it puts in
//   front and the end lines it adds.
// The generated mail is clean (origin and MSGID agree, fields within their
// lengths, no byte the converters rewrite), so these are all the changes the
// rules make with the default settings.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/e2e_harness.h"
#include "support/mail_generator.h"
#include "support/zconnect_buffer.h"

namespace quenlix::test {
namespace {

struct Packed {
  std::string dateTime, toName, fromName, subject, text;
};

std::vector<Packed> ParsePacket(const std::string& bytes) {
  std::vector<Packed> out;
  std::size_t pos = 58;
  auto cstring = [&bytes, &pos](std::string& to) {
    std::size_t end = bytes.find('\0', pos);
    if (end == std::string::npos) return false;
    to = bytes.substr(pos, end - pos);
    pos = end + 1;
    return true;
  };
  while (pos + 2 <= bytes.size()) {
    unsigned type = static_cast<unsigned char>(bytes[pos]) | (static_cast<unsigned char>(bytes[pos + 1]) << 8);
    if (type == 0) return out;
    if (type != 2 || pos + 34 > bytes.size()) break;
    Packed p;
    p.dateTime = std::string(bytes.c_str() + pos + 14);
    pos += 34;
    if (!cstring(p.toName) || !cstring(p.fromName) || !cstring(p.subject) || !cstring(p.text)) break;
    out.push_back(std::move(p));
  }
  ADD_FAILURE() << "packet damaged or without end marker at " << pos;
  return out;
}

std::vector<std::string> SplitAtCr(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\r', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool ContainsRun(const std::vector<std::string>& lines, const std::vector<std::string>& run) {
  if (run.empty()) return true;
  for (std::size_t i = 0; i + run.size() <= lines.size(); ++i) {
    if (std::equal(run.begin(), run.end(), lines.begin() + static_cast<std::ptrdiff_t>(i))) return true;
  }
  return false;
}

// Far longer than the message buffer's 64,512 bytes; generated normal
// texts stay far below.
bool Overflows(const GeneratedMessage& m) { return m.textBytes() > 60000; }

// The lines -fz keeps in the body with the default settings, for a long
// text as for a short one.
std::vector<std::string> KeptLines(const GeneratedMessage& m) {
  if (!m.echomail) return m.lines;
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < m.lines.size(); ++i) {
    if (i >= m.firstSeenBy && i < m.firstSeenBy + m.seenByCount) continue;
    kept.push_back(m.lines[i]);
  }
  return kept;
}

// A line of a -fz body as -zf sends it on: the kludges and SEEN-BY lines
// of the mail that came in are text in a mail that goes out.
std::string AsSentOn(const std::string& line) {
  if (!line.empty() && line[0] == '\x01') return "@" + line.substr(1);
  if (line.starts_with("SEEN-BY:")) return "SEEN+BY:" + line.substr(8);
  return line;
}

std::vector<std::string> LinesSentOn(const GeneratedMessage& m) {
  std::vector<std::string> lines = KeptLines(m);
  for (std::string& line : lines) line = AsSentOn(line);
  return lines;
}

class RoundTripTest : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(RoundTripTest, CountsAndTextLinesSurviveBothDirections) {
  E2eEnv env;
  env.writeMainConfig({"LOG=NORMAL"});
  env.writeHostConfig({"TIMEZONE=W+1"});
  env.makeDir("xp/AUTOEXEC");
  env.makeDir("work/in");

  FidoGeneratorOptions options;
  options.echomailPercent = 60;
  options.longTextEvery = 9;
  options.emptyAttachEvery = 7;
  FidoMailGenerator generator(GetParam(), options);
  std::vector<GeneratedMessage> sent;
  std::size_t packed = 0, dropped = 0, long_ = 0;
  for (int file = 1; file <= 2; ++file) {
    std::string packet = PacketHeaderBytes(FidoMailGenerator::Uplink(), FidoMailGenerator::Point());
    for (int i = 0; i < 25; ++i) {
      GeneratedMessage m;
      generator.next(m);
      AppendPackedMessage(packet, m);
      ++packed;
      if (m.emptyFileAttach) {
        ++dropped;
        continue;
      }
      long_ += Overflows(m) ? 1 : 0;
      sent.push_back(std::move(m));
    }
    AppendPacketEnd(packet);
    env.writeFile("work/in/0000000" + std::to_string(file) + ".PKT", packet);
  }
  ASSERT_GT(dropped, 0u);
  ASSERT_GT(long_, 0u);

  RunResult fz = env.run({"-fz", "-d", "-h/FIDO/", env.path("work/in/*.PKT"), env.path("work/FZ.ZER")});
  ASSERT_EQ(fz.status, 0) << fz.out;
  std::vector<ZConnectMessage> zc = ReadZConnectBuffer(env.readFile("work/FZ.ZER"));
  ASSERT_EQ(zc.size(), packed - dropped);

  for (std::size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE("message " + std::to_string(i + 1) + ", subject " + sent[i].subject);
    std::string expected;
    for (const std::string& line : KeptLines(sent[i])) expected += line + "\r\n";
    EXPECT_EQ(zc[i].body, expected);
    EXPECT_EQ(HeaderValue(zc[i], "BET"), sent[i].subject);
  }

  RunResult zf =
      env.run({"-zf", "-h/FIDO/", env.path("work/FZ.ZER"), env.path("work/BACK.PKT"), "2:2426/1000.5", "2:2426/1000"});
  ASSERT_EQ(zf.status, 0) << zf.out;
  std::vector<Packed> back = ParsePacket(env.readFile("work/BACK.PKT"));
  ASSERT_EQ(back.size(), zc.size());

  for (std::size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE("message " + std::to_string(i + 1) + ", subject " + sent[i].subject);
    EXPECT_EQ(back[i].dateTime, sent[i].dateTime);
    EXPECT_EQ(back[i].toName, sent[i].toName);
    EXPECT_EQ(back[i].fromName, sent[i].fromName);
    EXPECT_EQ(back[i].subject, sent[i].subject);  // the generated ones fit the field
    EXPECT_TRUE(ContainsRun(SplitAtCr(back[i].text), LinesSentOn(sent[i])))
        << "text lines lost or changed; text begins: " << back[i].text.substr(0, 300);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RoundTripTest, ::testing::Values(11u, 12u, 13u));

}  // namespace
}  // namespace quenlix::test
