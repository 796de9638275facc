// quenlix --show: the listing of a packet and of a ZConnect buffer, worked
// out by hand from their bytes, and of damaged files, which show what could
// be read and the byte offset where they broke. The runs have no QUENLIX.CFG
// and LC_ALL=C, so the listing holds the code page 437 bytes of the files;
// one run shows them under a UTF-8 locale.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/e2e_harness.h"
#include "support/example_packet.h"
#include "support/packet_builder.h"
#include "support/usage_text.h"

namespace quenlix::test {
namespace {

// Lines of the listing as the console writes them under LC_ALL=C: LF line
// ends, code page 437 letters in their plain forms.
std::string Listing(std::initializer_list<std::string_view> lines) { return InCLocale(Crlf(lines)); }

RunResult Show(const E2eEnv& env, const std::vector<std::string>& files, const std::string& locale = "C") {
  std::vector<std::string> args = {"--show"};
  args.insert(args.end(), files.begin(), files.end());
  RunOptions options;
  options.env = {{"LC_ALL", locale}};
  return env.run(args, options);
}

// The example packet (526 bytes): a 2+ header from 2:2480/5 to 2:2480/5.1,
// product 0x0c, revision 2.11, password GEHEIM; an echomail at offset 58
// (dateTime 20 + names 4 + 11 + subject 11 + text 177 + its zero byte) and a
// netmail at 296 with the attributes 0x0101, whose text of 164 bytes ends
// at 522; its zero byte stands at 523 and the end marker at 524.
const std::string kExampleHeader = Listing({
    "  From 2:2480/5 to 2:2480/5.1",
    "  Date: 01.03.1997  Time: 13:05:09",
    "  Type 2+  000c Version 2.11",
    "  Password: set",
});

const std::string kEchomail = Listing({
    "Message 1 at offset 58",
    "  From node:  2480/5",
    "  To node:    2480/5",
    "  Attributes: 0000",
    "  Date:       01 Mar 97  12:00:00",
    "  To:         All",
    "  From:       Hans Meier",
    "  Subject:    Willkommen",
    "  Area:       GERMAN.TALK",
    "  Kludge:     MSGID: 2:2480/100 3a2b1c0d",
    "  Kludge:     PID: ExampleMail 1.0",
    "  Kludge:     PATH: 2480/100",
    "  Text:       177 bytes",
});

// The netmail up to its subject.
const std::string kNetmailHead = Listing({
    "Message 2 at offset 296",
    "  From node:  2480/100",
    "  To node:    2480/5",
    "  Attributes: 0101 PVT LOC",
    "  Date:       01 Mar 97  12:30:15",
    "  To:         Peter Punkt",
    "  From:       Hans Meier",
    "  Subject:    Frage",
    "  Area:       (netmail)",
});

TEST(ShowFile, ListsTheExamplePacket) {
  E2eEnv env;
  const std::string packet = ReadExamplePacket();
  ASSERT_EQ(packet.size(), 526u);
  env.writeFile("work/EXAMPLE.PKT", packet);

  RunResult result = Show(env, {"EXAMPLE.PKT"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "EXAMPLE.PKT: FidoNet packet, 526 bytes\n" + kExampleHeader + kEchomail + kNetmailHead +
                            Listing({
                                "  Kludge:     INTL 2:2480/5 2:2480/100",
                                "  Kludge:     TOPT 1",
                                "  Kludge:     MSGID: 2:2480/100 3a2b1c0e",
                                "  Kludge:     REPLY: 2:2480/5.1 11223344",
                                "  Kludge:     Via 2:2480/100 @19970301.123100 ExampleMail 1.0",
                                "  Text:       164 bytes",
                                "End of packet at offset 524",
                            }));
  // Nothing is changed, no configuration is needed, no log is kept.
  EXPECT_EQ(env.readFile("work/EXAMPLE.PKT"), packet);
  EXPECT_EQ(env.list("work"), std::vector<std::string>{"EXAMPLE.PKT"});
  EXPECT_TRUE(env.list("prog").empty());
}

// The example packet cut at a byte offset: the listing goes as far as the
// bytes go and names the part the packet ends in.
TEST(ShowFile, CutPacketShowsWhatWasReadAndWhereItBroke) {
  const std::string packet = ReadExamplePacket();
  ASSERT_EQ(packet.size(), 526u);
  const std::string netmailFields = kNetmailHead.substr(0, kNetmailHead.find("  Subject:"));
  const std::string head = "CUT.PKT: FidoNet packet, ";
  struct Case {
    std::size_t size;
    std::string listing;  // behind the first line
  };
  const std::vector<Case> cases = {
      {40, "Packet cut off at offset 40 in its header of 58 bytes\n"},
      {58, kExampleHeader + "Packet cut off at offset 58: no end marker\n"},
      // Message 1's zero byte is there, nothing behind it.
      {296, kExampleHeader + kEchomail + "Packet cut off at offset 296: no end marker behind message 1\n"},
      // Only the type word of message 2, then a part of its fixed part.
      {298, kExampleHeader + kEchomail +
                Listing({"Message 2 at offset 296", "Packet cut off at offset 298 in the fixed part of message 2"})},
      {300, kExampleHeader + kEchomail +
                Listing({"Message 2 at offset 296", "Packet cut off at offset 300 in the fixed part of message 2"})},
      // Three of the five bytes of "Frage" (353 to 357).
      {356, kExampleHeader + kEchomail + netmailFields +
                Listing({"  Subject:    Fra", "Packet cut off at offset 356 in the subject of message 2"})},
      // The text (from 359) up to the CR of the REPLY line at 448: 90 bytes.
      {449, kExampleHeader + kEchomail + kNetmailHead +
                Listing({"  Kludge:     INTL 2:2480/5 2:2480/100", "  Kludge:     TOPT 1",
                         "  Kludge:     MSGID: 2:2480/100 3a2b1c0e", "  Kludge:     REPLY: 2:2480/5.1 11223344",
                         "  Text:       90 bytes", "Packet cut off at offset 449 in the text of message 2"})},
  };
  for (const Case& c : cases) {
    E2eEnv env;
    env.writeFile("work/CUT.PKT", packet.substr(0, c.size));
    RunResult result = Show(env, {"CUT.PKT"});
    EXPECT_EQ(result.status, 10) << c.size;  // damaged
    EXPECT_EQ(result.out, head + std::to_string(c.size) + " bytes\n" + c.listing) << c.size;
  }
  // The text and its zero byte whole, the end marker missing or half there.
  for (std::size_t size : {524u, 525u}) {
    E2eEnv env;
    env.writeFile("work/CUT.PKT", packet.substr(0, size));
    RunResult result = Show(env, {"CUT.PKT"});
    EXPECT_EQ(result.status, 10) << size;
    const std::string tail = "  Text:       164 bytes\nPacket cut off at offset " + std::to_string(size) +
                             ": no end marker behind message 2\n";
    ASSERT_GE(result.out.size(), tail.size());
    EXPECT_EQ(result.out.substr(result.out.size() - tail.size()), tail) << size;
  }
}

TEST(ShowFile, TypeWordOtherThanTwoIsDamage) {
  // The run breaks such a packet off there and moves it to BAD; the listing
  // goes on with the message but ends as for a damaged file.
  std::string packet = ReadExamplePacket();
  packet[58] = 3;
  E2eEnv env;
  env.writeFile("work/TYPE.PKT", packet);
  RunResult result = Show(env, {"TYPE.PKT"});
  EXPECT_EQ(result.status, 10);
  const std::string message =
      "Message 1 at offset 58\n  Type:       3, not 2: the packet breaks here\n  From node:  2480/5\n";
  EXPECT_NE(result.out.find(kExampleHeader + message), std::string::npos) << result.out;
}

TEST(ShowFile, HeaderOfAPlainType2PacketWithoutPasswordAndWithoutMessages) {
  std::string packet = ReadExamplePacket().substr(0, 58);
  ASSERT_EQ(packet.size(), 58u);
  packet.replace(26, 8, std::string(8, '\0'));  // password
  packet[44] = '\0';                            // capability word: no 2+
  packet += std::string(2, '\0');               // the end marker alone
  E2eEnv env;
  env.writeFile("work/EMPTY.PKT", packet);
  RunResult result = Show(env, {"EMPTY.PKT"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, Listing({"EMPTY.PKT: FidoNet packet, 60 bytes", "  From 2:2480/5 to 2:2480/5.1",
                                 "  Date: 01.03.1997  Time: 13:05:09", "  StoneAge 000c Version 2.11",
                                 "  Password: none", "End of packet at offset 58"}));
}

// A text longer than the message buffer: its size is counted in full, but
// its kludges are those of the part the buffer holds, where the converter
// finds them too. The buffer holds 64,512 bytes behind the 14 of the fixed
// part and 30 + 4 of the header texts; less the 19 bytes of the fixed part
// behind its type word, the zero bytes and the end, 64,510 - 19 - 30 =
// 64,461 bytes of text are scanned.
TEST(ShowFile, LongTextShowsTheKludgesOfItsFirstPart) {
  std::string packet = ReadExamplePacket().substr(0, 58 + 14);
  ASSERT_EQ(packet.size(), 72u);
  packet += std::string("01 Mar 97  12:00:00\0All\0Hans\0Long\0", 34);
  const std::string text = "\x01MSGID: x\r" + std::string(69990, 'A') + "\r\x01PATH: 1/1\r";
  ASSERT_EQ(text.size(), 70012u);
  packet += text + std::string(3, '\0');
  E2eEnv env;
  env.writeFile("work/LONG.PKT", packet);
  RunResult result = Show(env, {"LONG.PKT"});
  EXPECT_EQ(result.status, 0);
  const std::string tail = Listing({"  Area:       (netmail)", "  Kludge:     MSGID: x",
                                    "  Text:       70012 bytes, kludges from its first 64461",
                                    "End of packet at offset " + std::to_string(packet.size() - 2)});
  ASSERT_GE(result.out.size(), tail.size());
  EXPECT_EQ(result.out.substr(result.out.size() - tail.size()), tail);
}

// 0x8D ends a line, and so may start a kludge line, only in a text that
// declares no character set, as the -fz run reads it; where CHRS has a
// value it is a byte of the line it stands in. The text is 9 + 1 + 7 + 1
// bytes, with the CHRS line 15 more.
TEST(ShowFile, SoftReturnEndsAKludgeLineOnlyWithoutACharacterSet) {
  const std::string head =
      ReadExamplePacket().substr(0, 58 + 14) + std::string("01 Mar 97  12:00:00\0All\0Hans\0Soft\0", 34);
  ASSERT_EQ(head.size(), 106u);
  const std::string lines = "\x01MSGID: 1\x8D\x01PID: X\r";
  const std::string charset = std::string(1, '\x01') + "CHRS: IBMPC 2\r";
  struct Case {
    std::string text;
    std::string listing;  // from the area to the text size
  };
  const std::vector<Case> cases = {
      {lines, Listing({"  Area:       (netmail)", "  Kludge:     MSGID: 1", "  Kludge:     PID: X",
                       "  Text:       18 bytes"})},
      {charset + lines, Listing({"  Area:       (netmail)", "  Kludge:     CHRS: IBMPC 2",
                                 "  Kludge:     MSGID: 1\x8D^APID: X", "  Text:       33 bytes"})},
  };
  for (const Case& c : cases) {
    const std::string packet = head + c.text + std::string(3, '\0');
    E2eEnv env;
    env.writeFile("work/SOFT.PKT", packet);
    RunResult result = Show(env, {"SOFT.PKT"});
    EXPECT_EQ(result.status, 0);
    const std::string expected = c.listing + Listing({"End of packet at offset " + std::to_string(packet.size() - 2)});
    ASSERT_GE(result.out.size(), expected.size());
    EXPECT_EQ(result.out.substr(result.out.size() - expected.size()), expected) << c.text.size();
  }
}

// Two messages: a netmail (header 29 + 28 + 12 + 9 bytes and the empty
// line: 80, body 12) and a board message at offset 92 (header 24 + 28 + 12
// + 9 + 2 = 75, body 17) whose subject holds the code page 437 bytes of
// "Grüße"; 184 bytes in all.
const std::string kBuffer =
    Crlf({"EMP: Peter Punkt@2:2480/5.1", "ABS: Hans Meier@2:2480/100", "BET: Frage", "LEN: 12", ""}) + "Hallo Peter!" +
    Crlf(
        {"EMP: /FIDO/GERMAN.TALK", "ABS: Hans Meier@2:2480/100", "BET: Gr\x81\341e", "LEN: 17", "", "Hallo zusammen!"});

const std::string kBufferMessage1 = Listing({
    "Message 1 at offset 0",
    "  Header:     EMP: Peter Punkt@2:2480/5.1",
    "  Header:     ABS: Hans Meier@2:2480/100",
    "  Header:     BET: Frage",
    "  Header:     LEN: 12",
    "  Body:       12 bytes",
});

TEST(ShowFile, ListsAZConnectBuffer) {
  ASSERT_EQ(kBuffer.size(), 184u);
  E2eEnv env;
  env.writeFile("work/MAIL.ZER", kBuffer);
  RunResult result = Show(env, {"MAIL.ZER"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "MAIL.ZER: ZConnect buffer, 184 bytes\n" + kBufferMessage1 +
                            Listing({
                                "Message 2 at offset 92",
                                "  Header:     EMP: /FIDO/GERMAN.TALK",
                                "  Header:     ABS: Hans Meier@2:2480/100",
                                "  Header:     BET: Gr\x81\341e",
                                "  Header:     LEN: 17",
                                "  Body:       17 bytes",
                                "End of buffer at offset 184",
                            }));
  EXPECT_EQ(env.readFile("work/MAIL.ZER"), kBuffer);

  // With a UTF-8 locale the listing is a console output like any other:
  // "Grüße" (code page 437 0x81 and 0xE1) reads as U+00FC and U+00DF.
  result = Show(env, {"MAIL.ZER"}, "C.UTF-8");
  EXPECT_NE(result.out.find("  Header:     BET: Gr\xC3\xBC\xC3\237e\n"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find('\x81'), std::string::npos);
}

TEST(ShowFile, DamagedBufferShowsWhatWasReadAndWhereItBroke) {
  std::string noColon = kBuffer;
  noColon[92 + 24 + 28 + 3] = ' ';  // the colon of message 2's BET line
  std::string noLen = kBuffer;
  noLen[71] = 'X';  // LEN of message 1 (at 69) becomes LEX
  struct Case {
    std::string name;
    std::string bytes;
    std::string listing;  // behind message 1
  };
  const std::vector<Case> cases = {
      // -zf stops at this message with "Fehlerhafter ZConnect-Puffer".
      {"no colon", noColon,
       Listing({"Message 2 at offset 92", "  Header:     EMP: /FIDO/GERMAN.TALK",
                "  Header:     ABS: Hans Meier@2:2480/100", "  Header:     BET  Gr\x81\341e", "  Header:     LEN: 17",
                "Faulty buffer: header line 3 of message 2 has no colon"})},
      // The EMP line of message 2 (92 to 115), then ten bytes of its ABS line.
      {"cut in a header", kBuffer.substr(0, 126),
       Listing({"Message 2 at offset 92", "  Header:     EMP: /FIDO/GERMAN.TALK", "  Header:     ABS: Hans ",
                "Buffer cut off at offset 126 in the header of message 2"})},
      // Message 2's body begins at 167.
      {"cut in a body", kBuffer.substr(0, 180),
       Listing({"Message 2 at offset 92", "  Header:     EMP: /FIDO/GERMAN.TALK",
                "  Header:     ABS: Hans Meier@2:2480/100", "  Header:     BET: Gr\x81\341e", "  Header:     LEN: 17",
                "  Body:       13 of 17 bytes", "Buffer cut off at offset 180 in the body of message 2"})},
  };
  for (const Case& c : cases) {
    E2eEnv env;
    env.writeFile("work/BAD.ZER", c.bytes);
    RunResult result = Show(env, {"BAD.ZER"});
    EXPECT_EQ(result.status, 10) << c.name;  // damaged
    EXPECT_EQ(result.out,
              "BAD.ZER: ZConnect buffer, " + std::to_string(c.bytes.size()) + " bytes\n" + kBufferMessage1 + c.listing)
        << c.name;
  }

  // Without a LEN line the body counts 0 bytes, as the converter takes it,
  // so message 1's body is read as the start of the next header.
  E2eEnv env;
  env.writeFile("work/BAD.ZER", noLen);
  RunResult result = Show(env, {"BAD.ZER"});
  EXPECT_EQ(result.status, 0);  // read to its end the way a run reads it
  EXPECT_EQ(result.out,
            Listing({"BAD.ZER: ZConnect buffer, 184 bytes", "Message 1 at offset 0",
                     "  Header:     EMP: Peter Punkt@2:2480/5.1", "  Header:     ABS: Hans Meier@2:2480/100",
                     "  Header:     BET: Frage", "  Header:     LEX: 12", "  Body:       0 bytes, no LEN line",
                     "Message 2 at offset 80", "  Header:     Hallo Peter!EMP: /FIDO/GERMAN.TALK",
                     "  Header:     ABS: Hans Meier@2:2480/100", "  Header:     BET: Gr\x81\341e",
                     "  Header:     LEN: 17", "  Body:       17 bytes", "End of buffer at offset 184"}));
}

// Control bytes of a file reach the terminal in caret notation; a NUL in a
// header is read as 0x14, as the -zf run reads it.
TEST(ShowFile, ControlBytesAreShownInCaretNotation) {
  E2eEnv env;
  env.writeFile("work/CTRL.ZER", std::string("X-Test: \x1b[2J\x7f\0\r\nLEN: 0\r\n\r\n", 26));
  RunResult result = Show(env, {"CTRL.ZER"});
  EXPECT_EQ(result.out,
            Listing({"CTRL.ZER: ZConnect buffer, 26 bytes", "Message 1 at offset 0", "  Header:     X-Test: ^[[2J^?^T",
                     "  Header:     LEN: 0", "  Body:       0 bytes", "End of buffer at offset 26"}));
}

// What is neither, and what cannot be read: every file is still listed,
// the exit status is that of the first file not listed whole: 10 for one
// that is no packet or buffer, the DOS code for one that cannot be read.
TEST(ShowFile, OtherFilesAndFilesThatCannotBeRead) {
  E2eEnv env;
  std::string version1 = ReadExamplePacket();
  version1[18] = 1;
  env.writeFile("work/V1.PKT", version1);
  env.writeFile("work/EMPTY.ZER", "");
  env.makeDir("work/DIR.PKT");
  RunResult result = Show(env, {"V1.PKT", "MISSING.PKT", "EMPTY.ZER", "DIR.PKT"});
  EXPECT_EQ(result.status, 10);
  EXPECT_EQ(result.out,
            Listing({"V1.PKT: neither a FidoNet packet nor a ZConnect buffer, 526 bytes",
                     "  Version:    1 (word at offset 18; a packet has 2)", "", "MISSING.PKT: cannot be read, error 2",
                     "", "EMPTY.ZER: empty, 0 bytes", "", "DIR.PKT: cannot be read, error 5"}));
  // The first one decides: a file that cannot be read before a damaged one.
  EXPECT_EQ(Show(env, {"EMPTY.ZER", "MISSING.PKT", "V1.PKT"}).status, 2);
  EXPECT_EQ(Show(env, {"EMPTY.ZER"}).status, 0);
}

}  // namespace
}  // namespace quenlix::test

namespace quenlix::test {
namespace {

// Names, subject and kludges in the set the message declares, decoded as
// the -fz run decodes them: Latin-1 "Grüße aus Köln" (FC DF, F6) becomes
// code page 437 (81 E1, 94), shown in UTF-8 under a UTF-8 locale and in
// plain forms under "C". A message without a declaration keeps its bytes.
TEST(ShowFile, NamesAndKludgesInTheDeclaredSet) {
  PackedMessageValues latin;
  latin.fromUserName =
      "Gr\xFC\xDF"
      "e aus K\xF6ln";
  latin.subject = "\xC4rger";
  latin.text = Kludge("CHRS: LATIN-1 2") + Kludge("X-NOTE: sch\xF6n") + "Text\r";
  PackedMessageValues plain;
  plain.fromUserName =
      "Gr\x81\xE1"
      "e";
  E2eEnv env;
  env.writeFile("work/LATIN.PKT", BuildPacket({}, {latin, plain}));

  RunResult utf8 = Show(env, {"LATIN.PKT"}, "C.UTF-8");
  EXPECT_EQ(utf8.status, 0);
  for (const char* line : {"  From:       Gr\xC3\xBC\xC3\x9F"
                           "e aus K\xC3\xB6ln\n",
                           "  Subject:    \xC3\x84rger\n", "  Kludge:     X-NOTE: sch\xC3\xB6n\n",
                           "  From:       Gr\xC3\xBC\xC3\x9F"
                           "e\n"}) {
    EXPECT_NE(utf8.out.find(line), std::string::npos) << line << utf8.out;
  }
  RunResult ascii = Show(env, {"LATIN.PKT"});
  EXPECT_NE(ascii.out.find("  From:       Gruesse aus Koeln\n"), std::string::npos) << ascii.out;
  EXPECT_NE(ascii.out.find("  Subject:    Aerger\n"), std::string::npos) << ascii.out;
}

// The listing is the result a script reads: one that cannot be written
// whole is no success.
TEST(ShowFile, AListingThatCannotBeWrittenEndsWithTheWriteError) {
  E2eEnv env;
  env.writeFile("work/LATIN.PKT", BuildPacket({}, {PackedMessageValues{}}));
  ASSERT_TRUE(env.exists("/dev/full"));
  // The harness reads the output through a pipe; the shell puts it on the
  // full device instead.
  const std::string script =
      "cd '" + env.workDir() + "' && LC_ALL=C '" + std::string(QUENLIX_BINARY) + "' --show LATIN.PKT >/dev/full";
  const int status = std::system(script.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 101);  // a full disk, as for any write
}

}  // namespace
}  // namespace quenlix::test
