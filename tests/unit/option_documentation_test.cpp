// Every option the command line takes is named in the usage text and in the
// manual page: the options come from the parser's own tables, so a new
// option that nobody documents fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/command_line_options.h"
#include "unit/config_test_files.h"

namespace quenlix {
namespace {

struct DocumentedOption {
  std::string spelling;  // as a person writes it: "-p:", "--show"
  bool takesValue;
};

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::vector<DocumentedOption> EveryOption() {
  std::vector<DocumentedOption> options;
  for (const HostOptionRule& rule : kHostOptions) options.push_back({LowerCase(rule.spelling), rule.takesValue});
  for (std::string_view option : kPersonOptions) options.push_back({std::string(option), false});
  return options;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string RegexEscaped(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// The option as a word of a line: after a blank, "[" or "|"; a value
// option followed by its placeholder ("-p:PW", "-h/BrettPfad/"), any other
// by a blank, "]", "|" or the line's end. "-d" inside "-2d:Fake" is no
// mention of -d.
bool NamesOption(const std::string& line, const DocumentedOption& option) {
  const std::string after = option.takesValue ? "[A-Za-z/]" : "([ \\]|]|$)";
  const std::regex word("[ [|]" + RegexEscaped(option.spelling) + after);
  return std::regex_search(" " + line, word);
}

bool AnyLineNames(const std::vector<std::string>& lines, const DocumentedOption& option) {
  for (const std::string& line : lines) {
    if (NamesOption(line, option)) return true;
  }
  return false;
}

// The lines of one section of a manual page (from ".SH NAME" to the next
// ".SH"), with groff's "\-" as "-" and the "\c" that joins two words
// dropped, so that ".RB [ \-p:\c" reads "-p:".
std::vector<std::string> ManualSection(const std::string& page, const std::string& name) {
  std::vector<std::string> section;
  bool inside = false;
  for (std::string line : Lines(page)) {
    if (line.starts_with(".SH ")) {
      inside = line == ".SH " + name;
      continue;
    }
    if (!inside) continue;
    line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
    line = std::regex_replace(line, std::regex(R"(\\c)"), " ");
    section.push_back(line);
  }
  return section;
}

// The tags of the OPTIONS section: the line after each ".TP".
std::vector<std::string> OptionTags(const std::vector<std::string>& options) {
  std::vector<std::string> tags;
  for (std::size_t i = 0; i + 1 < options.size(); ++i) {
    if (options[i] == ".TP") tags.push_back(options[i + 1]);
  }
  return tags;
}

std::string ReadSourceFile(const std::string& relative) {
  std::ifstream in(std::string(QUENLIX_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(OptionDocumentation, TheWordTestTellsAnOptionFromAPartOfAnother) {
  const DocumentedOption d{"-d", false};
  const DocumentedOption p{"-p:", true};
  EXPECT_TRUE(NamesOption("QUENLIX -fz -hBrettPfad [-d] InFile OutFile", d));
  EXPECT_TRUE(NamesOption("-d             Leere FileAttachs", d));
  EXPECT_FALSE(NamesOption("-2d:Fake       Pointnetz", d));
  EXPECT_FALSE(NamesOption("-dx", d));
  EXPECT_TRUE(NamesOption(".BI -p: PW", {"-p:", false}));
  EXPECT_TRUE(NamesOption("[-p:PW]", p));
  EXPECT_FALSE(NamesOption("-pc:XX", p));
}

TEST(OptionDocumentation, TheUsageTextNamesEveryOption) {
  const std::vector<std::string> usage = Lines(test::ConsoleOutputOf([] { WriteUsage(); }));
  ASSERT_FALSE(usage.empty());
  for (const DocumentedOption& option : EveryOption()) {
    EXPECT_TRUE(AnyLineNames(usage, option)) << option.spelling;
  }
}

TEST(OptionDocumentation, TheManualPageHasEveryOptionInItsSynopsisAndItsOptions) {
  const std::string page = ReadSourceFile("docs/quenlix.1");
  const std::vector<std::string> synopsis = ManualSection(page, "SYNOPSIS");
  const std::vector<std::string> tags = OptionTags(ManualSection(page, "OPTIONS"));
  ASSERT_FALSE(synopsis.empty());
  ASSERT_FALSE(tags.empty());
  for (DocumentedOption option : EveryOption()) {
    // The page sets a value apart from its option (".BI \-p: PW",
    // ".RB [ \-h\c" and ".IR BrettPfad ]"), so every option is a word there.
    option.takesValue = false;
    EXPECT_TRUE(AnyLineNames(synopsis, option)) << option.spelling << " is not in the SYNOPSIS";
    EXPECT_TRUE(AnyLineNames(tags, option)) << option.spelling << " has no entry under OPTIONS";
  }
}

}  // namespace
}  // namespace quenlix
