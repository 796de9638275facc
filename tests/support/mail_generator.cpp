/*
 * Makes pseudo-random Fido messages and ZConnect mails out of fixed word, name and address tables.
 * Each generator owns one Rng and draws everything from it, so adding, dropping or moving a single
 * draw shifts all that it generates afterwards. A Fido message is first built as separate text
 * lines in a GeneratedMessage and becomes packet bytes only in AppendPackedMessage; a caller puts
 * PacketHeaderBytes before the messages and AppendPacketEnd behind them. ZConnect mails skip that
 * middle form and go straight to the end of the caller's buffer. Both kinds share the body text,
 * subjects and person names.
 */
#include "support/mail_generator.h"

#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "support/packet_builder.h"
#include "support/zconnect_mail.h"

namespace quenlix::test {

namespace {

// Code page 437 words; an escape is closed by a string break so that no
// following letter is taken as a further hex digit.
constexpr std::string_view kWords[] = {
    "und",
    "der",
    "die",
    "das",
    "ist",
    "nicht",
    "mit",
    "auf",
    "ein",
    "eine",
    "ich",
    "du",
    "wir",
    "ihr",
    "Point",
    "Node",
    "Mailer",
    "Paket",
    "Nachricht",
    "Echo",
    "Netz",
    "Modem",
    "Box",
    "heute",
    "morgen",
    "gestern",
    "Fido",
    "Gateway",
    "Frage",
    "Antwort",
    "Programm",
    "Version",
    "Update",
    "Fehler",
    "Diskette",
    "Festplatte",
    "Treiber",
    "Computer",
    "Software",
    "Zeit",
    "Leute",
    "wieder",
    "schon",
    "noch",
    "aber",
    "oder",
    "wenn",
    "dann",
    "also",
    "doch",
    "mal",
    "hier",
    "dort",
    "alles",
    "Nodeliste",
    "Tosser",
    "Crashmail",
    "Sysop",
    "Moderator",
    "Regeln",
    "Pointnummer",
    "Anruf",
    "Baud",
    "Zmodem",
    "Request",
    "f\x81"
    "r",
    "sch\x94"
    "n",
    "Gr\x81\xE1"
    "e",
    "M\x84"
    "rz",
    "\x9A"
    "bertragung",
    "\x84"
    "ndern",
    "K\x84"
    "se",
    "gro\xE1",
    "Stra\xE1"
    "e",
    "m\x94"
    "glich",
    "\x99"
    "l",
    "T\x81"
    "r",
    "Pr\x81"
    "fung",
    "L\x94"
    "sung",
    "h\x84"
    "ufig",
    "\x8E"
    "rger",
    "Caf\x82",
    "w\x84"
    "re",
    "k\x94"
    "nnte",
    "fr\x81"
    "her",
    "n\x84"
    "chste",
    "dr\x81"
    "ben",
    "\x81"
    "berall",
    "M\x81"
    "nchen",
    "K\x94"
    "ln",
    "D\x81"
    "sseldorf",
    "Sch\x81"
    "ler",
    "Gr\x94\xE1"
    "e",
    "wei\xE1",
    "hei\xE1"
    "t",
    "m\x81"
    "ssen",
};

// Entries here and in kLastNames must not be empty and start with an ASCII letter:
// GenerateBodyLines takes their first byte as a quote initial.
constexpr std::string_view kFirstNames[] = {
    "Hans",
    "Eva",
    "Peter",
    "Petra",
    "J\x81"
    "rgen",
    "Uwe",
    "Karin",
    "Michael",
    "Andrea",
    "Thomas",
    "Sabine",
    "Klaus",
    "Monika",
    "Stefan",
    "Bj\x94"
    "rn",
    "Ralf",
    "Birgit",
    "Frank",
    "Ute",
    "Dieter",
    "G\x81"
    "nter",
    "Heike",
    "Wolfgang",
    "Anja",
};

constexpr std::string_view kLastNames[] = {
    "Muster",
    "Schmidt",
    "M\x81"
    "ller",
    "Meier",
    "Schulz",
    "Fischer",
    "Weber",
    "Becker",
    "Sch\x84"
    "fer",
    "Koch",
    "Richter",
    "Klein",
    "Wolf",
    "Schr\x94"
    "der",
    "Neumann",
    "Schwarz",
    "Zimmermann",
    "Kr\x81"
    "ger",
    "Hofmann",
    "Hartmann",
};

constexpr std::string_view kAreas[] = {
    "GERMAN.TALK",  "GERMAN.PROG", "MODEM.GER",     "XP.GER",     "PC.HARDWARE", "LINUX.GER",
    "ZCONNECT.GER", "FIDO.GER",    "R24.ALLGEMEIN", "POINTS.GER", "DOS.GER",     "GATEWAY.GER",
};

constexpr std::string_view kPrograms[] = {
    "GoldED+/LNX 1.1.5", "FastEcho 1.46",    "Squish v1.11",   "timEd 1.10",
    "FMail 1.48",        "CrossPoint v3.11", "Terminate 4.00", "FrontDoor 2.12",
};

constexpr std::string_view kSystems[] = {
    "Die kleine Box, Berlin",
    "Mailbox am Rhein",
    "Point-Treff K\x94"
    "ln",
    "FidoNet Hamburg",
    "Modem-Ecke M\x81"
    "nchen",
    "Der Tosser-Keller",
    "Nachtcaf\x82 BBS",
    "Schwarzes Brett Bonn",
    "Netzknoten Ruhr",
    "Bits und Bytes",
    "Gr\x81"
    "ne Leitung",
    "Zmodem-Paradies",
};

constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Systems of the net around the uplink (net, node; point 0 or a point).
struct System {
  // The zone is not stored; the code that writes a full address puts zone 2 in front. Point 0
  // means the node itself.
  std::uint16_t net, node, point;
};
constexpr System kSystemAddresses[] = {
    {240, 5, 0},   {240, 5, 3},    {241, 6, 0},   {2426, 1, 0},   {2426, 1000, 7},
    {2480, 12, 0}, {246, 1000, 0}, {2437, 77, 2}, {2449, 320, 0}, {240, 17, 0},
};

// N comes from the array type, so a table can grow without a count to adjust, though the picks for
// a given seed then change. The result refers into the table and stays valid as long as the table
// does.
template <typename T, std::size_t N>
const T& Pick(Rng& rng, const T (&list)[N]) {
  return list[rng.below(static_cast<std::uint32_t>(N))];
}

// Joins pieces into one new string (one allocation, no temporaries).
std::string Cat(std::initializer_list<std::string_view> parts) {
  // The views may point into temporaries such as std::to_string results, which live until the
  // caller's full expression ends. The result is a new string, so a caller may assign it to one of
  // its own parts.
  std::size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  std::string text;
  text.reserve(size);
  for (std::string_view part : parts) text.append(part);
  return text;
}

std::string Hex8(std::uint32_t v) {
  // Eight digits and the terminating NUL; 0x1a becomes "0000001a".
  char text[9];
  std::snprintf(text, sizeof text, "%08x", v);
  return text;
}

std::string Address3D(std::uint16_t zone, std::uint16_t net, std::uint16_t node) {
  return Cat({std::to_string(zone), ":", std::to_string(net), "/", std::to_string(node)});
}

// {240, 5, 3} gives "2:240/5.3", {240, 5, 0} gives "2:240/5".
std::string Address4D(const System& s) {
  std::string text = Address3D(2, s.net, s.node);
  if (s.point != 0) text = Cat({text, ".", std::to_string(s.point)});
  return text;
}

std::string Sentence(Rng& rng, std::size_t maxLength) {
  std::string text;
  std::uint32_t words = rng.between(3, 14);
  for (std::uint32_t i = 0; i < words; ++i) {
    std::string_view word = Pick(rng, kWords);
    // The first 1 is the blank, the second keeps room for the end mark. With 45 bytes so far and a
    // limit of 50, a word of 3 letters still fits and one of 4 ends the sentence. The first word
    // is taken whatever its length.
    if (!text.empty() && text.size() + 1 + word.size() + 1 > maxLength) break;
    if (!text.empty()) text += ' ';
    text += word;
  }
  // Only ASCII letters are raised; a word that begins with a code page 437 umlaut stays as it is.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  static constexpr char kEnds[] = {'.', '.', '.', '?', '!'};
  text += kEnds[rng.below(5)];
  return text;
}

// Wraps sentences into lines of at most width bytes; no line ends in a blank.
void Paragraph(Rng& rng, std::vector<std::string>& lines, std::string_view prefix, std::uint32_t sentences,
               std::size_t& bytes) {
  // The width includes the prefix but not the line end, while bytes counts one extra byte per line
  // for that end.
  constexpr std::size_t width = 75;
  std::string line(prefix);
  for (std::uint32_t s = 0; s < sentences; ++s) {
    std::string text = Sentence(rng, width - prefix.size());
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find(' ', start);
      if (end == std::string::npos) end = text.size();
      std::string_view word(text.data() + start, end - start);
      // A line holding nothing but the prefix is never pushed, even before an overlong word. At 70
      // bytes a word of 4 letters still fits (70 + 1 + 4 = 75), one of 5 starts a new line.
      if (line.size() > prefix.size() && line.size() + 1 + word.size() > width) {
        bytes += line.size() + 1;
        lines.push_back(line);
        line.assign(prefix);
      }
      if (line.size() > prefix.size()) line += ' ';
      line.append(word);
      start = end + 1;
    }
  }
  // The loop pushes a line only when the next word does not fit, so the last one is still pending
  // here.
  if (line.size() > prefix.size()) {
    bytes += line.size() + 1;
    lines.push_back(line);
  }
}

std::string FidoDate(Rng& rng) {
  char text[32];
  // Days are drawn from 1 to 28, so every month can take them. The result has the form "01 Mar 97
  // 12:00:00", with two blanks before the time. %s needs a terminated text, which a string_view
  // does not promise; the temporary string lives until the call returns.
  std::snprintf(text, sizeof text, "%02u %s %02u  %02u:%02u:%02u", rng.between(1, 28),
                std::string(Pick(rng, kMonths)).c_str(), rng.below(100), rng.below(24), rng.below(60), rng.below(60));
  return text;
}

std::string Subject(Rng& rng) {
  std::string subject = Sentence(rng, 50);
  // Sentence ends in exactly one mark, which may also be "?" or "!", so this removes that and no
  // letter.
  subject.pop_back();  // no full stop in a subject
  if (rng.chance(40)) subject = Cat({"Re: ", subject});
  return subject;
}

}  // namespace

