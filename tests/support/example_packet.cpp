/*
 * Keeps one fixed packet as readable field values and turns it into bytes through BuildPacket; two
 * further functions locate and load the stored copy in the source tree. Nothing here compares the
 * two, so a changed value shows up in the built bytes at once, but in the stored file only after
 * that is written anew.
 */
#include "support/example_packet.h"

#include <fstream>
#include <iterator>

namespace quenlix::test {

PacketHeaderValues ExamplePacketHeader() {
  PacketHeaderValues header;
  header.kind = HeaderKind::TwoPlus;
  header.orig = {2, 2480, 5, 0};  // the boss
  header.dest = {2, 2480, 5, 1};  // its point
  header.year = 1997;
  header.month = 3;
  header.day = 1;
  header.hour = 13;
  header.minute = 5;
  header.second = 9;
  header.productCode = 0x000C;
  header.revisionMajor = 2;
  header.revisionMinor = 11;
  header.password = "GEHEIM";
  return header;
}

std::vector<PackedMessageValues> ExamplePacketMessages() {
  PackedMessageValues echomail;
  echomail.origNet = 2480;
  echomail.origNode = 5;
  echomail.destNet = 2480;
  echomail.destNode = 5;
  echomail.attribute = 0;
  echomail.dateTime = "01 Mar 97  12:00:00";
  echomail.toUserName = "All";
  echomail.fromUserName = "Hans Meier";
  echomail.subject = "Willkommen";
  // Plain lines bring their own CR, the texts handed to Kludge have none. The true sender
  // 2:2480/100 stands only in the text; the fields above name 2480/5 on both sides.
  echomail.text = "AREA:GERMAN.TALK\r" + Kludge("MSGID: 2:2480/100 3a2b1c0d") + Kludge("PID: ExampleMail 1.0") +
                  "Hallo zusammen!\r"
                  "\r"
                  "--- ExampleMail 1.0\r"
                  " * Origin: Beispiel-Box (2:2480/100)\r"
                  "SEEN-BY: 2480/5 100\r" +
                  Kludge("PATH: 2480/100");

  PackedMessageValues netmail;
  netmail.origNet = 2480;
  netmail.origNode = 100;
  netmail.destNet = 2480;
  netmail.destNode = 5;
  netmail.attribute = 0x0101;  // private, local
  netmail.dateTime = "01 Mar 97  12:30:15";
  netmail.toUserName = "Peter Punkt";
  netmail.fromUserName = "Hans Meier";
  netmail.subject = "Frage";
  // The fields set above give only net and node, so TOPT 1 completes the receiver to 2:2480/5.1.
  // INTL names the destination first, then the origin.
  netmail.text = Kludge("INTL 2:2480/5 2:2480/100") + Kludge("TOPT 1") + Kludge("MSGID: 2:2480/100 3a2b1c0e") +
                 Kludge("REPLY: 2:2480/5.1 11223344") +
                 "Hallo Peter,\r"
                 "wie geht's?\r" +
                 Kludge("Via 2:2480/100 @19970301.123100 ExampleMail 1.0");
  return {echomail, netmail};
}

std::string ExamplePacketBytes() { return BuildPacket(ExamplePacketHeader(), ExamplePacketMessages()); }

std::string ExamplePacketPath() { return std::string(QUENLIX_SOURCE_DIR) + "/examples/EXAMPLE.PKT"; }

// Binary mode keeps every byte as it lies in the file. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadExamplePacket() {
  std::ifstream in(ExamplePacketPath(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace quenlix::test
