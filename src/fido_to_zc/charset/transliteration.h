// Latin letters for Cyrillic and Greek letters, for text in code page 437.
//
// Cyrillic follows the transliteration of ICAO Doc 9303 (machine readable
// travel documents, part 3): plain ASCII, one fixed form per letter, the
// scheme of today's passports ("Shchukin", "Zhukov"; the soft sign has no
// form of its own there and leaves nothing).
//
// Greek follows ISO 843:1997 (ELOT 743), transliteration: beta is "v", eta
// "i", chi "ch", psi "ps", omega "o" (eta and omega carry a macron there,
// which code page 437 lacks, so they lose it as every accented letter loses
// its accent); gamma before gamma, kappa, xi or chi is "n", upsilon behind
// alpha, epsilon, eta, omicron or omega is "u". Code page 437 has a few
// Greek letters (alpha, Gamma, pi, Sigma, sigma, tau, Phi, Theta, Omega,
// delta, phi, epsilon): a word of nothing but these stays Greek, any other
// word is transliterated whole, so that no word is written half in Greek,
// half in Latin letters. Tonos and dialytika are dropped, so a letter with
// one is its plain letter.
#pragma once

#include <cstdint>

#include "base/text.h"

namespace quenlix {

// A Greek letter with tonos or dialytika: its plain letter; any other code
// point: itself.
std::uint32_t GreekPlainLetter(std::uint32_t codePoint);

// True for a letter of the Greek alphabet of today, with or without its
// accents (U+0386 to U+03CE): the letters of a Greek word.
bool IsGreekLetter(std::uint32_t codePoint);

// The Latin form of a Cyrillic letter (U+0400 to U+045F, U+0490, U+0491) or
// a Greek letter (U+0386 to U+03CE), at most four letters, into latin.
// previous and next are the code points around it (0 at the ends of the
// text): a capital whose form has more than one letter is written all in
// capitals inside a word of capitals ("ZHUK") and as a capital and small
// letters elsewhere ("Zhukov"). Returns false, with latin empty, for any
// other code point. Every Greek letter has its form here: the caller
// decides by its word whether it stays Greek.
bool TransliterateLetter(std::uint32_t codePoint, std::uint32_t previous, std::uint32_t next, Text<8>& latin);

}  // namespace quenlix
