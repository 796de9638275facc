/*
 * Runs crashmail and crashwrite as separate programs and turns what they leave on disk into values
 * a test can compare. The constructor lays out the directories and writes the settings file that a
 * later toss passes to crashmail. A toss stores the packet in the inbound, runs the tosser, then
 * reads the log and the *.msg files of netmail, echo and BAD areas back into PeerMessage records.
 * CrashwritePacket needs none of that setup: it runs the writer in a new directory and hands back
 * the bytes of the single file found there.
 */
#include "interop/crashmail_peer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "interop/peer_files.h"
#include "support/e2e_harness.h"

namespace quenlix::test {
namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A zero-ended text in a field of the stored message's fixed header.
std::string Field(const std::string& bytes, std::size_t offset, std::size_t size) {
  // The field is cut out first and then at its zero, so a text that fills the whole field without
  // a zero stays inside its own bytes.
  std::string field = bytes.substr(offset, size);
  return field.substr(0, field.find('\0'));
}

// Low byte first: the bytes B0 09 give 0x09B0 = 2480. The casts keep bytes from 0x80 up from being
// sign-extended into the upper bits. The caller must make sure that offset + 1 lies inside bytes.
unsigned Word(const std::string& bytes, std::size_t offset) {
  return static_cast<std::uint8_t>(bytes[offset]) | static_cast<std::uint8_t>(bytes[offset + 1]) << 8;
}

// The sender's address in the origin line: the text in its last brackets.
std::string OriginAddress(const std::vector<std::string>& lines) {
  // Searched from the end, so that an origin line quoted further up in the text does not win over
  // the last one. A line without a proper pair of brackets is passed over and the search goes on
  // upwards.
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (line->rfind(" * Origin: ", 0) != 0) continue;
    std::size_t open = line->rfind('(');
    std::size_t close = line->rfind(')');
    if (open != std::string::npos && close != std::string::npos && close > open) {
      return line->substr(open + 1, close - open - 1);
    }
  }
  return "";
}

// A stored message of the *.msg form: 36 bytes from-name, 36 to-name, 72
// subject, 20 date, then the words; destZone, origZone, destPoint and
// origPoint are filled by crashmail from INTL, FMPT and TOPT. The text
// follows at offset 190, zero-ended.
PeerMessage ReadStoredMessage(const std::string& bytes, const std::string& area) {
  PeerMessage m;
  m.area = area;
  // The fixed offsets below need the full header; a shorter file fails the test and yields a
  // message with just its area set.
  if (bytes.size() < 190) {
    ADD_FAILURE() << "stored message of " << bytes.size() << " bytes";
    return m;
  }
  m.fromName = Field(bytes, 0, 36);
  m.toName = Field(bytes, 36, 36);
  m.subject = Field(bytes, 72, 72);
  std::string text = bytes.substr(190);
  m.lines = SplitLines(text.substr(0, text.find('\0')));
  // An empty area means netmail, whose addresses come from the header words in the order zone,
  // net, node, point. An echo message has no single receiver address, so toAddress stays unset and
  // the sender is taken from the origin line.
  if (area.empty()) {
    m.toAddress = AddressText(Word(bytes, 176), Word(bytes, 174), Word(bytes, 166), Word(bytes, 180));
    m.fromAddress = AddressText(Word(bytes, 178), Word(bytes, 172), Word(bytes, 168), Word(bytes, 182));
  } else {
    m.fromAddress = OriginAddress(m.lines);
  }
  return m;
}

// The *.msg files of an area directory in the order of their numbers.
std::vector<PeerMessage> ReadArea(const fs::path& directory, const std::string& area) {
  std::vector<std::pair<long, fs::path>> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    // The number is compared as a number, so 10.msg comes after 2.msg, which sorting by name would
    // reverse. std::stol throws if the stem of a .msg file does not begin with a number.
    if (entry.path().extension() == ".msg") files.emplace_back(std::stol(entry.path().stem().string()), entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<PeerMessage> messages;
  for (const auto& [number, file] : files) messages.push_back(ReadStoredMessage(ReadAll(file), area));
  return messages;
}

}  // namespace

