// The end of a packed message: origin line found in the text, tearline forms,
// and the trailer of board and personal mail.
#include "zc_to_fido/end_lines.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "base/date_shift.h"

#include "support/text_lines.h"

namespace quenlix {
namespace {

using test::kVersion;

const std::string kOwnOrigin = " * Origin: QUENLIX Version " + kVersion + " (2:240/5.3)\r";
constexpr const char* kSeenByPath = "SEEN-BY: 240/5\r\x01PATH: 240/5\r";

struct Ending {
  std::string text;
  std::string trailer;
};

struct Fixture {
  Settings settings;
  PacketAddresses addresses;
  const PathDefinition* definition = nullptr;

  Fixture() {
    settings.fromAdr = "2:240/5.3";
    addresses.sender3D = "2:240/5";
    addresses.sender4D = "2:240/5.3";
  }
  // Feeds text through the detector as the converter does, then finishes it.
  Ending Finish(const std::string& text, bool personal) {
    std::array<std::uint8_t, 1024> bytes{};
    OriginDetector detector;
    ResetOriginDetector(detector);
    bool originFound = false;
    std::size_t last =
        FeedOriginSpan(detector, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), originFound);
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // The origin line begins ten bytes before the stored byte that completed it.
      if (i == last) detector.originStart = length >= 10 ? length - 10 : 0;
      if (text[i] != '\n') bytes[length++] = static_cast<std::uint8_t>(text[i]);
    }
    EndLineContext context{settings, addresses, personal, definition, originFound, detector.originStart, 0};
    LineText trailer = FinishMessage(context, bytes.data(), length, bytes.size());
    EXPECT_EQ(bytes[length], 0) << "zero byte lost behind the text";
    return {std::string(reinterpret_cast<const char*>(bytes.data()), length), trailer.str()};
  }
};

TEST(OriginDetector, FindsTheLastOriginLine) {
  const std::string text = "a\r * Origin: one\r * Origin: two\r";
  OriginDetector detector;
  ResetOriginDetector(detector);
  bool found = false;
  std::size_t last = FeedOriginSpan(detector, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), found);
  EXPECT_TRUE(found);
  // The second origin line begins ten bytes before the byte that completed it.
  EXPECT_EQ(last - 10, 17u);

  // A byte that breaks the pattern is not tried as its first blank again.
  ResetOriginDetector(detector);
  found = false;
  const std::string broken = "x  * Origin: y\r";
  FeedOriginSpan(detector, reinterpret_cast<const std::uint8_t*>(broken.data()), broken.size(), found);
  EXPECT_FALSE(found);
}

// The detector over whole spans of the text as read, split at every place
// (a block or chunk boundary can fall anywhere): the byte that completed the
// last pattern, counted over the whole text, or npos when none did.
TEST(OriginDetector, SpansFindWhatTheDetectorFindsWhereverTheyAreCut) {
  constexpr std::size_t kNone = std::string::npos;
  const struct {
    std::string text;
    std::size_t lastEnd;
  } cases[] = {
      {"a\r * Origin: one\r * Origin: two\r", 27},
      {"x  * Origin: y\r", kNone},              // the second blank breaks the match
      {"x   * Origin: y\r", 13},                // the third blank begins it anew
      {std::string("\0*\0Origin:\0", 11), 10},  // NUL bytes count as blanks
      {" * * Origin: x", kNone},                // the second "*" breaks it
      {" * Origin:  * Origin: x", 21},          // one right behind the other
      {" * Origin:\n * Origin: x", 21},         // LF breaks the first
      {"* Origin: x", kNone},
      {" \n* Origin: x", kNone},
      {" * Origin", kNone},
      {"     * Origin: x", 14},    // an odd run of blanks in front
      {"    * Origin: x", kNone},  // an even one
      {" *  * Origin: x", kNone},  // " * " matched, then broken by a blank
  };
  for (const auto& c : cases) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.text.data());
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      OriginDetector detector;
      ResetOriginDetector(detector);
      bool found = false;
      std::size_t lastEnd = kNone;
      std::size_t first = FeedOriginSpan(detector, bytes, cut, found);
      if (first < cut) lastEnd = first;
      std::size_t second = FeedOriginSpan(detector, bytes + cut, c.text.size() - cut, found);
      if (second < c.text.size() - cut) lastEnd = cut + second;
      EXPECT_EQ(lastEnd, c.lastEnd) << "text \"" << c.text << "\" cut at " << cut;
      EXPECT_EQ(found, c.lastEnd != kNone) << "text \"" << c.text << "\" cut at " << cut;
    }
  }
}

