// The end of a packed message made from a ZConnect mail: the origin line met
// in the text, the tearline of board mail in its configured form, and the
// trailer behind the text (tearline, origin, SEEN-BY and PATH of board mail,
// the Via line of personal mail).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/text.h"
#include "base/version.h"
#include "config/settings.h"
#include "formats/packet_addresses.h"

namespace quenlix {

inline constexpr std::string_view kOriginPattern = " * Origin: ";

// Watches the text as it is copied for " * Origin: ". Positions count the
// bytes of the whole text, chunks already written to the packet included,
// so that an origin line is never looked for at a place the buffer no
// longer holds.
struct OriginDetector {
  std::size_t matchCount = 0;
  std::uint64_t originStart = 0;  // where the last origin line found begins
};

void ResetOriginDetector(OriginDetector& detector);

// Shows bytes[0, size) of the text, as read (a NUL counts as the blank it
// becomes, LF bytes included), to the detector at once; it only looks
// closely at the bytes around each "*". A byte that breaks the pattern is
// not tried against its first character again. Sets
// originFound when a pattern is complete and returns the index in bytes of
// the byte that completed the last one, or size when none did: the caller
// sets originStart, since only it knows where that byte goes in the text.
std::size_t FeedOriginSpan(OriginDetector& detector, const std::uint8_t* bytes, std::size_t size, bool& originFound);

// What FinishMessage reads besides the text.
struct EndLineContext {
  const Settings& settings;          // TEARLINE, OUTSEENBY, OUTPATH, OWNVIA, TIMEZONE, FromAdr, start
  const PacketAddresses& addresses;  // sender3D, sender4D
  bool personal = false;
  const PathDefinition* pathDefinition = nullptr;  // of the board, for its force flags
  bool originFound = false;
  std::uint64_t originStart = 0;  // from the detector, counted over the whole text
  std::uint64_t textWritten = 0;  // bytes of the text already written to the packet
  // The Via line as ViaLine gives it, when the caller has it at hand; null:
  // worked out here.
  const LineText* viaLine = nullptr;
};

// The Via line of personal mail, CR included: this point's address and the
// run's start in universal time. The same for every mail of a run.
LineText ViaLine(const Settings& settings, const PacketAddresses& addresses);

// Works on the text still in the buffer: text[0, length) with a zero byte at
// text[length]; capacity is the room from text on. Cuts the origin line out
// of personal mail, brings the tearline of board mail into the configured
// form, and returns the trailer to be written behind the text. length
// changes with the text, and the zero byte stays behind it.
LineText FinishMessage(const EndLineContext& context, std::uint8_t* text, std::size_t& length, std::size_t capacity);

}  // namespace quenlix
