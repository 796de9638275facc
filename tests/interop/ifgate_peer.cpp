/*
 * Drives the ifmail gateway in both directions from a private directory and reads its results
 * back. For a toss, iftoss turns a packet into mail and news, which a small capture script stores
 * as numbered files in place of real delivery; these are parsed as RFC messages and mapped to
 * PeerMessage records. The other way, ifmail or ifnews reads a message on standard input and
 * leaves a packet in the outbound, which is fetched and removed. The constructor must have written
 * the configuration before either direction can run.
 */
#include "interop/ifgate_peer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "interop/peer_files.h"
#include "support/e2e_harness.h"

namespace quenlix::test {
namespace fs = std::filesystem;

namespace {

// The point 2:2480/5.1 in domain form, given with -r to both ifmail and ifnews.
const char kRoute[] = "p1.f5.n2480.z2.fidonet.org";

// "sendmail" and "rnews" of the gateway: each call's input goes into a
// file of its own, numbered in the order of the calls, named by its kind.
const char kCaptureScript[] =
    "#!/bin/sh\n"
    "dir=$(dirname \"$0\")/gated\n"
    "n=$(ls \"$dir\" | wc -l)\n"
    "cat > \"$dir/$(printf %04d \"$n\").$1\"\n";

// The header is a list and not a map, so repeated names and their order are kept.
struct RfcMessage {
  std::vector<std::pair<std::string, std::string>> header;  // folded lines joined
  std::string body;
};

// Reads header lines up to the first empty line and takes the remaining bytes unchanged as the
// body. Lines are expected to end in a bare newline: with CR LF the empty line would not be
// recognised.
RfcMessage ReadRfcMessage(const std::string& bytes) {
  RfcMessage m;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty()) break;
    // A line that begins with a blank continues the previous value and is joined with that blank,
    // so "Subject: a" followed by " b" gives "a b".
    if ((line[0] == ' ' || line[0] == '\t') && !m.header.empty()) {
      m.header.back().second += line;
      continue;
    }
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // Skips the spaces after the colon; a header with nothing else behind it is kept with an empty
    // value.
    std::size_t value = line.find_first_not_of(' ', colon + 1);
    m.header.emplace_back(line.substr(0, colon), value == std::string::npos ? "" : line.substr(value));
  }
  if (pos < bytes.size()) m.body = bytes.substr(pos);
  return m;
}

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// bytes above 0x7F can be as plain char.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Names are compared without regard to case and the first match wins. A missing header gives the
// same "" as an empty one.
std::string Value(const RfcMessage& m, const std::string& name) {
  for (const auto& [n, v] : m.header) {
    if (Lower(n) == Lower(name)) return v;
  }
  return "";
}

// zone:net/node.point from the domain of local@pP.fF.nN.zZ.fidonet.org.
std::string FidoAddressOf(const std::string& mailbox) {
  // Without an @ there is no domain to read, and the address is empty.
  std::size_t at = mailbox.rfind('@');
  if (at == std::string::npos) return "";
  unsigned zone = 0, net = 0, node = 0, point = 0;
  std::istringstream labels(mailbox.substr(at + 1));
  std::string label;
  while (std::getline(labels, label, '.')) {
    // Labels whose second character is no digit, such as fidonet and org, are skipped. The order
    // of the others does not matter, and a part that is absent stays 0: f56.n234.z1 gives zone 1,
    // net 234, node 56, point 0.
    if (label.size() < 2 || !std::isdigit(static_cast<unsigned char>(label[1]))) continue;
    unsigned number = static_cast<unsigned>(std::stoul(label.substr(1)));
    switch (label[0]) {
      case 'p': point = number; break;
      case 'f': node = number; break;
      case 'n': net = number; break;
      case 'z': zone = number; break;
      default: break;
    }
  }
  return AddressText(zone, net, node, point);
}