CrashmailPeer::CrashmailPeer(std::string directory, std::vector<std::string> akas, std::vector<std::string> areas)
    : directory_(std::move(directory)), areas_(std::move(areas)) {
  // From here on the directory_ member is used, since the parameter has been moved from.
  for (const char* sub : {"in", "out", "tmp", "pkt", "msg/NETMAIL", "msg/BAD"})
    fs::create_directories(directory_ + "/" + sub);
  std::string d = directory_ + "/";
  std::string config =
      "SYSOP \"Sysop\"\n"
      "LOGFILE " +
      Quoted(d + "crashmail.log") +
      "\n"
      "LOGLEVEL 6\n"
      "DUPEFILE " +
      Quoted(d + "dupes") +
      " 200\n"
      "DUPEMODE BAD\n"
      "LOOPMODE LOG+BAD\n"
      "INBOUND " +
      Quoted(d + "in") +
      "\n"
      "OUTBOUND " +
      Quoted(d + "out") +
      "\n"
      "TEMPDIR " +
      Quoted(d + "tmp") +
      "\n"
      "CREATEPKTDIR " +
      Quoted(d + "pkt") +
      "\n"
      "PACKETDIR " +
      Quoted(d + "pkt") +
      "\n"
      "STATSFILE " +
      Quoted(d + "stats") +
      "\n"
      "DEFAULTZONE 2\n"
      "CHECKSEENBY\n";
  for (const std::string& aka : akas) config += "AKA " + aka + "\nDOMAIN \"FidoNet\"\n";
  // At least one address must be given, as front() of an empty vector is undefined.
  const std::string& main = akas.front();
  config += "NODE 2:2480/5.1 \"\" \"\"\n";
  config += "NETMAIL \"NETMAIL\" " + main + " MSG " + Quoted(d + "msg/NETMAIL") + "\n";
  config += "AREA \"BAD\" " + main + " MSG " + Quoted(d + "msg/BAD") + "\n";
  // Each echo directory is named by the index of its area, the first being msg/area0. The toss
  // finds it again by the same index, so the order of areas_ must not change in between.
  for (std::size_t i = 0; i < areas_.size(); ++i) {
    std::string dir = d + "msg/area" + std::to_string(i);
    fs::create_directories(dir);
    config += "AREA " + Quoted(areas_[i]) + " " + main + " MSG " + Quoted(dir) + "\nEXPORT 2:2480/5.1\n";
  }
  WriteAll(d + "crashmail.prefs", config);
}

CrashmailToss CrashmailPeer::toss(const std::string& packet) const {
  std::string d = directory_ + "/";
  std::string file = d + "in/0badf00d.pkt";
  WriteAll(file, packet);
  RunResult run = RunOtherProgram({QUENLIX_CRASHMAIL, "SETTINGS", d + "crashmail.prefs", "TOSSFILE", file}, directory_);
  CrashmailToss result;
  result.log = ReadAll(d + "crashmail.log");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  // Either sign counts as a refusal, the renamed file or the log entry, because the exit status
  // alone does not show one.
  bool renamed = fs::exists(file + ".bad") || result.log.find("Renaming") != std::string::npos;
  result.accepted = run.status == 0 && !renamed;
  // Netmail comes first, then the echoes in configured order. The areas are read whole and not
  // emptied here, so messages from an earlier toss of the same peer would be returned again.
  result.messages = ReadArea(d + "msg/NETMAIL", "");
  for (std::size_t i = 0; i < areas_.size(); ++i) {
    for (PeerMessage& m : ReadArea(d + "msg/area" + std::to_string(i), areas_[i]))
      result.messages.push_back(std::move(m));
  }
  result.bad = ReadArea(d + "msg/BAD", "BAD");
  return result;
}

std::string CrashwritePacket(const std::string& directory, const std::vector<std::string>& keywords) {
  static int serial = 0;
  // The counter gives each call in this process its own directory, crashwrite1, crashwrite2 and so
  // on, so the file count below covers one run.
  fs::path dir = fs::path(directory) / ("crashwrite" + std::to_string(++serial));
  fs::create_directories(dir);
  std::vector<std::string> argv = {QUENLIX_CRASHWRITE, "DIR", dir.string()};
  argv.insert(argv.end(), keywords.begin(), keywords.end());
  RunResult run = RunOtherProgram(argv, directory);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::vector<fs::path> packets;
  for (const auto& entry : fs::directory_iterator(dir)) packets.push_back(entry.path());
  if (packets.size() != 1) {
    ADD_FAILURE() << "crashwrite left " << packets.size() << " files: " << run.out;
    return "";
  }
  return ReadAll(packets.front());
}

}  // namespace quenlix::test
