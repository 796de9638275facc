// Small text tools the tests share: lines with CR LF, the two console
// lines of a fatal stop, a search, and the version the build names.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "base/version.h"

namespace quenlix::test {

// Every line followed by CR LF.
std::string Crlf(std::initializer_list<std::string_view> lines);

// A fatal stop as the console shows it: its text, then "Fehlercode: code".
std::string TwoLines(const std::string& first, int code);

bool Contains(std::string_view haystack, std::string_view needle);

// The program's version as the build sets it ("2.73"), for the texts that
// name it: banners, Via and origin lines, MAILER, --version.
inline const std::string kVersion{kProgramVersion};

}  // namespace quenlix::test
