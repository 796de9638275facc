#include "fido_to_zc/stranger_names.h"

#include <gtest/gtest.h>

#include "fido_to_zc/sender_route.h"

namespace quenlix {
namespace {

TEST(StrangerNames, FileNamesAHostWouldOpenAsDriveDeviceOrStream) {
  // Each of these passed into FILE as it stood: a DOS or Windows host
  // opens the drive, the device or the stream instead of a file.
  struct Case {
    const char* subject;
    const char* name;
  } cases[] = {
      {"C:AUTOEXEC.BAT", "C_AUTOEXEC.BAT"},
      {"x.txt:stream", "x.txt_stream"},
      {"a:b:c", "a_b_c"},
      {"CON", "_CON"},
      {"con", "_con"},
      {"PRN.TXT", "_PRN.TXT"},
      {"AUX.TAR.GZ", "_AUX.TAR.GZ"},
      {"NUL ", "_NUL "},
      {"COM1", "_COM1"},
      {"lpt9.doc", "_lpt9.doc"},
      {"C:\\FILES\\CON.ZIP", "_CON.ZIP"},
      {"NUL:", "_NUL_"},
      // Plain names, some close to a device name, stay as they are.
      {"COM0", "COM0"},
      {"COM10", "COM10"},
      {"LPT", "LPT"},
      {"CONFIG.SYS", "CONFIG.SYS"},
      {"XCON.TXT", "XCON.TXT"},
      {"FOO.ZIP", "FOO.ZIP"},
      {"READ.ME.CON", "READ.ME.CON"},
  };
  for (const Case& c : cases) EXPECT_EQ(AttachFileName(c.subject).view(), c.name) << c.subject;
}

TEST(StrangerNames, AreaNamesKeepOnlyTheBytesOfAnAreaName) {
  struct Case {
    const char* area;
    const char* kept;
  } cases[] = {
      {"GERMAN.TALK", "GERMAN.TALK"},
      {"R20_INTERNET-ADM!", "R20_INTERNET-ADM!"},
      // "@" made the board read as a personal address.
      {"PETER PUNKT@2:2480/5.1", "PETER_PUNKT_2:2480_5.1"},
      // Steps out of the board path.
      {"../../INTERN", ".._.._INTERN"},
      {"..\\INTERN", ".._INTERN"},
      {"..", "__"},
      {".", "_"},
      {"...", "..."},
      {"A\x01"
       "B\x7F"
       "C\xFF"
       "D\tE",
       "A_B_C_D_E"},
      {"\x8E"
       "RGER",
       "\x8E"
       "RGER"},  // an upper-case umlaut is a letter
  };
  for (const Case& c : cases) {
    FieldText area(c.area);
    KeepAreaNameBytes(area);
    EXPECT_EQ(area.view(), c.kept) << c.area;
  }
}

}  // namespace
}  // namespace quenlix
