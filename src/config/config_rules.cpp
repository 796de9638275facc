#include "config/config_rules.h"

#include <limits>

#include "base/text_utils.h"

namespace quenlix {
namespace {

// pattern before the first blank (empty when there is none), the rest after
// it (the whole value when there is none), the rest trimmed.
void SplitPatternAndRest(std::string_view value, Text<32>& pattern, std::string_view& rest) {
  std::size_t blank = value.find(' ');
  if (blank == std::string_view::npos) {
    pattern.clear();
    rest = value;
  } else {
    pattern = value.substr(0, blank);
    rest = value.substr(blank + 1);
  }
  rest = TrimBlanksView(rest);
}

// The one byte 0x7F once stood for "not set" in the text of OWNPID and
// TEARLINE, and a configuration that writes it has always meant that: it is
// taken so still.
bool MeansNotSet(std::string_view value) { return value == "\x7F"; }

}  // namespace

bool ReadHexDigits(std::string_view text, std::size_t maxDigits, std::uint32_t& value) {
  std::string_view digits = text.substr(0, maxDigits);
  if (digits.empty()) return false;
  std::uint32_t result = 0;
  for (char c : digits) {
    int d = HexDigitValue(c);
    if (d < 0) return false;
    // A long field saturates; every caller only wants small codes anyway.
    if (result > (std::numeric_limits<std::uint32_t>::max() >> 4)) {
      result = std::numeric_limits<std::uint32_t>::max();
    } else {
      result = (result << 4) | static_cast<std::uint32_t>(d);
    }
  }
  value = result;
  return true;
}

KeywordLine SplitKeywordLine(std::string_view line) {
  KeywordLine result;
  std::string_view written = TrimBlanksView(line);
  if (written.empty() || written.front() == ';') return result;
  std::size_t equals = written.find('=');
  if (equals == std::string_view::npos) {
    result.kind = KeywordLineKind::NoEquals;
    return result;
  }
  result.kind = KeywordLineKind::Entry;
  // Upper-casing keeps the length, so the same split serves both copies.
  result.keyword = TrimBlanksView(written.substr(0, equals));
  UpperCaseInPlace(result.keyword.data(), result.keyword.size());
  result.value = TrimBlanksView(written.substr(equals + 1));
  result.upperValue = result.value;
  UpperCaseInPlace(result.upperValue.data(), result.upperValue.size());
  return result;
}

bool FlagValue(std::string_view upperValue) { return upperValue == "JA" || upperValue == "YES"; }

ThreeState ThreeStateValue(std::string_view upperValue) {
  ThreeState state;
  state.header = upperValue == "HEADER";
  state.on = FlagValue(upperValue) || state.header;
  return state;
}

std::uint8_t MarkErrorMask(std::string_view upperValue) {
  static constexpr struct {
    std::size_t position;  // 0-based
    std::uint8_t bit;
  } kPositions[] = {{0, 0x01}, {1, 0x02}, {2, 0x04}, {3, 0x08}, {7, 0x80}};
  std::uint8_t mask = 0;
  for (const auto& p : kPositions) {
    if (p.position < upperValue.size() && upperValue[p.position] != '.') mask |= p.bit;
  }
  return mask;
}

Text<64> CompleteBoardPath(std::string_view path) {
  Text<64> result;
  if (!path.starts_with('/')) result = "/";
  result.append(path);
  if (!result.ends_with("/")) {
    if (result.full()) result.truncate(result.size() - 1);
    result.append('/');
  }
  return result;
}

PathDefinition ParsePathValue(std::string_view upperValue) {
  PathDefinition definition;
  std::string_view value = TrimBlanksView(upperValue);
  std::string_view rest;
  SplitPatternAndRest(value, definition.pattern, rest);
  rest = rest.substr(0, 64);
  std::size_t blank = rest.find(' ');
  if (blank != std::string_view::npos) {
    for (char c : rest.substr(blank)) {
      if (c == 'P') definition.forcePath = true;
      if (c == 'S') definition.forceSeenBy = true;
    }
    rest = rest.substr(0, blank);
  }
  definition.boardPath = CompleteBoardPath(rest);
  return definition;
}

PathDefinition ParseBretterValue(std::string_view upperValue) {
  PathDefinition definition;
  std::string_view rest;
  SplitPatternAndRest(TrimBlanksView(upperValue), definition.pattern, rest);
  definition.boardPath = CompleteBoardPath(rest.substr(0, 64));
  return definition;
}

UndeclaredCharset ParseDefaultCharsetValue(std::string_view upperValue) {
  UndeclaredCharset entry;
  std::string_view value = TrimBlanksView(upperValue);
  const std::size_t blank = value.find(' ');
  if (blank != std::string_view::npos) {
    std::string_view second = TrimBlanksView(value.substr(blank + 1));
    second = second.substr(0, second.find(' '));
    // A set written as a CHRS value, with its level ("CP866 2"), has no
    // pattern in front.
    const bool level = second.find_first_not_of("0123456789") == std::string_view::npos;
    if (level) {
      value = value.substr(0, blank);
    } else {
      entry.areaPattern = value.substr(0, blank);
      value = second;
    }
  }
  if (value != "NONE") entry.charset = value;
  return entry;
}

namespace {

// One keyword of QUENLIX.CFG: how a line with it sets its field, and how the
// field goes back to what it holds without such a line. The default is the
// one a fresh Settings record holds, so it is written once, at the field.
struct KeywordRule {
  std::string_view keyword;  // upper-cased, as the split line holds it
  void (*apply)(Settings&, const KeywordLine&);
  void (*reset)(Settings&, const Settings& defaults);
};

template <auto Field>
void ResetField(Settings& s, const Settings& defaults) {
  s.*Field = defaults.*Field;
}

// The field as Read makes it of the upper-cased value.
template <auto Field, auto Read>
constexpr KeywordRule ReadFromUpper(std::string_view keyword) {
  return {keyword, [](Settings& s, const KeywordLine& line) { s.*Field = Read(line.upperValue.view()); },
          ResetField<Field>};
}

// On exactly for JA and YES.
template <auto Field>
constexpr KeywordRule Flag(std::string_view keyword) {
  return ReadFromUpper<Field, FlagValue>(keyword);
}

// Off, on (JA, YES) or on with header lines (HEADER).
template <auto Field>
constexpr KeywordRule ThreeStateFlag(std::string_view keyword) {
  return ReadFromUpper<Field, ThreeStateValue>(keyword);
}

// The value as written, cut to the field.
template <auto Field>
constexpr KeywordRule AsWritten(std::string_view keyword) {
  return {keyword, [](Settings& s, const KeywordLine& line) { s.*Field = line.value.view(); }, ResetField<Field>};
}

// The value upper-cased, cut to the field.
template <auto Field>
constexpr KeywordRule UpperCased(std::string_view keyword) {
  return {keyword, [](Settings& s, const KeywordLine& line) { s.*Field = line.upperValue.view(); }, ResetField<Field>};
}

// OWNPID: a text as written; an empty value is set, to nothing.
constexpr KeywordRule OwnPid(std::string_view keyword) {
  return {keyword,
          [](Settings& s, const KeywordLine& line) {
            if (MeansNotSet(line.value.view())) s.ownPid.reset();
            else s.ownPid = Text<32>(line.value.view());
          },
          ResetField<&Settings::ownPid>};
}

// TEARLINE: NONE in any case, or the text "~" that the tearline writer has
// always read the same way, asks for no tearline; any other value is the
// program text of the tearline.
constexpr KeywordRule Tearline(std::string_view keyword) {
  return {keyword,
          [](Settings& s, const KeywordLine& line) {
            if (MeansNotSet(line.value.view())) s.tearline = TearlineSetting{};
            else if (line.upperValue == "NONE" || line.value == "~") s.tearline = TearlineSetting::NoTearline();
            else s.tearline = TearlineSetting::Own(line.value.view());
          },
          ResetField<&Settings::tearline>};
}

// OFF, NORMAL or ALL; any other value keeps the level.
constexpr KeywordRule LogLevel(std::string_view keyword) {
  return {keyword,
          [](Settings& s, const KeywordLine& line) {
            const std::string_view upper = line.upperValue.view();
            if (upper == "OFF") s.logLevel = kLogOff;
            else if (upper == "NORMAL") s.logLevel = kLogNormal;
            else if (upper == "ALL") s.logLevel = kLogAll;
          },
          ResetField<&Settings::logLevel>};
}

// Collects up to four texts as written; a fifth line is ignored.
constexpr KeywordRule GateHeaders(std::string_view keyword) {
  return {keyword,
          [](Settings& s, const KeywordLine& line) {
            if (s.gateHeaderCount < static_cast<int>(s.gateHeader.size())) {
              s.gateHeader[static_cast<std::size_t>(s.gateHeaderCount++)] = line.value;
            }
          },
          [](Settings& s, const Settings& defaults) {
            s.gateHeader = defaults.gateHeader;
            s.gateHeaderCount = defaults.gateHeaderCount;
          }};
}

// Collects path definitions in their order, and notes that the file had one.
constexpr KeywordRule Paths(std::string_view keyword) {
  return {keyword,
          [](Settings& s, const KeywordLine& line) {
            s.configHasPaths = true;
            s.paths.push_back(ParsePathValue(line.upperValue.view()));
          },
          [](Settings& s, const Settings& defaults) {
            s.paths = defaults.paths;
            s.configHasPaths = defaults.configHasPaths;
          }};
}

// Collects the sets of undeclared mail in their order: "DEFAULTCHARSET=set"
// for all mail, "DEFAULTCHARSET=pattern set" for the echo areas the pattern
// matches; the set NONE is code page 437.
constexpr KeywordRule UndeclaredCharsets(std::string_view keyword) {
  return {keyword,
          [](Settings& s, const KeywordLine& line) {
            s.undeclaredCharsets.push_back(ParseDefaultCharsetValue(line.upperValue.view()));
          },
          ResetField<&Settings::undeclaredCharsets>};
}

// Every keyword of QUENLIX.CFG. A new keyword is one line here and its field,
// with its default, in Settings.
constexpr KeywordRule kKeywordRules[] = {
    // Path settings keep their case: on POSIX the host's directories are
    // case-sensitive, unlike on DOS.
    AsWritten<&Settings::xpDir>("XPDIR"),
    AsWritten<&Settings::pcFile>("PCFILE"),
    UpperCased<&Settings::timeZone>("TIMEZONE"),
    ThreeStateFlag<&Settings::kludge>("KLUDGE"),
    ThreeStateFlag<&Settings::via>("VIA"),
    ThreeStateFlag<&Settings::seenBy>("SEEN-BY"),
    GateHeaders("GATEHEADER"),
    OwnPid("OWNPID"),
    Tearline("TEARLINE"),
    LogLevel("LOG"),
    ReadFromUpper<&Settings::markError, MarkErrorMask>("MARKERROR"),
    Paths("PATH"),
    Flag<&Settings::ignoreZfidoCfg>("IGNORE_ZFIDO_CFG"),
    Flag<&Settings::ignoreH>("IGNORE-H"),
    Flag<&Settings::deleteEmpty>("DELETE_EMPTY"),
    Flag<&Settings::transformGate>("TRANSFORMGATE"),
    Flag<&Settings::transformKludge>("TRANSFORMKLUDGE"),
    Flag<&Settings::forceIntl>("FORCEINTL"),
    Flag<&Settings::outPath>("OUTPATH"),
    Flag<&Settings::outSeenBy>("OUTSEENBY"),
    Flag<&Settings::connectLines>("CONNECTLINES"),
    Flag<&Settings::autoCrash>("AUTOCRASH"),
    Flag<&Settings::latin>("LATIN"),
    Flag<&Settings::latin>("XLAT"),  // the same setting under its second name
    Flag<&Settings::gateXlat>("GATEXLAT"),
    Flag<&Settings::utf8>("UTF8"),
    Flag<&Settings::decodeCharsets>("DECODECHARSETS"),
    UndeclaredCharsets("DEFAULTCHARSET"),
    Flag<&Settings::createZer>("CREATEZER"),
    Flag<&Settings::newMsgId>("NEWMSGID"),
    Flag<&Settings::ownVia>("OWNVIA"),
    Flag<&Settings::tzutc>("TZUTC"),
    Flag<&Settings::carbonCopy>("CARBONCOPY"),
    Flag<&Settings::pgpKludge>("PGPKLUDGE"),
};

}  // namespace

bool IsKnownKeyword(std::string_view keyword) {
  for (const KeywordRule& rule : kKeywordRules) {
    if (rule.keyword == keyword) return true;
  }
  return false;
}

void ApplyKeyword(Settings& s, const KeywordLine& line) {
  const std::string_view key = line.keyword.view();
  for (const KeywordRule& rule : kKeywordRules) {
    if (rule.keyword == key) {
      rule.apply(s, line);
      return;
    }
  }
}

void ResetKeywordSettings(Settings& s) {
  const Settings defaults;
  for (const KeywordRule& rule : kKeywordRules) rule.reset(s, defaults);
}

bool ParseProductLine(std::string_view line, std::uint32_t& code, std::string_view& name) {
  if (line.empty() || line.front() == ';') return false;
  std::size_t comma = line.find(',');
  if (comma == std::string_view::npos) return false;
  std::uint32_t value = 0;
  if (!ReadHexDigits(line.substr(0, comma), std::string_view::npos, value)) return false;
  if (value > 511) return false;
  std::string_view rest = line.substr(comma + 1);
  code = value;
  name = rest.substr(0, rest.find(','));
  return true;
}

}  // namespace quenlix
