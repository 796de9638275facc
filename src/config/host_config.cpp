#include "config/host_config.h"

#include <string>

#include "base/fatal_stop.h"
#include "base/text_utils.h"
#include "config/config_rules.h"
#include "config/host_config_rules.h"
#include "config/run.h"
#include "platform/files.h"

namespace quenlix {

bool SplitHostLine(std::string_view line, std::string_view& key, std::string_view& value) {
  std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  key = line.substr(0, equals);
  value = line.substr(equals + 1);
  return true;
}

void ReadHostConfig(Run& run) {
  Settings& s = run.settings;
  // The time zone of QUENLIX.CFG never reaches a conversion: the host's own
  // setting is the one its other converters use too.
  s.logDir.clear();
  s.timeZone.clear();

  platform::TextReader reader;
  if (reader.open(platform::FindNameIgnoringCase(s.xpDir, "XPOINT.CFG")) != 0) return;
  std::string line;
  // LOGDIR names a directory and is taken whole, however long its line.
  while (reader.readLine(line, platform::kLongestLineWithName)) {
    std::string_view key, value;
    if (!SplitHostLine(line, key, value)) continue;
    LineText upperKey = UpperCase(key);
    if (upperKey == "LOGDIR") {
      s.logDir = value;
    } else if (upperKey == "TIMEZONE") {
      s.timeZone = value;
    }
  }
  reader.close();
}

void ReadZfidoConfig(Run& run) {
  Settings& s = run.settings;
  const std::string path = platform::FindNameIgnoringCase(s.xpDir, "ZFIDO.CFG");
  if (!platform::FileExists(path)) return;

  // The host's own converter configuration wins over everything read so far.
  s.ignoreH = true;
  s.boardPathGiven = false;
  s.paths.clear();

  platform::TextReader reader;
  OpenTextOrStop(run.log, reader, path);
  std::string line;
  while (reader.readLine(line, LineText::capacity)) {
    LineText upper = UpperCase(TrimBlanksView(line));
    std::string_view text = upper.view();
    if (text.empty() || text.front() == ';') continue;
    // The key runs to the first "=" or, without one, over the whole line:
    // a bare "BRETTER" is a definition with an empty value.
    std::size_t equals = text.find('=');
    if (text.substr(0, equals) != "BRETTER") continue;
    std::string_view value = equals == std::string_view::npos ? std::string_view() : text.substr(equals + 1);
    s.paths.push_back(ParseBretterValue(value));
  }
  reader.close();
}

}  // namespace quenlix
