#include "zc_to_fido/file_request.h"

#include <string>

#include "base/run_log.h"
#include "base/text_utils.h"
#include "base/whole_append.h"
#include "formats/fido_address.h"
#include "platform/files.h"

namespace quenlix {

namespace {

// "+", "-" or a digit behind a "/" starts the date; anything else a password.
bool StartsDate(char c) { return c == '+' || c == '-' || (c >= '0' && c <= '9'); }

// A date part as a number; a part that is not one counts as 0 and spoils the
// syntax. Only the low 16 bits travel on, as the date words do.
std::uint16_t DatePart(std::string_view text, bool& syntaxOk) {
  std::uint16_t word = 0;
  if (!ReadTextWord(text, word)) syntaxOk = false;
  return word;
}

// Day, month and year of "d.m.y": the part before the first ".", the part
// between the first and the second ".", and the rest. A missing "." leaves
// the parts behind it empty, which do not read as numbers.
std::int32_t DateSeconds(std::string_view date, const platform::DateTime& now, bool& syntaxOk) {
  std::string_view day = date, month, year;
  std::size_t first = date.find('.');
  if (first != std::string_view::npos) {
    day = date.substr(0, first);
    std::string_view rest = date.substr(first + 1);
    std::size_t second = rest.find('.');
    month = rest.substr(0, second);
    if (second != std::string_view::npos) year = rest.substr(second + 1);
  }
  std::uint16_t d = DatePart(day, syntaxOk);
  std::uint16_t m = DatePart(month, syntaxOk);
  std::uint16_t y = DatePart(year, syntaxOk);
  return UnixSeconds(d, m, y, 0, 0, 0, now);
}

// 32-bit wrap-around of a wider intermediate: the DOS original computed in
// 32-bit registers, and a garbage year must give a value, not a fault.
std::int32_t Wrap32(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

}  // namespace

std::int32_t UnixSeconds(std::uint16_t day, std::uint16_t month, std::uint16_t year, std::uint16_t hour,
                         std::uint16_t minute, std::uint16_t second, const platform::DateTime& now) {
  std::int32_t d = day, m = month, y = year, h = hour, n = minute, s = second;
  if (d == 0) {
    d = now.day;
    m = now.month;
    y = now.year;
    h = now.hour;
    n = now.minute;
    s = now.second;
  }
  std::int32_t a = m < 3 ? 1 : 0;
  if (y < 1900) y += y < 70 ? 2000 : 1900;
  std::int32_t monthDays = Wrap32(static_cast<std::int64_t>(a * 12 + m + 1) * 3060) / 100;
  std::int32_t yearDays = Wrap32(static_cast<std::int64_t>(y - a) * 36525) / 100;
  std::int32_t days = Wrap32(static_cast<std::int64_t>(monthDays) + yearDays + d - 719606);
  return Wrap32(static_cast<std::int64_t>(days) * 86400 + static_cast<std::int64_t>(h) * 3600 +
                static_cast<std::int64_t>(n) * 60 + s);
}

LineText RequestEntry(std::string_view subjectText, const platform::DateTime& now, bool& syntaxOk) {
  syntaxOk = true;
  LineText entry;
  for (char c : subjectText) {
    if (c != ' ') entry.append(c);
  }
  if (entry.empty()) return entry;

  // A "/" not followed by a date start marks the password: "name !password".
  std::string_view view = entry.view();
  std::size_t slash = view.find('/');
  if (slash != std::string_view::npos && slash + 1 < view.size() && !StartsDate(view[slash + 1])) {
    LineText marked(view.substr(0, slash));
    marked.append(" !");
    marked.append(view.substr(slash + 1));
    entry = marked;
  }

  // The next "/" starts the date: " +" and the date text, which is then
  // replaced by its seconds.
  view = entry.view();
  slash = view.find('/');
  if (slash == std::string_view::npos) return entry;
  std::size_t dateFrom = slash + 1 < view.size() && view[slash + 1] == '+' ? slash + 2 : slash + 1;
  Text<16> date(view.substr(dateFrom < view.size() ? dateFrom : view.size()));
  entry.truncate(slash);
  entry.append(" +");
  entry.append(HexLong(static_cast<std::uint32_t>(DateSeconds(date.view(), now, syntaxOk))).view());
  return entry;
}

LineText EntryWithoutPassword(std::string_view entry) {
  std::size_t mark = entry.find(" !");
  if (mark == std::string_view::npos) return LineText(entry);
  LineText shown(entry.substr(0, mark));
  std::size_t end = entry.find(' ', mark + 2);
  if (end != std::string_view::npos) shown.append(entry.substr(end));
  return shown;
}

LineText SubjectWithoutPassword(std::string_view subjectText) {
  LineText shown;
  std::size_t i = 0;
  while (i < subjectText.size()) {
    char c = subjectText[i];
    if (c == '/') {
      // The character right behind the "/" decides, a blank among them: a
      // blank hides the part too, so the log may hide a date but never
      // shows what the entry, with its blanks gone, takes as a password.
      std::size_t next = i + 1;
      if (next < subjectText.size() && !StartsDate(subjectText[next])) {
        std::size_t end = subjectText.find('/', next);
        i = end == std::string_view::npos ? subjectText.size() : end;
        continue;
      }
    }
    shown.append(c);
    ++i;
  }
  return shown;
}

void WriteFileRequest(RunLog& log, const platform::DateTime& now, std::string_view fileName,
                      std::string_view subjectText) {
  std::string line = "Erstelle ";
  line += fileName;
  LogLine(log, LogClass::Normal, line);
  line = "Request: ";
  line += SubjectWithoutPassword(subjectText).view();
  LogLine(log, LogClass::Normal, line);

  // The request file lies in the current directory, beside the packet.
  WholeAppend file;
  bool open = file.open(platform::FindNameIgnoringCase("", fileName)) == 0;

  bool syntaxOk = true;
  LineText entry = RequestEntry(subjectText, now, syntaxOk);
  if (open && !entry.empty()) {
    file.write(entry.view());
    file.write("\r\n");
  }
  if (!syntaxOk) {
    LogLine(log, LogClass::Normal, "Kann Request nicht bearbeiten, Fehler im Syntax:");
    LogLine(log, LogClass::Normal, EntryWithoutPassword(entry.view()).view());
  }
  // A request that cannot be written is lost without a message, as a
  // mailer that cannot deliver it would lose it; no half line stays.
  if (open) file.commit();
}

}  // namespace quenlix
