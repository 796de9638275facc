// The gateway of the Debian package ifgate, run as a black box with a
// configuration of its own in a directory of the test: iftoss gates the
// point's packet to Internet mail (netmail) and news (echomail), which it
// hands to "sendmail" and "rnews", here a script that keeps each in a file;
// ifmail and ifnews make packets from mail and news for the other
// direction. ifmail is set-user-ID to the gateway's user, so the tests run
// a copy of it, which works for any user.
#pragma once

#include <string>
#include <vector>

#include "interop/peer_message.h"

namespace quenlix::test {

struct IftossRun {
  bool accepted = false;              // status 0 and the packet was read
  std::string log;                    // its log file of this run
  std::vector<PeerMessage> messages;  // netmail (area "") and echomail
};

class IfgatePeer {
 public:
  // directory: an empty directory of the test. The gateway is the boss
  // 2:2480/5 of the point 2:2480/5.1; areas are the echo areas it gates
  // (each to a newsgroup of its own).
  IfgatePeer(std::string directory, std::vector<std::string> areas);

  // Gates one packet (iftoss reads it on its standard input) and reads back
  // the mails and articles it made.
  IftossRun toss(const std::string& packet) const;

  // The packet ifmail makes of an Internet mail (RFC 822, LF line ends) for
  // the recipients (addresses of the form Name@pP.fF.nN.zZ.fidonet.org),
  // routed to the point 2:2480/5.1.
  std::string ifmailPacket(const std::string& mail, const std::vector<std::string>& recipients) const;
  // The packet ifnews makes of a news article for the point 2:2480/5.1.
  std::string ifnewsPacket(const std::string& article) const;

 private:
  std::string takeOutboundPacket() const;

  std::string directory_;
};

}  // namespace quenlix::test