// This is SplitMix64: the state only moves on by a fixed odd step, and the mixing works on a copy.
// Every seed is usable, 0 included, and the unsigned overflow is part of the method.
std::uint64_t Rng::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Gives 0 to n - 1; n must not be 0. Even n = 1 uses up a draw.
std::uint32_t Rng::below(std::uint32_t n) { return static_cast<std::uint32_t>(next() % n); }

std::string GeneratePersonName(Rng& rng) {
  std::string name(Pick(rng, kFirstNames));
  name += ' ';
  name += Pick(rng, kLastNames);
  return name;
}

namespace {

// The body bytes of a message that is not a long text: from shortest to
// longest, or a short text of today's mail.
std::size_t OrdinaryTextBytes(Rng& rng, bool shortTexts, std::uint32_t shortest, std::uint32_t longest) {
  return shortTexts ? rng.between(40, 600) : rng.between(shortest, longest);
}

}  // namespace

// Appends to lines without clearing them or counting what they already hold. The target is a lower
// bound: the paragraph that reaches it is finished, so the text usually runs over. A target of 0
// adds nothing.
void GenerateBodyLines(Rng& rng, std::vector<std::string>& lines, std::size_t targetBytes) {
  std::size_t bytes = 0;
  bool first = true;
  while (bytes < targetBytes) {
    // The blank line goes before each paragraph except the first, so the body neither begins nor
    // ends with one.
    if (!first) {
      lines.emplace_back();
      bytes += 1;
    }
    first = false;
    if (rng.chance(25)) {
      // A quote of the message replied to, with the usual initials.
      std::string prefix = " ";
      // The initials come from fresh draws and need not match a name in the message. A prefix such
      // as " HM> " takes 5 of the 75 bytes of a line.
      prefix += Pick(rng, kFirstNames)[0];
      prefix += Pick(rng, kLastNames)[0];
      prefix += "> ";
      Paragraph(rng, lines, prefix, rng.between(1, 3), bytes);
    } else {
      Paragraph(rng, lines, "", rng.between(1, 6), bytes);
    }
  }
}

