// The control bytes and the fixed field sizes that both formats, the
// configuration and the display share. Each is spelt here once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quenlix {

// Line ends. A packed message's text ends its lines in CR; a ZConnect
// header ends them in CR LF, and readers also take a lone CR or LF.
inline constexpr std::uint8_t kCr = 0x0D;
inline constexpr std::uint8_t kLf = 0x0A;
// The soft return of old editors: a line break the writer's program put in,
// not the author (0x8D, CR with the high bit set).
inline constexpr std::uint8_t kSoftReturn = 0x8D;
// A zero byte inside a text is shown as the section sign of code page 437.
inline constexpr std::uint8_t kZeroStandIn = 0xA7;

// The fixed fields a tosser stores a message's names, subject and date in,
// each ending in a zero byte.
inline constexpr std::size_t kNameFieldSize = 36;     // to-name, from-name
inline constexpr std::size_t kSubjectFieldSize = 72;  // subject
inline constexpr std::size_t kDateFieldSize = 20;     // dateTime, "dd Mmm yy  hh:mm:ss"
// The longest texts the fields hold, their zero byte left out.
inline constexpr std::size_t kNameFieldBytes = kNameFieldSize - 1;
inline constexpr std::size_t kSubjectFieldBytes = kSubjectFieldSize - 1;
inline constexpr std::size_t kDateFieldBytes = kDateFieldSize - 1;

}  // namespace quenlix
