// Faults of packets and of the disk in direction -fz, as the host sees them:
// dates that name no moment, a directory search that fails, and packets that
// break behind their header. Expectations are worked out from the rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e_harness.h"
#include "support/fz_run.h"
#include "support/packet_builder.h"

namespace quenlix::test {
namespace {

std::string HeaderValue(const std::string& zer, const std::string& name) {
  const std::size_t at = zer.find("\r\n" + name + ": ");
  if (at == std::string::npos) return "(none)";
  const std::size_t start = at + 2 + name.size() + 2;
  return zer.substr(start, zer.find("\r\n", start) - start);
}

// A date that names no moment is dated as a message without a date (run on
// 24 Dec 2026 in W+1: year 00 of the century that fits, the start month,
// day 1, midnight, one hour back to universal time), keeps what it said in
// X-OrgDat and is marked. The last days and seconds that exist stay as they
// are.
TEST(FzDates, DateThatIsNoDateTakesTheDefaultOfAMissingOne) {
  const struct Case {
    const char* date;
    const char* eda;
    const char* orgDate;
    const char* err;
  } cases[] = {
      {"99 Xyz 99  99:99:99", "20001130230000W+1", "99 Xyz 99  99:99:99", "Datum ung\x81ltig"},
      {"31 Feb 97  10:00:00", "20001130230000W+1", "31 Feb 97  10:00:00", "Datum ung\x81ltig"},
      {"01 Mar 97  24:00:00", "20001130230000W+1", "01 Mar 97  24:00:00", "Datum ung\x81ltig"},
      {"01 Mar 97  10:60:00", "20001130230000W+1", "01 Mar 97  10:60:00", "Datum ung\x81ltig"},
      {"01 Mar 97  10:00:60", "20001130230000W+1", "01 Mar 97  10:00:60", "Datum ung\x81ltig"},
      {"", "20001130230000W+1", "(none)", "Datum fehlt"},
      {"29 Feb 96  23:59:59", "19960229225959W+1", "(none)", "(none)"},
      {"30 Apr 97  00:00:00", "19970429230000W+1", "(none)", "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    E2eEnv env;
    PackedMessageValues mail;
    mail.dateTime = c.date;
    mail.text = Kludge("MSGID: 2:2480/5 00000001") + "Hallo\r";
    const std::string zer = ConvertMailsWithFz(env, {"LOG=OFF"}, {mail});
    EXPECT_EQ(HeaderValue(zer, "EDA"), c.eda);
    EXPECT_EQ(HeaderValue(zer, "X-OrgDat"), c.orgDate);
    EXPECT_EQ(HeaderValue(zer, "ERR"), c.err);
  }
}

}  // namespace
}  // namespace quenlix::test