// Counts every line, control lines included, plus one byte for the CR that AppendPackedMessage
// puts behind it. The lines "AB" and "" make 4.
std::size_t GeneratedMessage::textBytes() const {
  std::size_t bytes = 0;
  for (const std::string& line : lines) bytes += line.size() + 1;
  return bytes;
}

FidoMailGenerator::FidoMailGenerator(std::uint64_t seed, FidoGeneratorOptions options)
    : rng_(seed), options_(options) {}

void FidoMailGenerator::next(GeneratedMessage& m) {
  // A caller may reuse one object: without the reset, fields that only one branch sets, such as
  // attribute or emptyFileAttach, would carry over from the message before.
  m = GeneratedMessage{};
  ++count_;
  m.dateTime = FidoDate(rng_);
  m.fromName = GeneratePersonName(rng_);
  m.subject = Subject(rng_);
  // The draw lies in 0 to 99, so 0 percent never gives echomail and 100 always does.
  if (rng_.below(100) < options_.echomailPercent) echomail(m);
  else netmail(m);
}

void FidoMailGenerator::echomail(GeneratedMessage& m) {
  const System& from = Pick(rng_, kSystemAddresses);
  std::string fromAddress = Address4D(from);
  m.echomail = true;
  // Echomail is readdressed by every tosser on the way: the packed message
  // names the uplink, the origin line the true sender.
  FidoAddress4D uplink = Uplink();
  m.origNet = uplink.net;
  m.origNode = uplink.node;
  m.destNet = uplink.net;
  m.destNode = uplink.node;
  m.toName = rng_.chance(80) ? "All" : GeneratePersonName(rng_);

  // The area line has to come first in the text, as it is what marks a packed message as echomail.
  m.lines.push_back(Cat({"AREA:", Pick(rng_, kAreas)}));
  // Echomail and netmail count up the same serial, so message IDs do not repeat within one
  // generator until 32 bits wrap. The serials in REPLY are random and refer to no particular
  // generated message.
  m.lines.push_back(Cat({"\x01MSGID: ", fromAddress, " ", Hex8(++serial_)}));
  if (rng_.chance(40))
    m.lines.push_back(Cat({"\x01REPLY: ", Address4D(Pick(rng_, kSystemAddresses)), " ", Hex8(rng_.below(0x7fffffff))}));
  // Drawn once, so that the PID line and the tear line name the same program whenever both are
  // written.
  std::string_view program = Pick(rng_, kPrograms);
  if (rng_.chance(60)) m.lines.push_back(Cat({"\x01PID: ", program}));
  // C is a hex digit, so the string must break after the escape; MSGID, REPLY and PID can follow
  // it directly.
  m.lines.push_back(
      "\x01"
      "CHRS: IBMPC 2");
  if (rng_.chance(30)) m.lines.push_back("\x01TZUTC: 0100");

  // Zero switches long texts off and must be tested first, since it cannot be a divisor. A value
  // of 3 picks the messages whose count is 3, 6, 9 and so on.
  bool longText = options_.longTextEvery != 0 && count_ % options_.longTextEvery == 0;
  GenerateBodyLines(rng_, m.lines,
                    longText ? rng_.between(70000, 180000) : OrdinaryTextBytes(rng_, options_.shortTexts, 200, 3500));

  if (rng_.chance(92)) m.lines.push_back(Cat({"--- ", program}));
  m.lines.push_back(Cat({" * Origin: ", Pick(rng_, kSystems), " (", fromAddress, ")"}));
  // Index of the SEEN-BY line pushed next; the block runs for seenByCount lines from here. A line
  // inserted above it later would make the index wrong.
  m.firstSeenBy = m.lines.size();
  m.seenByCount = rng_.between(1, 3);
  for (std::size_t i = 0; i < m.seenByCount; ++i) {
    std::string seenBy = "SEEN-BY:";
    std::uint32_t n = rng_.between(4, 11);
    std::uint16_t lastNet = 0;
    for (std::uint32_t k = 0; k < n; ++k) {
      const System& s = Pick(rng_, kSystemAddresses);
      seenBy += ' ';
      // A net is written only when it changes, and lastNet starts at 0, which no table entry uses,
      // so each line opens with a full net/node. Picking 2426/1, 2426/1000 and 240/5 gives "
      // 2426/1 1001 240/7", because k is added to the node to keep repeated picks apart.
      if (s.net != lastNet) seenBy += Cat({std::to_string(s.net), "/"});
      seenBy += std::to_string(s.node + k);
      lastNet = s.net;
    }
    m.lines.push_back(seenBy);
  }
  m.lines.push_back(Cat({"\x01PATH: ", std::to_string(from.net), "/", std::to_string(from.node), " 2426/1000"}));
}

