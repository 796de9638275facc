// The built-in decoding of today's character sets into code page 437.
// Expected bytes are code page 437 written out by hand: 0x81 is u-umlaut,
// 0x82 e-acute, 0xE0 alpha and so on.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "fido_to_zc/charset/decoding.h"

namespace quenlix {
namespace {

CharsetName Set(std::string_view name) { return CharsetOfName(name); }

std::string Decoded(CharsetDecoder& decoder, const CharsetName& set, std::string_view text) {
  EXPECT_TRUE(decoder.Available(set));
  std::string out(text.size() * CharsetDecoder::kMaxGrowth, '\0');
  const std::size_t length = decoder.Decode(set, text, reinterpret_cast<std::uint8_t*>(out.data()), out.size());
  EXPECT_LE(length, out.size());
  out.resize(length);
  return out;
}

// Every name of a set that Fido mail declares, in upper and in lower case,
// with a level and without: one line of text in that set, and the bytes
// it has in code page 437, by the code charts.
TEST(CharsetDecoding, NamesOfRealMail) {
  auto decoder = std::make_unique<CharsetDecoder>();
  struct Case {
    const char* name;
    const char* text;
    const char* cp437;
  } cases[] = {
      {"UTF-8", "K\xC3\xB6ln", "K\x94ln"},
      {"UTF8", "K\xC3\xB6ln", "K\x94ln"},
      {"LATIN-1",
       "Gr\xFC\xDF"
       "e",
       "Gr\x81\xE1"
       "e"},
      {"ISO-8859-1",
       "Gr\xFC\xDF"
       "e",
       "Gr\x81\xE1"
       "e"},
      // Lodz, Krakow with their accents.
      {"LATIN-2",
       "\xA3\xF3"
       "d\xBC, Krak\xF3w",
       "L\xA2"
       "dz, Krak\xA2w"},
      {"ISO-8859-2",
       "\xA3\xF3"
       "d\xBC, Krak\xF3w",
       "L\xA2"
       "dz, Krak\xA2w"},
      {"LATIN-3", "\xE6u \xFC", "cu \x81"},
      {"ISO-8859-3", "\xE6u \xFC", "cu \x81"},
      {"LATIN-4", "\xE0 \xE4", "a \x84"},
      {"ISO-8859-4", "\xE0 \xE4", "a \x84"},
      // Turkish "Dogu isik" with its dotless i, g breve and s cedilla.
      {"LATIN-5", "Do\xF0u \xFD\xFE\xFDk", "Dogu isik"},
      {"ISO-8859-9", "Do\xF0u \xFD\xFE\xFDk", "Dogu isik"},
      {"LATIN-6", "\xBA\xE6", "s\x91"},
      {"ISO-8859-10", "\xBA\xE6", "s\x91"},
      {"LATIN-7", "\xE8\xE4\xFE", "c\x84z"},
      {"ISO-8859-13", "\xE8\xE4\xFE", "c\x84z"},
      {"LATIN-8", "\xF0\xE9", "w\x82"},
      {"ISO-8859-14", "\xF0\xE9", "w\x82"},
      {"LATIN-9", "5 \xA4, \xBD", "5 EUR, oe"},
      {"ISO-8859-15", "5 \xA4, \xBD", "5 EUR, oe"},
      {"LATIN-10",
       "\xFE"
       "ar\xE3",
       "tara"},
      {"ISO-8859-16",
       "\xFE"
       "ar\xE3",
       "tara"},
      {"ISO-8859-5", "\xBF\xE0\xD8\xD2\xD5\xE2", "Privet"},
      {"ISO-8859-6", "\xC7", "<U+0627>"},
      {"ISO-8859-7", "\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC", "Ellinika"},
      {"ISO-8859-8", "\xE0", "<U+05D0>"},
      {"ISO-8859-11", "\xA1", "<U+0E01>"},
      {"CP850", "\x81\x9B", "\x81o"},
      {"CP852", "\x9F\x88\xA7\xA5", "clza"},
      {"CP855", "\xA6\xA0", "da"},
      {"CP857", "Do\xA7u \x8D\x9F\x8Dk", "Dogu isik"},
      {"CP858", "5 \xD5", "5 EUR"},
      {"CP860", "p\x84o", "pao"},
      {"CP861", "\x8Ding", "Thing"},
      {"CP862", "\x80", "<U+05D0>"},
      {"CP863", "\x8E la", "A la"},
      {"CP865", "\x9B", "o"},
      // "Navalnyi": 0x8D is the capital N here.
      {"CP866", "\x8D\xA0\xA2\xA0\xAB\xEC\xAD\xEB\xA9", "Navalnyi"},
      {"FIDO7", "\x8D\xA0\xA2\xA0\xAB\xEC\xAD\xEB\xA9", "Navalnyi"},
      {"+7_FIDO", "\x8D\xA0\xA2\xA0\xAB\xEC\xAD\xEB\xA9", "Navalnyi"},
      // Alpha alone, and pi alpha, which code page 437 has.
      {"CP869", "\xA4 \xEA\xD6", "A \xE3\xE0"},
      {"CP1250",
       "\xA3\xF3"
       "d\x9F",
       "L\xA2"
       "dz"},
      {"CP1251", "\xCF\xF0\xE8\xE2\xE5\xF2", "Privet"},
      {"CP1252", "\x80 \x84x\x93", "EUR \"x\""},
      {"CP1253", "\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC", "Ellinika"},
      {"CP1254", "Do\xF0u \xFD\xFE\xFDk", "Dogu isik"},
      {"CP1255", "\xE0", "<U+05D0>"},
      {"CP1256", "\xC7", "<U+0627>"},
      {"CP1257", "\xE8\xE4\xFE", "c\x84z"},
      {"CP1258", "\xF0\xF5", "do"},
      {"KOI8-R", "\xF0\xD2\xC9\xD7\xC5\xD4", "Privet"},
      {"KOI8-U", "\xF0\xD2\xC9\xD7\xA6\xD4", "Privit"},
      {"MAC", "\x8A\x9F", "\x84\x81"},
      {"MACINTOSH", "\x8A\x9F", "\x84\x81"},
      // A name of no table that iconv knows.
      {"WINDOWS-1250",
       "\xA3\xF3"
       "d\x9F",
       "L\xA2"
       "dz"},
  };
  for (const Case& c : cases) {
    const std::string upper = c.name;
    std::string lower = upper;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const CharsetName set = CharsetOfName(upper);
    for (const std::string& name : {upper, lower, upper + " 2", lower + " 4"}) {
      const CharsetName named = CharsetOfName(name);
      EXPECT_TRUE(named == set) << name;
      EXPECT_EQ(Decoded(*decoder, named, c.text), c.cp437) << name;
    }
  }

  // The host's own set under its names: nothing to decode.
  for (const char* name : {"IBMPC 2", "ibmpc", "CP437 2", "cp437", "IBM437", "PC-8 2", "ASCII 1", "us-ascii"}) {
    EXPECT_EQ(CharsetOfName(name).kind, CharsetKind::CodePage437) << name;
    EXPECT_FALSE(decoder->Available(CharsetOfName(name))) << name;
  }
  // Not a name, or a name of no set this decoder takes: iconv options, an
  // empty value, sets of several bytes a character or not on top of ASCII,
  // a set nobody knows. Such mail stays as it came.
  for (const char* name : {"", " UTF-8 4", "CP1250//TRANSLIT", "UTF-8/", "L\xC3\xA4TIN"}) {
    EXPECT_EQ(CharsetOfName(name).kind, CharsetKind::Unknown) << name;
  }
  for (const char* name : {"UTF-16 2", "UTF-84", "GBK", "SHIFT_JIS", "IBM037", "NO-SUCH-SET 2"}) {
    EXPECT_FALSE(decoder->Available(CharsetOfName(name))) << name;
  }
}

TEST(CharsetDecoding, Utf8IntoCodePage437) {
  auto decoder = std::make_unique<CharsetDecoder>();
  struct Case {
    const char* utf8;
    const char* cp437;
  } cases[] = {
      // German, French: letters the code page has.
      {"Gr\xC3\xBC\xC3\x9F"
       "e, \xC3\x84rger",
       "Gr\x81\xE1"
       "e, \x8Erger"},
      {"\xC3\xA9l\xC3\xA8ve \xC3\xA0 No\xC3\xABl, c\xC5\x93ur", "\x82l\x8Ave \x85 No\x89l, coeur"},
      // Czech: the accents the code page lacks are dropped.
      {"P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88",
       "Pr\xA1lis zlutoucky kun"},
      {"\xC3\xBAp\xC4\x9Bl \xC4\x8F\xC3\xA1"
       "belsk\xC3\xA9 \xC3\xB3"
       "dy",
       "\xA3pel d\xA0"
       "belsk\x82 \xA2"
       "dy"},
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "L\xA2"
       "dz"},
      // Typography in ASCII, the euro sign spelt out.
      {"\xE2\x80\x9EJa\xE2\x80\x9C, \xE2\x80\x98no\xE2\x80\x99", "\"Ja\", 'no'"},
      {"a \xE2\x80\x93 b \xE2\x80\x94 c\xE2\x80\xA6", "a - b -- c..."},
      {"5 \xE2\x82\xAC, \xC2\xA9 2026\xE2\x84\xA2", "5 EUR, (C) 2026TM"},
      // Cyrillic by ICAO Doc 9303, capitals in the case of their word.
      {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "Privet"},
      {"\xD0\xA9\xD1\x83\xD0\xBA\xD0\xB0 \xD0\xA9\xD0\xA3\xD0\x9A\xD0\x90", "Shchuka SHCHUKA"},
      {"\xD0\x96\xD1\x91\xD0\xBB\xD1\x82\xD1\x8B\xD0\xB9", "Zheltyi"},
      {"\xD0\xBE\xD0\xB1\xD1\x8A\xD1\x91\xD0\xBC, \xD0\x9F\xD1\x8C\xD0\xB5\xD1\x81\xD0\xB0", "obieem, Pesa"},
      {"\xD0\xAE\xD0\xBB\xD1\x8F \xD0\xAE \xD0\xAE\xD0\xAE", "Iulia Iu IUIU"},
      {"\xD0\x84\xD0\x87\xD2\x90 \xD1\x98\xD1\x9F", "IEIG jdz"},
      // Greek: a word stays Greek where the code page has every letter of
      // it, accents dropped; any other word is Latin by ISO 843, with its
      // rules for gamma and upsilon, never half one, half the other.
      {"\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC", "Ellinika"},
      {"\xCF\x80\xCE\xAC\xCF\x83\xCE\xB1 \xCE\xA3\xCE\xA6 \xCE\x98\xCE\xAD\xCE\xBC\xCE\xB1",
       "\xE3\xE0\xE5\xE0 \xE4\xE8 Thema"},
      {"\xCE\xB1"
       "b\xCF\x80",
       "\xE0"
       "b\xE3"},  // a Latin letter between two words
      {"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", "Athina"},
      {"\xCE\x95\xCF\x85\xCF\x81\xCF\x8E\xCF\x80\xCE\xB7", "Europi"},
      {"\xCE\xAC\xCE\xB3\xCE\xB3\xCE\xB5\xCE\xBB\xCE\xBF\xCF\x82", "angelos"},
      {"\xCE\x98\xCE\xB5\xCF\x8C\xCF\x82 \xCE\xA7\xCE\x91\xCE\x9F\xCE\xA3 \xCE\xA7\xCE\xAC\xCE\xBF\xCF\x82",
       "Theos CHAOS Chaos"},
      {"\xCE\xB1\xCF\x8B \xCF\x88\xCF\x85\xCF\x87\xCE\xAE", "ay psychi"},
      // Invisible characters leave nothing; a character without any plain
      // form is named by its code point.
      {"e\xCC\x81"
       "a\xE2\x80\x8D"
       "b\xEF\xBB\xBF"
       "c\xC2\xAD"
       "d",
       "eabcd"},
      {"\xF0\x9F\x98\x80 \xE4\xB8\xAD \xD7\x90", "<U+1F600> <U+4E2D> <U+05D0>"},
      // Bytes that are not valid UTF-8 are kept as they came.
      {"a\xC3(b", "a\xC3(b"},
      {"\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80", "\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80"},
      {"\xFC"
       "ber \xE2\x82",
       "\xFC"
       "ber \xE2\x82"},
      {"\x01\x7F\xC2\xA0", "\x01\x7F\xFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decoded(*decoder, Set("UTF-8"), c.utf8), c.cp437) << c.utf8;
  // A capacity smaller than the result still gives the whole length.
  std::uint8_t two[2];
  EXPECT_EQ(decoder->Decode(Set("UTF-8"), "\xE2\x82\xAC", two, sizeof two), 3u);
  EXPECT_EQ(two[0], 'E');
  EXPECT_EQ(two[1], 'U');
  EXPECT_EQ(decoder->Decode(Set("UTF-8"), "\xD0\xA9", nullptr, 0), 4u);
}

TEST(CharsetDecoding, SingleByteSets) {
  auto decoder = std::make_unique<CharsetDecoder>();
  struct Case {
    CharsetName set;
    const char* text;
    const char* cp437;
  } cases[] = {
      {Set("LATIN-1"),
       "Gr\xFC\xDF"
       "e \xE9t\xE9 \xA9 \xBE",
       "Gr\x81\xE1"
       "e \x82t\x82 (C) 3/4"},
      {Set("LATIN-1"), "\x85|\xA4", "<U+0085>|*"},  // a control character, the currency sign
      {Set("LATIN-9"), "\xA4 \xBD \xA6", "EUR oe S"},
      {Set("CP1252"), "\x80 \x84x\x93 \x96 \x97 \x85 \x8A", "EUR \"x\" - -- ... S"},
      {Set("CP1252"),
       "a\x81"
       "b",
       "a\x81"
       "b"},  // a byte the set does not define
      {Set("CP850"), "\x81\x9B\x9D\xB5", "\x81oOA"},
      {Set("CP852"), "\x9F\x88\xA7\xA5", "clza"},
      {Set("CP866"), "\x8F\xE0\xA8\xA2\xA5\xE2 \xF0\xF1 \xFC", "Privet Ee No"},
      {Set("CP1251"), "\xCF\xF0\xE8\xE2\xE5\xF2 \xA8 \xB9", "Privet E No"},
      {Set("KOI8-R"), "\xF0\xD2\xC9\xD7\xC5\xD4 \xB3\xA3 \xFE\xC1\xCA", "Privet Ee Chai"},
      {Set("MAC"), "\x8A\x9F\xDB \xD2\xD3\xC9",
       "\x84\x81"
       "EUR \"\"..."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decoded(*decoder, c.set, c.text), c.cp437) << c.set.iconvName.view() << " " << c.text;
  }
}

// Every character of the single-byte sets has a form of at most four bytes
// in code page 437, never a lost one nor a "?" of embarrassment; only the
// control characters of Latin-1 and Latin-9 and the Apple logo (a private
// character) are named by their code points, the soft hyphen leaves nothing.
TEST(CharsetDecoding, EverySingleByteCharacterHasAPlainForm) {
  auto decoder = std::make_unique<CharsetDecoder>();
  const CharsetName sets[] = {Set("LATIN-1"), Set("LATIN-9"), Set("CP850"),  Set("CP852"), Set("CP866"),
                              Set("CP1251"),  Set("CP1252"),  Set("KOI8-R"), Set("MAC")};
  for (const CharsetName& set : sets) {
    const bool isoControls = set == Set("LATIN-1") || set == Set("LATIN-9");
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      const std::string in(1, static_cast<char>(byte));
      const std::string out = Decoded(*decoder, set, in);
      const bool undefined = set == Set("CP1252") && out == in;
      if (isoControls && byte <= 0x9F) {
        EXPECT_EQ(out.substr(0, 5), "<U+00") << set.iconvName.view() << " " << byte;
        continue;
      }
      if (set == Set("MAC") && byte == 0xF0) continue;
      if (undefined) continue;
      const bool softHyphen = out.empty();
      EXPECT_TRUE(!out.empty() || softHyphen) << set.iconvName.view() << " " << byte;
      EXPECT_LE(out.size(), 4u) << set.iconvName.view() << " " << byte << " " << out;
      EXPECT_EQ(out.find("<U+"), std::string::npos) << set.iconvName.view() << " " << byte << " " << out;
      EXPECT_EQ(out.find('?'), std::string::npos) << set.iconvName.view() << " " << byte;
    }
  }
}

// The text fed to a stream in the pieces that cuts (offsets, ascending)
// make, then flushed.
std::string Streamed(CharsetDecoder& decoder, const CharsetName& set, std::string_view text,
                     const std::vector<std::size_t>& cuts) {
  EXPECT_TRUE(decoder.Available(set));
  CharsetStream stream(decoder, set);
  std::vector<std::uint8_t> out(CharsetStream::kMaxOutput);
  std::string decoded;
  auto put = [&](std::size_t n) { decoded.append(reinterpret_cast<const char*>(out.data()), n); };
  std::size_t at = 0;
  for (std::size_t cut : cuts) {
    put(stream.Feed(reinterpret_cast<const std::uint8_t*>(text.data()) + at, cut - at, out.data()));
    at = cut;
  }
  put(stream.Feed(reinterpret_cast<const std::uint8_t*>(text.data()) + at, text.size() - at, out.data()));
  put(stream.Flush(out.data()));
  return decoded;
}

// A text in pieces decodes as in one piece, wherever the pieces are cut:
// inside a sequence of two, three or four bytes, between a letter and the
// neighbour its transliteration looks at, among bytes that are no UTF-8.
TEST(CharsetDecoding, TextInPiecesDecodesAsInOne) {
  auto decoder = std::make_unique<CharsetDecoder>();
  struct Case {
    CharsetName set;
    const char* text;
    const char* cp437;
  } cases[] = {
      {Set("UTF-8"),
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x98\x80 \xD0\x96\xD0\xA3\xD0\x9A \xD0\x96\xD1\x83\xD0\xBA",
       "Gr\x81\xE1"
       "e EUR <U+1F600> ZHUK Zhuk"},
      // Gamma before kappa is "n", upsilon behind alpha "u".
      {Set("UTF-8"), "\xCE\xB3\xCE\xBA\xCE\xB1\xCF\x85", "nkau"},
      // A word's letters wait for the rest of it.
      {Set("UTF-8"),
       "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC \xCF\x80\xCE\xAC\xCF\x83\xCE\xB1",
       "Ellinika \xE3\xE0\xE5\xE0"},
      // Bytes that are no UTF-8 stay, a sequence cut off by a line end or
      // by the end of the text too.
      {Set("UTF-8"), "a\xC3(\xE2\x82\r\n\xBF\xC3\xA4\xE2\x82", "a\xC3(\xE2\x82\r\n\xBF\x84\xE2\x82"},
      {Set("CP866"), "\x86\x93\x8A \x86\xE3\xAA", "ZHUK Zhuk"},
      {Set("LATIN-1"), "\xA9 \xFC", "(C) \x81"},
  };
  for (const Case& c : cases) {
    const std::string_view text = c.text;
    EXPECT_EQ(Streamed(*decoder, c.set, text, {}), c.cp437) << c.text;
    for (std::size_t i = 0; i <= text.size(); ++i) {
      for (std::size_t j = i; j <= text.size(); ++j) {
        ASSERT_EQ(Streamed(*decoder, c.set, text, {i, j}), c.cp437) << c.text << " cut at " << i << " and " << j;
      }
    }
  }

  // A flush behind a line end goes on as if there had been none.
  ASSERT_TRUE(decoder->Available(Set("UTF-8")));
  CharsetStream stream(*decoder, Set("UTF-8"));
  std::vector<std::uint8_t> out(CharsetStream::kMaxOutput);
  const std::string_view lines = "\xD0\x96\r\n\xD0\xA3\xD0\x9A";
  std::string decoded;
  decoded.append(reinterpret_cast<const char*>(out.data()),
                 stream.Feed(reinterpret_cast<const std::uint8_t*>(lines.data()), 4, out.data()));
  decoded.append(reinterpret_cast<const char*>(out.data()), stream.Flush(out.data()));
  decoded.append(reinterpret_cast<const char*>(out.data()),
                 stream.Feed(reinterpret_cast<const std::uint8_t*>(lines.data()) + 4, 4, out.data()));
  decoded.append(reinterpret_cast<const char*>(out.data()), stream.Flush(out.data()));
  EXPECT_EQ(decoded, "Zh\r\nUK");
}

// Pieces as large as a stream takes, each of which cuts a three-byte
// sign, and output that grows to three bytes for each.
TEST(CharsetDecoding, WholePiecesCutSequences) {
  auto decoder = std::make_unique<CharsetDecoder>();
  std::string text;
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    text += "\xE2\x82\xAC";
    expected += "EUR";
  }
  EXPECT_EQ(Streamed(*decoder, Set("UTF-8"), text, {CharsetStream::kMaxPiece, 2 * CharsetStream::kMaxPiece}), expected);

  // A word of more letters than the decision looks at, across pieces:
  // pi alpha all through stays Greek; one lambda makes the letters around
  // it Latin.
  std::string greek;
  std::string greekExpected;
  for (int i = 0; i < 2100; ++i) {
    greek += "\xCF\x80";
    greekExpected += "\xE3";
  }
  EXPECT_EQ(Streamed(*decoder, Set("UTF-8"), greek, {CharsetStream::kMaxPiece - 1, CharsetStream::kMaxPiece + 7}),
            greekExpected);
  EXPECT_EQ(Streamed(*decoder, Set("UTF-8"), "\xCE\xBB" + greek, {CharsetStream::kMaxPiece}),
            Decoded(*decoder, Set("UTF-8"), "\xCE\xBB" + greek));
  const std::string mixed = Decoded(*decoder, Set("UTF-8"), "\xCE\xBB" + greek);
  EXPECT_EQ(mixed.substr(0, 4), "lppp");
  EXPECT_EQ(mixed.substr(mixed.size() - 3), "\xE3\xE3\xE3");
}

}  // namespace
}  // namespace quenlix