std::string Describe(const TearlineSetting& tearline) {
  switch (tearline.form) {
    case TearlineSetting::Form::NotSet: return "not set";
    case TearlineSetting::Form::None: return "NONE";
    case TearlineSetting::Form::Own: break;
  }
  return "\"" + tearline.text.str() + "\"";
}

TEST(FinishMessage, BoardMailTearlineForms) {
  const std::string withTearline = "Hallo\r--- Prog 1.0\r * Origin: Box (2:240/5)\r";
  const TearlineSetting notSet;
  const TearlineSetting none = TearlineSetting::NoTearline();
  const TearlineSetting xy = TearlineSetting::Own("XY");
  const TearlineSetting bare = TearlineSetting::Own("");
  struct Case {
    TearlineSetting tearline;
    std::string text;
    std::string textAfter;
    std::string trailer;
  };
  const Case cases[] = {
      {notSet, "Hallo\r", "Hallo\r", std::string("---\r") + kOwnOrigin + kSeenByPath},
      {none, "Hallo\r", "Hallo\r", std::string("\r") + kOwnOrigin + kSeenByPath},
      {xy, "Hallo\r", "Hallo\r", std::string("--- XY\r") + kOwnOrigin + kSeenByPath},
      {bare, "Hallo\r", "Hallo\r", std::string("---\r") + kOwnOrigin + kSeenByPath},
      {none, "Hallo\r\r", "Hallo\r\r", std::string(kOwnOrigin) + kSeenByPath},
      {xy, withTearline, "Hallo\r--- XY\r * Origin: Box (2:240/5)\r", kSeenByPath},
      {none, withTearline, "Hallo\r * Origin: Box (2:240/5)\r", kSeenByPath},
      {notSet, withTearline, withTearline, kSeenByPath},
      {bare, withTearline, "Hallo\r---\r * Origin: Box (2:240/5)\r", kSeenByPath},
      // Any line of three hyphens or more is a tearline, also at the end of
      // a text without an origin line.
      // The origin line then follows an empty line: the text's second last
      // byte is no CR.
      {xy, "Hallo\r----------\r", "Hallo\r--- XY\r", std::string("\r") + kOwnOrigin + kSeenByPath},
      // An origin line without a tearline: the tearline follows it.
      {notSet, "Hallo\r * Origin: Box (2:240/5)\r", "Hallo\r * Origin: Box (2:240/5)\r",
       std::string("---\r") + kSeenByPath},
      // A tearline on the very first line is a tearline too.
      {none, "---\r * Origin: Box (2:240/5)\r", " * Origin: Box (2:240/5)\r", kSeenByPath},
      // A text without a final line end: the end lines begin on a line of their own.
      {notSet, "Hallo", "Hallo", std::string("\r---\r") + kOwnOrigin + kSeenByPath},
      {none, "Hallo", "Hallo", std::string("\r") + kOwnOrigin + kSeenByPath},
      // Also when that last line is a single character behind a line end.
      {none, "Hallo\rX", "Hallo\rX", std::string("\r") + kOwnOrigin + kSeenByPath},
      {notSet, "", "", std::string("---\r") + kOwnOrigin + kSeenByPath},
  };
  for (const Case& c : cases) {
    Fixture fx;
    fx.settings.tearline = c.tearline;
    Ending e = fx.Finish(c.text, false);
    EXPECT_EQ(e.text, c.textAfter) << Describe(c.tearline) << " | " << c.text;
    EXPECT_EQ(e.trailer, c.trailer) << Describe(c.tearline) << " | " << c.text;
  }
}