// The numeric fields carry net and node only; zones and points travel in the INTL, FMPT and TOPT
// lines. FMPT appears only when the sender is a point, TOPT in every netmail.
void FidoMailGenerator::netmail(GeneratedMessage& m) {
  const System& from = Pick(rng_, kSystemAddresses);
  FidoAddress4D point = Point();
  m.origNet = from.net;
  m.origNode = from.node;
  m.destNet = point.net;
  m.destNode = point.node;
  m.attribute = 0x0001;                        // PVT
  if (rng_.chance(20)) m.attribute |= 0x0080;  // K/S
  m.toName = GeneratePersonName(rng_);

  std::string fromAddress = Address3D(2, from.net, from.node);
  if (from.point != 0) fromAddress = Cat({fromAddress, ".", std::to_string(from.point)});
  m.lines.push_back(
      Cat({"\x01INTL ", Address3D(point.zone, point.net, point.node), " ", Address3D(2, from.net, from.node)}));
  if (from.point != 0)
    m.lines.push_back(
        Cat({"\x01"
             "FMPT ",
             std::to_string(from.point)}));
  m.lines.push_back(Cat({"\x01TOPT ", std::to_string(point.point)}));
  m.lines.push_back(Cat({"\x01MSGID: ", fromAddress, " ", Hex8(++serial_)}));
  std::string_view program = Pick(rng_, kPrograms);
  if (rng_.chance(60)) m.lines.push_back(Cat({"\x01PID: ", program}));

  // Takes precedence over a long text that falls on the same count. The message keeps the control
  // lines pushed so far and returns without body, tear line or Via lines.
  bool emptyAttach = options_.emptyAttachEvery != 0 && count_ % options_.emptyAttachEvery == 0;
  if (emptyAttach) {
    m.attribute |= 0x0010;  // FIL
    // The generated subject gives way to a file name. The remainder keeps the number to three
    // digits: count 1005 gives NODE5.ZIP.
    m.subject = Cat({"C:\\FILES\\NODE", std::to_string(count_ % 1000), ".ZIP"});
    m.emptyFileAttach = true;
    return;
  }
  if (rng_.chance(10))
    m.lines.push_back(
        "\x01"
        "FLAGS DIR");
  m.lines.push_back(
      "\x01"
      "CHRS: IBMPC 2");
  bool longText = options_.longTextEvery != 0 && count_ % options_.longTextEvery == 0;
  GenerateBodyLines(rng_, m.lines,
                    longText ? rng_.between(70000, 150000) : OrdinaryTextBytes(rng_, options_.shortTexts, 150, 2500));
  if (rng_.chance(50)) m.lines.push_back(Cat({"--- ", program}));
  // The systems on the way stamp their Via lines; three of them, so that the
  // two-hop crash rule never applies to generated mail.
  char stamp[64];
  // The blanks at both ends are part of the stamp, so it fits between address and program as it
  // is, for example " @19971224.183000.UTC ". All three Via lines carry the same moment.
  std::snprintf(stamp, sizeof stamp, " @%04u%02u%02u.%02u%02u%02u.UTC ", 1997 + rng_.below(30), rng_.between(1, 12),
                rng_.between(1, 28), rng_.below(24), rng_.below(60), rng_.below(60));
  m.lines.push_back(Cat({"\x01Via ", Address3D(2, from.net, from.node), stamp, program}));
  m.lines.push_back(Cat({"\x01Via 2:2426/1", stamp, "FastEcho 1.46"}));
  m.lines.push_back(Cat({"\x01Via 2:2426/1000", stamp, "FastEcho 1.46"}));
}