// "Name <mailbox>", "\"Name\" <mailbox>" or "mailbox (Name)": the name and
// the Fido address of the mailbox.
void SplitNameAndAddress(const std::string& value, std::string& name, std::string& address) {
  // The last bracket is taken, so a < inside the name does not start the mailbox.
  std::size_t open = value.rfind('<');
  if (open != std::string::npos) {
    name = value.substr(0, open);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // The quotes can be recognised only after the trailing spaces are gone, and they are removed
    // only as a pair.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    address = FidoAddressOf(value.substr(open + 1, value.find('>', open) - open - 1));
    return;
  }
  // For "x@y (Bob)" the blank is at 3 and the closing bracket at 8, so the name starts at 5 and
  // has 8 - 3 - 2 = 3 characters. A bare mailbox has no bracket: the name is empty and the whole
  // value is read as the address.
  std::size_t paren = value.find(" (");
  name = paren == std::string::npos ? "" : value.substr(paren + 2, value.rfind(')') - paren - 2);
  address = FidoAddressOf(value.substr(0, paren));
}

// News has its echo and addressee in headers of their own and leaves toAddress unset; mail leaves
// area empty, which marks it as netmail.
PeerMessage FromRfc(const RfcMessage& rfc, bool news) {
  PeerMessage m;
  m.subject = Value(rfc, "Subject");
  SplitNameAndAddress(Value(rfc, "From"), m.fromName, m.fromAddress);
  if (news) {
    m.area = Value(rfc, "X-FTN-AREA");
    m.toName = Value(rfc, "X-Comment-To");
  } else {
    SplitNameAndAddress(Value(rfc, "To"), m.toName, m.toAddress);
  }
  m.lines = SplitLines(rfc.body);
  return m;
}

// An rnews batch: "#! rnews N" lines, each followed by an article of N bytes.
std::vector<std::string> SplitNewsBatch(const std::string& batch) {
  std::vector<std::string> articles;
  std::size_t pos = 0;
  while (pos < batch.size()) {
    std::size_t end = batch.find('\n', pos);
    std::string line = batch.substr(pos, end - pos);
    // A batch that is out of step fails the test, and the articles cut so far are still returned.
    if (line.rfind("#! rnews ", 0) != 0 || end == std::string::npos) {
      ADD_FAILURE() << "news batch without its count line at " << pos;
      break;
    }
    // The number starts after the nine characters of "#! rnews ". Cutting by the count, not by
    // searching for the next marker, keeps an article whole even if its text contains such a line.
    // With "#! rnews 5" the newline is at 10, the article covers 11 to 15 and the next count line
    // starts at 16.
    std::size_t size = std::stoul(line.substr(9));
    articles.push_back(batch.substr(end + 1, size));
    pos = end + 1 + size;
  }
  return articles;
}

}  // namespace

// Needs a directory without an earlier setup, since copy_file and create_symlink throw when their
// target exists.
IfgatePeer::IfgatePeer(std::string directory, std::vector<std::string> areas) : directory_(std::move(directory)) {
  std::string d = directory_ + "/";
  for (const char* sub : {"gated", "outb", "inb", "bin"}) fs::create_directories(d + sub);
  WriteAll(d + "capture", kCaptureScript);
  // The gateway starts the script as a program, so it needs the execute permission.
  fs::permissions(d + "capture", fs::perms::owner_all);
  fs::copy_file(QUENLIX_IFMAIL, d + "bin/ifmail");
  fs::permissions(d + "bin/ifmail", fs::perms::owner_all);
  // ifnews is the same binary under a second name. The link target is relative and is resolved
  // inside bin.
  fs::create_symlink("ifmail", d + "bin/ifnews");
  std::string areaLines;
  // One line per echo, for example "GERMAN.TALK fido.german.talk".
  for (const std::string& area : areas) areaLines += area + " fido." + Lower(area) + "\n";
  WriteAll(d + "Areas", areaLines);
  WriteAll(d + "aliases", "");
  // Log, databases, sequencer and spool directories all point into the test's own directory. The
  // sendmail and rnews entries call the capture script with mail or news as its first argument,
  // which becomes the file extension that the toss uses to tell the two apart.
  WriteAll(d + "config", "logfile " + d +
                             "iflog\n"
                             "debugfile " +
                             d +
                             "ifdebug\n"
                             "address 2:2480/5\n"
                             "sysalias " +
                             d +
                             "aliases\n"
                             "myfqdn example.org\n"
                             "inbound " +
                             d +
                             "inb\n"
                             "outbound " +
                             d +
                             "outb\n"
                             "database " +
                             d +
                             "ifdbm\n"
                             "sequencer " +
                             d +
                             "seq\n"
                             "areas " +
                             d +
                             "Areas\n"
                             "maptabdir /usr/lib/ifmail/maptabs\n"
                             "defaultftnchar cp437\n"
                             "defaultrfcchar iso-8859-1\n"
                             "sendmail " +
                             d +
                             "capture mail $F $T\n"
                             "rnews " +
                             d +
                             "capture news\n"
                             "newslog " +
                             d +
                             "newslog\n"
                             "msgidbm " +
                             d + "msgids\n");
}

