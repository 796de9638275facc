// The built-in decoding of today's character sets into code page 437.
// Expected bytes are code page 437 written out by hand: 0x81 is u-umlaut,
// 0x82 e-acute, 0xE0 alpha and so on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fido_to_zc/charset_decoding.h"

namespace quenlix {
namespace {

std::string Decoded(CharsetDecoder& decoder, BuiltInCharset set, std::string_view text) {
  EXPECT_TRUE(decoder.Available(set));
  std::string out(text.size() * CharsetDecoder::kMaxGrowth, '\0');
  const std::size_t length = decoder.Decode(set, text, reinterpret_cast<std::uint8_t*>(out.data()), out.size());
  EXPECT_LE(length, out.size());
  out.resize(length);
  return out;
}

TEST(CharsetDecoding, DeclaredNames) {
  struct Case {
    const char* declared;
    BuiltInCharset set;
  } cases[] = {
      {"UTF-8 4", BuiltInCharset::Utf8},
      {"utf-8", BuiltInCharset::Utf8},
      {"LATIN-1 2", BuiltInCharset::Latin1},
      {"latin-1 2", BuiltInCharset::Latin1},
      {"ISO-8859-1", BuiltInCharset::Latin1},
      {"LATIN-9 2", BuiltInCharset::Latin9},
      {"ISO-8859-15", BuiltInCharset::Latin9},
      {"CP850 2", BuiltInCharset::Cp850},
      {"CP852 2", BuiltInCharset::Cp852},
      {"CP866 2", BuiltInCharset::Cp866},
      {"CP1251 2", BuiltInCharset::Cp1251},
      {"CP1252 2", BuiltInCharset::Cp1252},
      {"KOI8-R 2", BuiltInCharset::Koi8R},
      {"MAC 2", BuiltInCharset::Mac},
      // The host's own set, and names that are none of these.
      {"IBMPC 2", BuiltInCharset::None},
      {"CP437 2", BuiltInCharset::None},
      {"ASCII 1", BuiltInCharset::None},
      {"", BuiltInCharset::None},
      {"UTF-84", BuiltInCharset::None},
      {"LATIN-2 2", BuiltInCharset::None},
      {"XUTF-8 4", BuiltInCharset::None},
      {" UTF-8 4", BuiltInCharset::None},
  };
  for (const Case& c : cases) EXPECT_EQ(BuiltInCharsetOf(c.declared), c.set) << c.declared;
  CharsetDecoder decoder;
  EXPECT_FALSE(decoder.Available(BuiltInCharset::None));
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
      // Greek: what the code page has stays, accents go, the rest by
      // ISO 843 with its rules for gamma and upsilon.
      {"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", "Athin\xE0"},
      {"\xCE\x95\xCF\x85\xCF\x81\xCF\x8E\xCF\x80\xCE\xB7", "Euro\xE3i"},
      {"\xCE\xAC\xCE\xB3\xCE\xB3\xCE\xB5\xCE\xBB\xCE\xBF\xCF\x82", "\xE0ng\xEElos"},
      {"\xCE\x98\xCE\xB5\xCF\x8C\xCF\x82 \xCE\xA7\xCE\x91\xCE\x9F\xCE\xA3 \xCE\xA7\xCE\xAC\xCE\xBF\xCF\x82",
       "\xE9\xEEos CHAO\xE4 Ch\xE0os"},
      {"\xCE\xB1\xCF\x8B \xCF\x88\xCF\x85\xCF\x87\xCE\xAE", "\xE0y psychi"},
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
  for (const Case& c : cases) EXPECT_EQ(Decoded(*decoder, BuiltInCharset::Utf8, c.utf8), c.cp437) << c.utf8;
  // A capacity smaller than the result still gives the whole length.
  std::uint8_t two[2];
  EXPECT_EQ(decoder->Decode(BuiltInCharset::Utf8, "\xE2\x82\xAC", two, sizeof two), 3u);
  EXPECT_EQ(two[0], 'E');
  EXPECT_EQ(two[1], 'U');
  EXPECT_EQ(decoder->Decode(BuiltInCharset::Utf8, "\xD0\xA9", nullptr, 0), 4u);
}

TEST(CharsetDecoding, SingleByteSets) {
  auto decoder = std::make_unique<CharsetDecoder>();
  struct Case {
    BuiltInCharset set;
    const char* text;
    const char* cp437;
  } cases[] = {
      {BuiltInCharset::Latin1,
       "Gr\xFC\xDF"
       "e \xE9t\xE9 \xA9 \xBE",
       "Gr\x81\xE1"
       "e \x82t\x82 (C) 3/4"},
      {BuiltInCharset::Latin1, "\x85|\xA4", "<U+0085>|*"},  // a control character, the currency sign
      {BuiltInCharset::Latin9, "\xA4 \xBD \xA6", "EUR oe S"},
      {BuiltInCharset::Cp1252, "\x80 \x84x\x93 \x96 \x97 \x85 \x8A", "EUR \"x\" - -- ... S"},
      {BuiltInCharset::Cp1252,
       "a\x81"
       "b",
       "a\x81"
       "b"},  // a byte the set does not define
      {BuiltInCharset::Cp850, "\x81\x9B\x9D\xB5", "\x81oOA"},
      {BuiltInCharset::Cp852, "\x9F\x88\xA7\xA5", "clza"},
      {BuiltInCharset::Cp866, "\x8F\xE0\xA8\xA2\xA5\xE2 \xF0\xF1 \xFC", "Privet Ee No"},
      {BuiltInCharset::Cp1251, "\xCF\xF0\xE8\xE2\xE5\xF2 \xA8 \xB9", "Privet E No"},
      {BuiltInCharset::Koi8R, "\xF0\xD2\xC9\xD7\xC5\xD4 \xB3\xA3 \xFE\xC1\xCA", "Privet Ee Chai"},
      {BuiltInCharset::Mac, "\x8A\x9F\xDB \xD2\xD3\xC9",
       "\x84\x81"
       "EUR \"\"..."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decoded(*decoder, c.set, c.text), c.cp437) << static_cast<int>(c.set) << " " << c.text;
  }
}

// Every character of the single-byte sets has a form of at most four bytes
// in code page 437, never a lost one nor a "?" of embarrassment; only the
// control characters of Latin-1 and Latin-9 and the Apple logo (a private
// character) are named by their code points, the soft hyphen leaves nothing.
TEST(CharsetDecoding, EverySingleByteCharacterHasAPlainForm) {
  auto decoder = std::make_unique<CharsetDecoder>();
  const BuiltInCharset sets[] = {BuiltInCharset::Latin1, BuiltInCharset::Latin9, BuiltInCharset::Cp850,
                                 BuiltInCharset::Cp852,  BuiltInCharset::Cp866,  BuiltInCharset::Cp1251,
                                 BuiltInCharset::Cp1252, BuiltInCharset::Koi8R,  BuiltInCharset::Mac};
  for (BuiltInCharset set : sets) {
    const bool isoControls = set == BuiltInCharset::Latin1 || set == BuiltInCharset::Latin9;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      const std::string in(1, static_cast<char>(byte));
      const std::string out = Decoded(*decoder, set, in);
      const bool undefined = set == BuiltInCharset::Cp1252 && out == in;
      if (isoControls && byte <= 0x9F) {
        EXPECT_EQ(out.substr(0, 5), "<U+00") << static_cast<int>(set) << " " << byte;
        continue;
      }
      if (set == BuiltInCharset::Mac && byte == 0xF0) continue;
      if (undefined) continue;
      const bool softHyphen = out.empty();
      EXPECT_TRUE(!out.empty() || softHyphen) << static_cast<int>(set) << " " << byte;
      EXPECT_LE(out.size(), 4u) << static_cast<int>(set) << " " << byte << " " << out;
      EXPECT_EQ(out.find("<U+"), std::string::npos) << static_cast<int>(set) << " " << byte << " " << out;
      EXPECT_EQ(out.find('?'), std::string::npos) << static_cast<int>(set) << " " << byte;
    }
  }
}

// The text fed to a stream in the pieces that cuts (offsets, ascending)
// make, then flushed.
std::string Streamed(CharsetDecoder& decoder, BuiltInCharset set, std::string_view text,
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
    BuiltInCharset set;
    const char* text;
    const char* cp437;
  } cases[] = {
      {BuiltInCharset::Utf8,
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x98\x80 \xD0\x96\xD0\xA3\xD0\x9A \xD0\x96\xD1\x83\xD0\xBA",
       "Gr\x81\xE1"
       "e EUR <U+1F600> ZHUK Zhuk"},
      // Gamma before kappa is "n", upsilon behind alpha "u".
      {BuiltInCharset::Utf8, "\xCE\xB3\xCE\xBA\xCE\xB1\xCF\x85", "nk\xE0u"},
      // Bytes that are no UTF-8 stay, a sequence cut off by a line end or
      // by the end of the text too.
      {BuiltInCharset::Utf8, "a\xC3(\xE2\x82\r\n\xBF\xC3\xA4\xE2\x82", "a\xC3(\xE2\x82\r\n\xBF\x84\xE2\x82"},
      {BuiltInCharset::Cp866, "\x86\x93\x8A \x86\xE3\xAA", "ZHUK Zhuk"},
      {BuiltInCharset::Latin1, "\xA9 \xFC", "(C) \x81"},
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
  ASSERT_TRUE(decoder->Available(BuiltInCharset::Utf8));
  CharsetStream stream(*decoder, BuiltInCharset::Utf8);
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
  EXPECT_EQ(Streamed(*decoder, BuiltInCharset::Utf8, text, {CharsetStream::kMaxPiece, 2 * CharsetStream::kMaxPiece}),
            expected);
}

}  // namespace
}  // namespace quenlix