TEST(FinishMessage, SeenByAndPathFromSettingsOrThePathDefinition) {
  PathDefinition force;
  force.forceSeenBy = true;
  struct Case {
    bool seenBy, path;
    const PathDefinition* definition;
    std::string lines;
  };
  const Case cases[] = {
      {false, false, nullptr, ""},
      {true, false, nullptr, "SEEN-BY: 240/5\r"},
      {false, true, nullptr, "\x01PATH: 240/5\r"},
      {false, false, &force, "SEEN-BY: 240/5\r"},
  };
  for (const Case& c : cases) {
    Fixture fx;
    fx.settings.outSeenBy = c.seenBy;
    fx.settings.outPath = c.path;
    fx.definition = c.definition;
    Ending e = fx.Finish("Hallo\r--- x\r * Origin: Box (2:240/5)\r", false);
    EXPECT_EQ(e.trailer, c.lines);
  }
}

TEST(FinishMessage, PersonalMailLosesItsOriginLineAndGetsTheViaLine) {
  Fixture fx;
  fx.settings.ownVia = false;
  Ending e = fx.Finish("Hallo\r * Origin: Box (2:240/5)\r", true);
  EXPECT_EQ(e.text, "Hallo\r");
  EXPECT_EQ(e.trailer, "");
  e = fx.Finish("Hallo\r\r\r * Origin: Box (2:240/5)\rSEEN-BY: 1/1", true);
  EXPECT_EQ(e.text, "Hallo\r\r\rSEEN-BY: 1/1");  // only empty lines at the very end go
  e = fx.Finish("Hallo\r\r\r * Origin: Box (2:240/5)", true);
  EXPECT_EQ(e.text, "Hallo\r");

  fx.settings.ownVia = true;
  fx.settings.timeZone = "W+1";
  fx.settings.start = platform::DateTime{1997, 12, 24, 18, 30, 0};
  e = fx.Finish("Hallo\r", true);
  EXPECT_EQ(e.text, "Hallo\r");
  EXPECT_EQ(e.trailer, "\x01Via 2:240/5.3 @19971224.173000.UTC QUENLIX " + kVersion + "\r");
  e = fx.Finish("Hallo", true);
  EXPECT_EQ(e.trailer, "\r\x01Via 2:240/5.3 @19971224.173000.UTC QUENLIX " + kVersion + "\r");
}

TEST(FinishMessage, OriginLineAlreadyWrittenWithAnEarlierChunkIsLeftAlone) {
  Fixture fx;
  std::array<std::uint8_t, 64> bytes{};
  const std::string rest = "tail\r";
  std::copy(rest.begin(), rest.end(), bytes.begin());
  std::size_t length = rest.size();
  // The origin line began 100 bytes into a text of which 32,768 are written.
  EndLineContext context{fx.settings, fx.addresses, true, nullptr, true, 100, 32768};
  FinishMessage(context, bytes.data(), length, bytes.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), length), rest);
  EndLineContext board{fx.settings, fx.addresses, false, nullptr, true, 100, 32768};
  EXPECT_EQ(FinishMessage(board, bytes.data(), length, bytes.size()).str(), kSeenByPath);
}

TEST(EdaDate, ShiftByTheZoneOfTheDate) {
  struct Case {
    std::string date;
    int direction;
    std::string expected;
  };
  const Case cases[] = {
      {"19971224173000W+1", -1, "19971224183000W+1"},
      {"19961231233000W+1", -1, "19970101003000W+1"},
      {"19960229011500S-2", -1, "19960228231500W+1"},
      {"19970301003000W+1", +1, "19970228233000W+1"},
      {"19960301003000W+1", +1, "19960229233000W+1"},
      {"19970430230000W+1", -1, "19970501000000W+1"},
      {"", -1, "19900101000000W+1"},
      {"1997xx24173000", -1, "19970124173000W+1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShiftedDate(c.date, c.direction, "W+1").str(), c.expected) << c.date;
  }
}

}  // namespace
}  // namespace quenlix