std::string PacketHeaderBytes(const FidoAddress4D& orig, const FidoAddress4D& dest) {
  PacketHeaderValues header;
  header.orig = {orig.zone, orig.net, orig.node, orig.point};
  header.dest = {dest.zone, dest.net, dest.node, dest.point};
  // A fixed moment, so that the header differs only with the two addresses.
  header.year = 1997, header.month = 12, header.day = 24, header.hour = 18, header.minute = 30, header.second = 0;
  header.productCode = 0x00FE;
  header.revisionMajor = 1;
  header.revisionMinor = 10;
  return BuildPacketHeader(header);
}

void AppendPackedMessage(std::string& packet, const GeneratedMessage& m) {
  PackedMessageValues values;
  values.origNode = m.origNode;
  values.destNode = m.destNode;
  values.origNet = m.origNet;
  values.destNet = m.destNet;
  values.attribute = m.attribute;
  values.dateTime = m.dateTime;
  values.toUserName = m.toName;
  values.fromUserName = m.fromName;
  values.subject = m.subject;
  values.text.reserve(m.textBytes());
  // Every line gets its CR, the last one too, which is what the reserved size counts on.
  for (const std::string& line : m.lines) {
    values.text += line;
    values.text += '\r';
  }
  packet += BuildPackedMessage(values);
}

