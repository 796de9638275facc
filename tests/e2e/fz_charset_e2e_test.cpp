// Mail of today declares UTF-8 or a single-byte set no user has a table
// for: the host gets it in code page 437, declared IBMPC 2, with LEN taken
// from the decoded text and the length checks from the fields as received. Messages are netmails
// from 2:2480/5 to 2:2480/5 at 13:05:09 in W+1 unless they say otherwise;
// the expected bytes are code page 437 written out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/e2e_harness.h"
#include "support/fz_run.h"
#include "support/packet_builder.h"
#include "support/zconnect_mail.h"

namespace quenlix::test {
namespace {

class FzCharset : public ::testing::Test {
 protected:
  std::string Convert(std::initializer_list<std::string_view> config, const std::vector<PackedMessageValues>& mails) {
    return ConvertMailsWithFz(env, config, mails);
  }

  E2eEnv env;
};

PackedMessageValues Mail(const std::string& serial, const std::string& charset, const std::string& body) {
  PackedMessageValues m;
  m.text = Kludge("MSGID: 2:2480/5 " + serial) + Kludge("CHRS: " + charset) + body;
  return m;
}

// A whole netmail as the host reads it: header lines from EMP to X-XP-NTP,
// the given further lines, LEN of the body, the empty line, the body lines.
std::string Netmail(const std::string& to, const std::string& from, const std::string& subject,
                    const std::string& serial, const std::vector<std::string>& further,
                    const std::vector<std::string>& body) {
  std::string text;
  for (const std::string& line : body) text += line + "\r\n";
  std::string header =
      Crlf({"EMP: " + to + "@2:2480/5", "ABS: " + from + "@2:2480/5", "BET: " + subject, "EDA: 19970301120509W+1",
            "MID: 2:2480/5 " + serial, "ROT: 2:2480/5!2480/5", "X_C:", "X-XP-NTP: 30"});
  for (const std::string& line : further) header += line + "\r\n";
  return ZConnectMail(header, text);
}

const std::vector<std::string> kDecoded = {"X-Charset: IBMPC 2", "X-OrgCharSet: UTF-8 4"};

TEST_F(FzCharset, Utf8MailOfToday) {
  PackedMessageValues mail = Mail("00000001", "UTF-8 4",
                                  "Gr\xC3\xBC\xC3\x9F"
                                  "e aus K\xC3\xB6ln, tr\xC3\xA8s \xC3\xA9l\xC3\xA9gant\r"
                                  "Dobr\xC3\xBD den, \xC5\x99"
                                  "eka, k\xC5\xAF\xC5\x88, \xC3\xBAter\xC3\xBD, "
                                  "\xC4\x8D"
                                  "aj\r"
                                  "Preis: 5 \xE2\x82\xAC, \xE2\x80\x9EZitat\xE2\x80\x9C \xE2\x80\x93 Ende\r"
                                  "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD1\x8D\xD1\x85\xD0\xBE\r");
  mail.toUserName = "Zo\xC3\xAB";
  mail.fromUserName = "J\xC3\xBCrgen M\xC3\xBCller";
  mail.subject =
      "Gr\xC3\xBC\xC3\x9F"
      "e";
  EXPECT_EQ(Convert({"LOG=OFF"}, {mail}),
            Netmail("Zo\x89", "J\x81rgen M\x81ller",
                    "Gr\x81\xE1"
                    "e",
                    "00000001", kDecoded,
                    {"\x01MSGID: 2:2480/5 00000001",
                     "\x01"
                     "CHRS: UTF-8 4",
                     "Gr\x81\xE1"
                     "e aus K\x94ln, tr\x8As \x82l\x82gant",
                     "Dobry den, reka, kun, \xA3tery, caj", "Preis: 5 EUR, \"Zitat\" - Ende", "Privet, ekho"}));

  // UTF8 off: as it came, declared as it came.
  EXPECT_EQ(Convert({"LOG=OFF", "UTF8=NEIN"}, {Mail("00000001", "UTF-8 4", "K\xC3\xB6ln \xE2\x82\xAC\r")}),
            Netmail("All", "Hans Meier", "Test", "00000001", {"X-Charset: UTF-8 4"},
                    {"\x01MSGID: 2:2480/5 00000001",
                     "\x01"
                     "CHRS: UTF-8 4",
                     "K\xC3\xB6ln \xE2\x82\xAC"}));
}

TEST_F(FzCharset, LengthChecksTakeTheFieldsAsReceived) {
  // 71 bytes of subject and 35 of sender as they stand in the packet are
  // within their limits, whatever they decode to.
  PackedMessageValues mail = Mail("00000002", "UTF-8 4", "Hallo\r");
  mail.subject =
      "Gr\xC3\xB6\xC3\x9F"
      "en\xC3\xA4nderung " +
      std::string(53, 'x');
  mail.fromUserName = "\xC3\x84" + std::string(31, 'b') + "\xC3\xBC";
  EXPECT_EQ(Convert({"LOG=OFF"}, {mail}), Netmail("All", "\x8E" + std::string(31, 'b') + "\x81",
                                                  "Gr\x94\xE1"
                                                  "en\x84nderung " +
                                                      std::string(53, 'x'),
                                                  "00000002", kDecoded,
                                                  {"\x01MSGID: 2:2480/5 00000002",
                                                   "\x01"
                                                   "CHRS: UTF-8 4",
                                                   "Hallo"}));
  // One more byte each is too long.
  mail.subject += "x";
  mail.fromUserName += "b";
  std::string zer = Convert({"LOG=OFF"}, {mail});
  EXPECT_NE(zer.find("ERR: Absender zu lang, Betreff zu lang\r\n"), std::string::npos) << zer;

  // 71 bytes of CP866 whose capitals each become four in code page 437.
  PackedMessageValues russian = Mail("00000003", "CP866 2", "Hallo\r");
  russian.subject = std::string(71, '\x99');
  zer = Convert({"LOG=OFF", "LATIN=JA"}, {russian});
  EXPECT_NE(zer.find("BET: SHCHSHCH"), std::string::npos) << zer;
  EXPECT_EQ(zer.find("ERR:"), std::string::npos) << zer;
  russian.subject += '\x99';
  zer = Convert({"LOG=OFF", "LATIN=JA"}, {russian});
  EXPECT_NE(zer.find("ERR: Betreff zu lang\r\n"), std::string::npos) << zer;
}

TEST_F(FzCharset, EchomailKeepsItsOriginAddress) {
  // The origin line is decoded too, and its address still read: the
  // brackets of "(C)" stand in front of the address's.
  PackedMessageValues echo;
  echo.text = "AREA:TEST.ECHO\r" + Kludge("MSGID: 2:240/7 11223344") + Kludge("CHRS: UTF-8 4") +
              "Sch\xC3\xB6n\r--- FooMail 1.0\r * Origin: Caf\xC3\xA9 \xC2\xA9 Gr\xC3\xB6\xC3\x9F"
              "e (2:240/7)\rSEEN-BY: 2480/5 240/7\r" +
              Kludge("PATH: 240/7 2480/5");
  const std::string body = Crlf({"AREA:TEST.ECHO", "\x01MSGID: 2:240/7 11223344",
                                 "\x01"
                                 "CHRS: UTF-8 4",
                                 "Sch\x94n", "--- FooMail 1.0",
                                 " * Origin: Caf\x82 (C) Gr\x94\xE1"
                                 "e (2:240/7)",
                                 "\x01PATH: 240/7 2480/5"});
  EXPECT_EQ(Convert({"LOG=OFF", "PATH=2:2480/ /FIDO/"}, {echo}),
            ZConnectMail({"EMP: /FIDO/TEST.ECHO", "ABS: Hans Meier@2:240/7", "BET: Test", "EDA: 19970301120509W+1",
                          "MID: 2:240/7 11223344", "ROT: 2:2480/5!240/7 2480/5", "MAILER: FooMail 1.0",
                          "X_C:", "X-XP-NTP: 30", "X-XP-FTO: All", "X-Charset: IBMPC 2", "X-OrgCharSet: UTF-8 4"},
                         body));
}

TEST_F(FzCharset, Cp866Mail) {
  // "Privet, mir!" from Ivan, subject "Test", all in CP866.
  PackedMessageValues mail = Mail("00000003", "CP866 2", "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0!\r");
  mail.fromUserName = "\x88\xA2\xA0\xAD";
  mail.subject = "\x92\xA5\xE1\xE2";
  EXPECT_EQ(Convert({"LOG=OFF", "LATIN=JA"}, {mail}),
            Netmail("All", "Ivan", "Test", "00000003", {"X-Charset: IBMPC 2", "X-OrgCharSet: CP866 2"},
                    {"\x01MSGID: 2:2480/5 00000003",
                     "\x01"
                     "CHRS: CP866 2",
                     "Privet, mir!"}));
}

TEST_F(FzCharset, Latin1IsDecodedWhateverLatinAndAUserTableWins) {
  PackedMessageValues mail = Mail("00000004", "LATIN-1 2",
                                  "Gr\xFC\xDF"
                                  "e \xA9\r");
  mail.subject = "S\xFC\xDF";
  const std::string decoded =
      Netmail("All", "Hans Meier", "S\x81\xE1", "00000004", {"X-Charset: IBMPC 2", "X-OrgCharSet: LATIN-1 2"},
              {"\x01MSGID: 2:2480/5 00000004",
               "\x01"
               "CHRS: LATIN-1 2",
               "Gr\x81\xE1"
               "e (C)"});
  EXPECT_EQ(Convert({"LOG=OFF", "LATIN=JA"}, {mail}), decoded);
  EXPECT_EQ(Convert({"LOG=OFF", "LATIN=NEIN"}, {mail}), decoded);
  // The built-in decoding switched off: as it came, declared as it came.
  EXPECT_EQ(Convert({"LOG=OFF", "DECODECHARSETS=NEIN"}, {mail}),
            Netmail("All", "Hans Meier", "S\xFC\xDF", "00000004", {"X-Charset: LATIN-1 2"},
                    {"\x01MSGID: 2:2480/5 00000004",
                     "\x01"
                     "CHRS: LATIN-1 2",
                     "Gr\xFC\xDF"
                     "e \xA9"}));

  // The user's table for the name: its bytes, one for one, where the
  // built-in decoding would give others.
  env.writeFile("xp/QUENLIX.XLT", Crlf({"[latin-1]", "FC 9A", "DF 53"}));
  EXPECT_EQ(Convert({"LOG=OFF", "LATIN=JA"}, {mail}),
            Netmail("All", "Hans Meier", "S\x9AS", "00000004", {"X-Charset: IBMPC 2", "X-OrgCharSet: LATIN-1 2"},
                    {"\x01MSGID: 2:2480/5 00000004",
                     "\x01"
                     "CHRS: LATIN-1 2",
                     "Gr\x9ASe \xA9"}));
  // A table for another name leaves this one to the built-in decoding.
  env.writeFile("xp/QUENLIX.XLT", Crlf({"[CP850]", "FC 9A"}));
  EXPECT_NE(Convert({"LOG=OFF", "LATIN=JA"}, {mail})
                .find("Gr\x81\xE1"
                      "e (C)\r\n"),
            std::string::npos);
}

// Sets real mail declares under names of their own, in any case, with
// the built-in decoding on by default.
TEST_F(FzCharset, NamesRealMailDeclares) {
  struct Case {
    std::string charset;
    std::string text;
    std::string host;
  };
  // "testovoe soobshchenie" in code page 866; Lodz, Krakow in Latin-2 and
  // in CP1250; Ukrainian "Privit"; Turkish "Dogu isik".
  const std::string cp866 = "\xE2\xA5\xE1\xE2\xAE\xA2\xAE\xA5 \xE1\xAE\xAE\xA1\xE9\xA5\xAD\xA8\xA5";
  const Case cases[] = {
      {"FIDO7 2", cp866, "testovoe soobshchenie"},
      {"+7_FIDO 2", cp866, "testovoe soobshchenie"},
      {"latin-2 2",
       "\xA3\xF3"
       "d\xBC, Krak\xF3w",
       "L\xA2"
       "dz, Krak\xA2w"},
      {"CP1250 2",
       "\xA3\xF3"
       "d\x9F, Krak\xF3w",
       "L\xA2"
       "dz, Krak\xA2w"},
      {"KOI8-U 2", "\xF0\xD2\xC9\xD7\xA6\xD4", "Privit"},
      {"LATIN-5 2", "Do\xF0u \xFD\xFE\xFDk", "Dogu isik"},
  };
  std::vector<PackedMessageValues> mails;
  std::string expected;
  int serial = 10;
  for (const Case& c : cases) {
    const std::string id = "000000" + std::to_string(serial++);
    mails.push_back(Mail(id, c.charset, c.text + "\r"));
    expected += Netmail("All", "Hans Meier", "Test", id, {"X-Charset: IBMPC 2", "X-OrgCharSet: " + c.charset},
                        {"\x01MSGID: 2:2480/5 " + id,
                         "\x01"
                         "CHRS: " +
                             c.charset,
                         c.host});
  }
  EXPECT_EQ(Convert({"LOG=OFF"}, mails), expected);
}

// Mail that declares no set: code page 437 with 0x8D a soft return, unless
// DEFAULTCHARSET gives it another set, for all mail or by area. Then it is
// decoded as declared mail and says which set it was taken to be.
TEST_F(FzCharset, UndeclaredMail) {
  // "Navalnyi govorit" from Ivan, in code page 866: 0x8D is the N.
  const std::string news = "\x8D\xA0\xA2\xA0\xAB\xEC\xAD\xEB\xA9 \xA3\xAE\xA2\xAE\xE0\xA8\xE2";
  PackedMessageValues netmail;
  netmail.fromUserName = "\x88\xA2\xA0\xAD";
  netmail.text = Kludge("MSGID: 2:2480/5 00000020") + news + "\r";
  EXPECT_EQ(Convert({"LOG=OFF"}, {netmail}), Netmail("All", "\x88\xA2\xA0\xAD", "Test", "00000020", {},
                                                     {"\x01MSGID: 2:2480/5 00000020", "", news.substr(1)}));
  const std::string decoded = Netmail("All", "Ivan", "Test", "00000020", {"X-Charset: IBMPC 2", "X-OrgCharSet: CP866"},
                                      {"\x01MSGID: 2:2480/5 00000020", "Navalnyi govorit"});
  EXPECT_EQ(Convert({"LOG=OFF", "DEFAULTCHARSET=CP866"}, {netmail}), decoded);
  EXPECT_EQ(Convert({"LOG=OFF", "DEFAULTCHARSET=cp866 2"}, {netmail}), decoded);
  // A table for the set wins here too.
  env.writeFile("xp/QUENLIX.XLT", Crlf({"[CP866]", "8D 4E", "A0 61"}));
  EXPECT_NE(Convert({"LOG=OFF", "LATIN=JA", "DEFAULTCHARSET=CP866"}, {netmail})
                .find("\r\n\r\n\x01MSGID: 2:2480/5 00000020\r\nNa\xA2"
                      "a"),
            std::string::npos);
  env.writeFile("xp/QUENLIX.XLT", "");

  // By area: Russian echoes in code page 866, the others as they always
  // were. The origin's point 0 leaves ABS; MID and BEZ stay as written.
  PackedMessageValues russian;
  russian.text = "AREA:RU.POLITICS\r" + Kludge("MSGID: 1:234/56.0 12345678") + Kludge("REPLY: 1:234/56.0 87654321") +
                 news + "\r * Origin: \x8C\xAE\xE1\xAA\xA2\xA0 (1:234/56.0)\r" + Kludge("PATH: 234/56 2480/5");
  PackedMessageValues german;
  german.text = "AREA:DE.TALK\r" + Kludge("MSGID: 2:240/7 11223344") + "Hallo\x8Dwelt\r * Origin: Box (2:240/7)\r" +
                Kludge("PATH: 240/7 2480/5");
  const std::string russianBody =
      Crlf({"AREA:RU.POLITICS", "\x01MSGID: 1:234/56.0 12345678", "\x01REPLY: 1:234/56.0 87654321", "Navalnyi govorit",
            " * Origin: Moskva (1:234/56.0)", "\x01PATH: 234/56 2480/5"});
  const std::string germanBody = Crlf({"AREA:DE.TALK", "\x01MSGID: 2:240/7 11223344", "Hallo", "welt",
                                       " * Origin: Box (2:240/7)", "\x01PATH: 240/7 2480/5"});
  EXPECT_EQ(
      Convert({"LOG=OFF", "PATH=2:2480/ /FIDO/", "DEFAULTCHARSET=RU.* CP866"}, {russian, german}),
      ZConnectMail({"EMP: /FIDO/RU.POLITICS", "ABS: Hans Meier@1:234/56", "BET: Test", "EDA: 19970301120509W+1",
                    "MID: 1:234/56.0 12345678", "ROT: 2:2480/5!234/56 2480/5", "BEZ: 1:234/56.0 87654321",
                    "X_C:", "X-XP-NTP: 30", "X-XP-FTO: All", "X-Charset: IBMPC 2", "X-OrgCharSet: CP866"},
                   russianBody) +
          ZConnectMail({"EMP: /FIDO/DE.TALK", "ABS: Hans Meier@2:240/7", "BET: Test", "EDA: 19970301120509W+1",
                        "MID: 2:240/7 11223344", "ROT: 2:2480/5!240/7 2480/5", "X_C:", "X-XP-NTP: 30", "X-XP-FTO: All"},
                       germanBody));
}

// A Greek subject: each word in one script, Greek where code page 437 has
// all its letters.
TEST_F(FzCharset, GreekWordsInOneScript) {
  PackedMessageValues mail =
      Mail("00000030", "UTF-8 4",
           "\xCF\x80\xCE\xAC\xCF\x83\xCE\xB1 \xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC\r");
  mail.subject = "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC";
  EXPECT_EQ(Convert({"LOG=OFF"}, {mail}), Netmail("All", "Hans Meier", "Ellinika", "00000030", kDecoded,
                                                  {"\x01MSGID: 2:2480/5 00000030",
                                                   "\x01"
                                                   "CHRS: UTF-8 4",
                                                   "\xE3\xE0\xE5\xE0 Ellinika"}));
}

// UTF-8 names and subjects of any mix of the letters below come out as the
// same letters in code page 437, whatever their neighbours.
TEST_F(FzCharset, Utf8NamesAndSubjectsBecomeReadable) {
  struct Letter {
    const char* utf8;
    const char* cp437;
  };
  const Letter letters[] = {
      {"a", "a"},
      {"Z", "Z"},
      {" ", " "},
      {"\xC3\xA4", "\x84"},
      {"\xC3\xB6", "\x94"},
      {"\xC3\xBC", "\x81"},
      {"\xC3\x9F", "\xE1"},
      {"\xC3\x84", "\x8E"},
      {"\xC3\x96", "\x99"},
      {"\xC3\x9C", "\x9A"},
      {"\xC3\xA9", "\x82"},
      {"\xC3\xA8", "\x8A"},
      {"\xC3\xA7", "\x87"},
      {"\xC3\xB1", "\xA4"},
      {"\xC3\xA5", "\x86"},
      {"\xC3\x89", "\x90"},
      {"\xC4\x8D", "c"},
      {"\xC5\x82", "l"},
      {"\xC5\x99", "r"},
      {"\xC5\xA0", "S"},
      {"\xC3\xB8", "o"},
      {"\xE2\x82\xAC", "EUR"},
      {"\xE2\x80\x93", "-"},
      {"\xD0\xB4", "d"},
      {"\xD0\xB6", "zh"},
      {"\xD1\x8F", "ia"},
      {"\xCE\xB1", "\xE0"},
      {"\xCF\x80", "\xE3"},
  };
  std::mt19937 random(20261224);
  auto pick = [&](int count, std::string& utf8, std::string& cp437) {
    for (int i = 0; i < count; ++i) {
      const Letter& l = letters[random() % std::size(letters)];
      utf8 += l.utf8;
      cp437 += l.cp437;
    }
  };
  std::vector<PackedMessageValues> mails;
  std::string expected;
  for (int n = 1; n <= 40; ++n) {
    const std::string serial = "000000" + std::string(n < 10 ? "0" : "") + std::to_string(n);
    PackedMessageValues mail = Mail(serial, "UTF-8 4", "x\r");
    // Names begin with a letter: leading blanks of EMP and ABS are removed.
    std::string to = "N", from = "N", subject;
    mail.toUserName = "N";
    mail.fromUserName = "N";
    mail.subject.clear();
    pick(static_cast<int>(random() % 8), mail.toUserName, to);
    pick(static_cast<int>(random() % 8), mail.fromUserName, from);
    pick(1 + static_cast<int>(random() % 12), mail.subject, subject);
    if (subject == " ") subject = mail.subject = "s";
    mails.push_back(mail);
    expected += Netmail(to, from, subject, serial, kDecoded,
                        {"\x01MSGID: 2:2480/5 " + serial,
                         "\x01"
                         "CHRS: UTF-8 4",
                         "x"});
  }
  EXPECT_EQ(Convert({"LOG=OFF"}, mails), expected);
}

}  // namespace
}  // namespace quenlix::test
