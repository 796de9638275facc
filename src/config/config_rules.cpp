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

void ApplyKeyword(Settings& s, const KeywordLine& line) {
  const std::string_view key = line.keyword.view();
  const std::string_view upper = line.upperValue.view();
  const bool flag = FlagValue(upper);

  // Path settings keep their case: on POSIX the host's directories are
  // case-sensitive, unlike on DOS.
  if (key == "XPDIR") {
    s.xpDir = line.value;
  } else if (key == "PCFILE") {
    s.pcFile = line.value;
  } else if (key == "TIMEZONE") {
    s.timeZone = upper;
  } else if (key == "KLUDGE") {
    s.kludge = ThreeStateValue(upper);
  } else if (key == "VIA") {
    s.via = ThreeStateValue(upper);
  } else if (key == "SEEN-BY") {
    s.seenBy = ThreeStateValue(upper);
  } else if (key == "GATEHEADER") {
    if (s.gateHeaderCount < static_cast<int>(s.gateHeader.size())) {
      s.gateHeader[static_cast<std::size_t>(s.gateHeaderCount++)] = line.value;
    }
  } else if (key == "OWNPID") {
    // An empty value is set, to nothing.
    if (MeansNotSet(line.value.view())) s.ownPid.reset();
    else s.ownPid = Text<32>(line.value.view());
  } else if (key == "TEARLINE") {
    // NONE in any case, or the text "~" that the tearline writer has always
    // read the same way, asks for no tearline.
    if (MeansNotSet(line.value.view())) s.tearline = TearlineSetting{};
    else if (upper == "NONE" || line.value == "~") s.tearline = TearlineSetting::NoTearline();
    else s.tearline = TearlineSetting::Own(line.value.view());
  } else if (key == "LOG") {
    if (upper == "OFF") s.logLevel = kLogOff;
    else if (upper == "NORMAL") s.logLevel = kLogNormal;
    else if (upper == "ALL") s.logLevel = kLogAll;
  } else if (key == "MARKERROR") {
    s.markError = MarkErrorMask(upper);
  } else if (key == "PATH") {
    s.configHasPaths = true;
    s.paths.push_back(ParsePathValue(upper));
  } else if (key == "IGNORE_ZFIDO_CFG") {
    s.ignoreZfidoCfg = flag;
  } else if (key == "IGNORE-H") {
    s.ignoreH = flag;
  } else if (key == "DELETE_EMPTY") {
    s.deleteEmpty = flag;
  } else if (key == "TRANSFORMGATE") {
    s.transformGate = flag;
  } else if (key == "TRANSFORMKLUDGE") {
    s.transformKludge = flag;
  } else if (key == "FORCEINTL") {
    s.forceIntl = flag;
  } else if (key == "OUTPATH") {
    s.outPath = flag;
  } else if (key == "OUTSEENBY") {
    s.outSeenBy = flag;
  } else if (key == "CONNECTLINES") {
    s.connectLines = flag;
  } else if (key == "AUTOCRASH") {
    s.autoCrash = flag;
  } else if (key == "LATIN" || key == "XLAT") {
    s.latin = flag;
  } else if (key == "GATEXLAT") {
    s.gateXlat = flag;
  } else if (key == "CREATEZER") {
    s.createZer = flag;
  } else if (key == "NEWMSGID") {
    s.newMsgId = flag;
  } else if (key == "OWNVIA") {
    s.ownVia = flag;
  } else if (key == "CARBONCOPY") {
    s.carbonCopy = flag;
  } else if (key == "PGPKLUDGE") {
    s.pgpKludge = flag;
  }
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