// Two zero bytes stand where the type word of another message would begin, and so end the packet.
// Nothing may be appended after them.
void AppendPacketEnd(std::string& packet) { packet.append(2, '\0'); }

ZConnectMailGenerator::ZConnectMailGenerator(std::uint64_t seed, ZConnectGeneratorOptions options)
    : rng_(seed), options_(options) {}

// Adds one mail behind whatever buffer already holds and returns the number of its EMP lines.
// Persons and areas may be mixed among them, and since each is drawn on its own, a receiver can
// occur twice.
std::uint32_t ZConnectMailGenerator::next(std::string& buffer) {
  ++count_;
  std::uint32_t receivers = rng_.between(options_.minReceivers, options_.maxReceivers);
  std::string header;
  for (std::uint32_t i = 0; i < receivers; ++i) {
    if (rng_.chance(55)) {
      header += Cat({"EMP: ", GeneratePersonName(rng_), "@", Address4D(Pick(rng_, kSystemAddresses)), "\r\n"});
    } else {
      header += Cat({"EMP: /FIDO/", Pick(rng_, kAreas), "\r\n"});
    }
  }
  // Every mail has this one sender; the MID line repeats its address, so the two change together.
  header += "ABS: Peter Punkt@2:2426/1000.5\r\n";
  header += Cat({"BET: ", Subject(rng_), "\r\n"});
  char eda[32];
  // Gives 14 digits and a fixed "W+1", whatever the month, for example "19971224183000W+1".
  std::snprintf(eda, sizeof eda, "%04u%02u%02u%02u%02u%02uW+1", 1997 + rng_.below(30), rng_.between(1, 12),
                rng_.between(1, 28), rng_.below(24), rng_.below(60), rng_.below(60));
  header += Cat({"EDA: ", eda, "\r\n"});
  header += Cat({"MID: 2:2426/1000.5 ", Hex8(++serial_), "\r\n"});
  if (rng_.chance(40))
    header += Cat({"BEZ: ", Address4D(Pick(rng_, kSystemAddresses)), " ", Hex8(rng_.below(0x7fffffff)), "\r\n"});
  header += "MAILER: CrossPoint v3.11 R\r\n";
  if (rng_.chance(30)) header += Cat({"X-XP-FTO: ", GeneratePersonName(rng_), "\r\n"});
  header += "X-Charset: IBMPC 2\r\n";

  std::vector<std::string> lines;
  bool longText = options_.longTextEvery != 0 && count_ % options_.longTextEvery == 0;
  GenerateBodyLines(rng_, lines,
                    longText ? rng_.between(70000, 150000) : OrdinaryTextBytes(rng_, options_.shortTexts, 200, 3500));
  std::string body;
  for (const std::string& line : lines) {
    body += line;
    // Lines end in CR LF here, while GenerateBodyLines counts one byte per line end, so the body
    // is one byte per line longer than its count.
    body += "\r\n";
  }
  buffer += ZConnectMail(header, body);
  return receivers;
}

}  // namespace quenlix::test
