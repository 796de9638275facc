// crashmail, a tosser of today's uplinks (Debian package crashmail), run as a
// black box with a configuration of its own in a directory of the test: it
// plays the boss node that receives the point's packet, tosses netmail into
// a *.msg area and echomail into one *.msg area per echo, and keeps what it
// cannot place in its BAD area. crashwrite, its packet writer, makes packets
// for the other direction.
#pragma once

#include <string>
#include <vector>

#include "interop/peer_message.h"

namespace quenlix::test {

struct CrashmailToss {
  // The packet was tossed: crashmail ended with 0 and did not rename it to
  // .bad (which is what it does with a packet it refuses, status 0 all the
  // same).
  bool accepted = false;
  std::string log;                    // its log file of this run
  std::vector<PeerMessage> messages;  // netmail (area "") and echomail
  std::vector<PeerMessage> bad;       // what went into its BAD area
};

class CrashmailPeer {
 public:
  // directory: an empty directory of the test. akas: the addresses the
  // peer takes netmail for (the first is its main one); the point 2:2480/5.1
  // is configured as its node. areas: the echo areas it carries.
  CrashmailPeer(std::string directory, std::vector<std::string> akas, std::vector<std::string> areas);

  // Tosses one packet (TOSSFILE) and reads back what it stored.
  CrashmailToss toss(const std::string& packet) const;

 private:
  std::string directory_;
  std::vector<std::string> areas_;
};

// Runs crashwrite with DIR set to an empty directory of its own under
// directory and the given keywords and values, and returns the one packet it
// wrote (a test failure and "" when there is none).
std::string CrashwritePacket(const std::string& directory, const std::vector<std::string>& keywords);

}  // namespace quenlix::test
