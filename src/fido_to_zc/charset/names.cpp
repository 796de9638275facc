#include "fido_to_zc/charset/names.h"

#include "base/text_utils.h"

namespace quenlix {

namespace {

struct KnownName {
  std::string_view fido;  // upper case, as CharsetOfName compares it
  CharsetKind kind;
  std::string_view iconv;
};

// Every name of a set that Fido mail is known to declare: the FTS-5003
// identifiers and the aliases of real mail. The iconv names are those that
// the C libraries agree on (IBM850 rather than CP850, which not every one
// knows).
constexpr KnownName kKnownNames[] = {
    // The host's own set under its names; ASCII has no upper half, and a
    // byte there is taken as the PC had it.
    {"IBMPC", CharsetKind::CodePage437, ""},
    {"CP437", CharsetKind::CodePage437, ""},
    {"IBM437", CharsetKind::CodePage437, ""},
    {"PC-8", CharsetKind::CodePage437, ""},
    {"ASCII", CharsetKind::CodePage437, ""},
    {"US-ASCII", CharsetKind::CodePage437, ""},
    {"UTF-8", CharsetKind::Utf8, "UTF-8"},
    {"UTF8", CharsetKind::Utf8, "UTF-8"},
    // The ISO 8859 Latin alphabets by their numbers, which are not those of
    // the parts of ISO 8859 from LATIN-5 on.
    {"LATIN-1", CharsetKind::Other, "ISO-8859-1"},
    {"LATIN-2", CharsetKind::Other, "ISO-8859-2"},
    {"LATIN-3", CharsetKind::Other, "ISO-8859-3"},
    {"LATIN-4", CharsetKind::Other, "ISO-8859-4"},
    {"LATIN-5", CharsetKind::Other, "ISO-8859-9"},
    {"LATIN-6", CharsetKind::Other, "ISO-8859-10"},
    {"LATIN-7", CharsetKind::Other, "ISO-8859-13"},
    {"LATIN-8", CharsetKind::Other, "ISO-8859-14"},
    {"LATIN-9", CharsetKind::Other, "ISO-8859-15"},
    {"LATIN-10", CharsetKind::Other, "ISO-8859-16"},
    {"ISO-8859-1", CharsetKind::Other, "ISO-8859-1"},
    {"ISO-8859-2", CharsetKind::Other, "ISO-8859-2"},
    {"ISO-8859-3", CharsetKind::Other, "ISO-8859-3"},
    {"ISO-8859-4", CharsetKind::Other, "ISO-8859-4"},
    {"ISO-8859-5", CharsetKind::Other, "ISO-8859-5"},
    {"ISO-8859-6", CharsetKind::Other, "ISO-8859-6"},
    {"ISO-8859-7", CharsetKind::Other, "ISO-8859-7"},
    {"ISO-8859-8", CharsetKind::Other, "ISO-8859-8"},
    {"ISO-8859-9", CharsetKind::Other, "ISO-8859-9"},
    {"ISO-8859-10", CharsetKind::Other, "ISO-8859-10"},
    {"ISO-8859-11", CharsetKind::Other, "ISO-8859-11"},
    {"ISO-8859-13", CharsetKind::Other, "ISO-8859-13"},
    {"ISO-8859-14", CharsetKind::Other, "ISO-8859-14"},
    {"ISO-8859-15", CharsetKind::Other, "ISO-8859-15"},
    {"ISO-8859-16", CharsetKind::Other, "ISO-8859-16"},
    // The code pages of DOS.
    {"CP850", CharsetKind::Other, "IBM850"},
    {"CP852", CharsetKind::Other, "IBM852"},
    {"CP855", CharsetKind::Other, "IBM855"},
    {"CP857", CharsetKind::Other, "IBM857"},
    {"CP858", CharsetKind::Other, "IBM858"},
    {"CP860", CharsetKind::Other, "IBM860"},
    {"CP861", CharsetKind::Other, "IBM861"},
    {"CP862", CharsetKind::Other, "IBM862"},
    {"CP863", CharsetKind::Other, "IBM863"},
    {"CP864", CharsetKind::Other, "IBM864"},
    {"CP865", CharsetKind::Other, "IBM865"},
    {"CP866", CharsetKind::Other, "IBM866"},
    {"CP869", CharsetKind::Other, "IBM869"},
    // The Russian nets' names for code page 866.
    {"FIDO7", CharsetKind::Other, "IBM866"},
    {"+7_FIDO", CharsetKind::Other, "IBM866"},
    // The code pages of Windows.
    {"CP1250", CharsetKind::Other, "CP1250"},
    {"CP1251", CharsetKind::Other, "CP1251"},
    {"CP1252", CharsetKind::Other, "CP1252"},
    {"CP1253", CharsetKind::Other, "CP1253"},
    {"CP1254", CharsetKind::Other, "CP1254"},
    {"CP1255", CharsetKind::Other, "CP1255"},
    {"CP1256", CharsetKind::Other, "CP1256"},
    {"CP1257", CharsetKind::Other, "CP1257"},
    {"CP1258", CharsetKind::Other, "CP1258"},
    {"KOI8-R", CharsetKind::Other, "KOI8-R"},
    {"KOI8-U", CharsetKind::Other, "KOI8-U"},
    {"MAC", CharsetKind::Other, "MACINTOSH"},
    {"MACINTOSH", CharsetKind::Other, "MACINTOSH"},
};

// A name a stranger writes goes to iconv_open only when it can be no more
// than a name: "//" would add options there, and nothing else is needed by
// any set's name.
bool MayNameASet(std::string_view name) {
  if (name.empty() || name.size() > 32) return false;
  for (char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == ':' || c == '+';
    if (!plain) return false;
  }
  return true;
}

// An area name against a pattern of the configuration, both upper case:
// "*" stands for any run of characters, dots included ("RU.*" takes
// RU.FIDO.NEWS), "?" for one. Greedy with one step back, so never more
// than a pass per "*".
bool AreaMatches(std::string_view pattern, std::string_view area) {
  std::size_t p = 0;
  std::size_t a = 0;
  std::size_t star = std::string_view::npos;
  std::size_t starArea = 0;
  while (a < area.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == area[a])) {
      ++p;
      ++a;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      starArea = a;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      a = ++starArea;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

CharsetName CharsetOfName(std::string_view declared) {
  // The names are ASCII, and upper-casing maps no other byte into ASCII,
  // so this is a comparison without regard to ASCII case.
  const LineText word = UpperCase(declared.substr(0, declared.find(' ')));
  CharsetName result;
  for (const KnownName& known : kKnownNames) {
    if (word == known.fido) {
      result.kind = known.kind;
      result.iconvName = known.iconv;
      return result;
    }
  }
  if (MayNameASet(word.view())) {
    result.kind = CharsetKind::Other;
    result.iconvName = word.view();
  }
  return result;
}

std::string_view UndeclaredCharsetFor(const Settings& settings, std::string_view area) {
  for (const UndeclaredCharset& entry : settings.undeclaredCharsets) {
    if (entry.areaPattern.empty()) return entry.charset.view();
    // A pattern names echo areas; netmail has none.
    if (!area.empty() && AreaMatches(entry.areaPattern.view(), area)) return entry.charset.view();
  }
  return {};
}

bool UndeclaredCharsetDependsOnArea(const Settings& settings) {
  for (const UndeclaredCharset& entry : settings.undeclaredCharsets) {
    if (!entry.areaPattern.empty()) return true;
  }
  return false;
}

bool UndeclaredMailHasSoftReturns(const Settings& settings, std::string_view area) {
  const std::string_view charset = UndeclaredCharsetFor(settings, area);
  if (charset.empty()) return true;
  const CharsetKind kind = CharsetOfName(charset).kind;
  return kind == CharsetKind::CodePage437 || kind == CharsetKind::Unknown;
}

}  // namespace quenlix