IftossRun IfgatePeer::toss(const std::string& packet) const {
  std::string d = directory_ + "/";
  WriteAll(d + "in.pkt", packet);
  // The shell is there to connect the packet file to standard input. Arguments after the -c text
  // count from $0, so $0 is iftoss, $1 the configuration and $2 the packet.
  RunResult run = RunOtherProgram(
      {"/bin/sh", "-c", "exec \"$0\" -I \"$1\" < \"$2\"", QUENLIX_IFTOSS, d + "config", d + "in.pkt"}, directory_);
  IftossRun result;
  result.log = ReadAll(d + "iflog");
  EXPECT_EQ(run.status, 0) << run.out << run.err << result.log;
  // Status 0 is not enough: the log must also show that a packet header was read.
  result.accepted = run.status == 0 && result.log.find("packet from node") != std::string::npos;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(d + "gated")) files.push_back(entry.path());
  // Directory iteration has no defined order. The four-digit numbers in the names make the sorted
  // order that of the calls.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    if (file.extension() == ".mail") {
      result.messages.push_back(FromRfc(ReadRfcMessage(ReadAll(file)), false));
    } else {
      // One captured news file is a batch and can hold several articles, while a mail file holds a
      // single message.
      for (const std::string& article : SplitNewsBatch(ReadAll(file))) {
        result.messages.push_back(FromRfc(ReadRfcMessage(article), true));
      }
    }
  }
  return result;
}

// The recipients on the command line follow the route; the mail itself, with its own To line, goes
// in on standard input. A failed run is recorded without stopping, and the outbound is examined
// all the same.
std::string IfgatePeer::ifmailPacket(const std::string& mail, const std::vector<std::string>& recipients) const {
  std::string d = directory_ + "/";
  std::vector<std::string> argv = {d + "bin/ifmail", "-I", d + "config", "-r", kRoute};
  argv.insert(argv.end(), recipients.begin(), recipients.end());
  RunOptions options;
  options.stdinBytes = mail;
  RunResult run = RunOtherProgram(argv, directory_, options);
  EXPECT_EQ(run.status, 0) << run.out << run.err << ReadAll(d + "iflog");
  return takeOutboundPacket();
}

// No recipients are passed, as the article's Newsgroups line names where it goes.
std::string IfgatePeer::ifnewsPacket(const std::string& article) const {
  std::string d = directory_ + "/";
  RunOptions options;
  options.stdinBytes = article;
  RunResult run = RunOtherProgram({d + "bin/ifnews", "-I", d + "config", "-r", kRoute}, directory_, options);
  EXPECT_EQ(run.status, 0) << run.out << run.err << ReadAll(d + "iflog");
  return takeOutboundPacket();
}

// The one packet file in the outbound, which is removed after reading so
// that the next call finds its own.
std::string IfgatePeer::takeOutboundPacket() const {
  // The outbound is searched at every depth and any regular file counts, so a leftover from an
  // earlier call would make the number wrong. When the count is not one, nothing is removed.
  std::vector<fs::path> packets;
  for (const auto& entry : fs::recursive_directory_iterator(directory_ + "/outb")) {
    if (entry.is_regular_file()) packets.push_back(entry.path());
  }
  if (packets.size() != 1) {
    ADD_FAILURE() << "the gateway's outbound holds " << packets.size() << " files";
    return "";
  }
  std::string bytes = ReadAll(packets.front());
  fs::remove(packets.front());
  return bytes;
}

}  // namespace quenlix::test
