// A message text longer than the message buffer, converted like a short one.
//
// The packet run stores the first 64 KB of such a text and counts the rest.
// The lines the conversion looks at stand at the top (AREA, the kludges of
// the header block) and at the end (tearline, origin, SEEN-BY, PATH, Via),
// so the converter lays the text out in the message buffer as a shorter
// text: its head (the stored lines up to half the room) followed by its
// tail (the last lines, which the packet run's walk kept as it passed
// them), and splits, scans, checks and writes that as any text. The lines
// between, the middle, stay in the packet: they are counted for LEN in one
// pass over the file and streamed into the body in a second, formatted as
// body lines (CR LF, zero bytes as 0xA7, LF and zero bytes at a line start
// passed over) and translated or decoded as the lines were (a decoded
// middle is counted again as it decodes, as only the line scan tells its
// set). They are body text: the rules for the top and the end lines do not
// look at them. Memory stays flat: the middle is read through a buffer of
// the run's own (the input block stays as the walk left it, and the walk
// goes on from there), and the decoding goes through fixed pieces.
#pragma once

#include <array>
#include <cstdint>

#include "config/settings.h"
#include "config/xlat_tables.h"
#include "fido_to_zc/charset/decoding.h"
#include "fido_to_zc/message_fields.h"
#include "formats/input_block.h"
#include "formats/packed_message_reader.h"
#include "platform/files.h"

namespace quenlix {

// The work area of long texts, reserved once for the run.
struct LongTextArea {
  TextTail tail;  // the end of the text, kept by the packet run's walk
  // The tail window where it must be pieced together, then the middle as
  // it is read from the packet.
  std::array<std::uint8_t, kInputBlockSize> reads{};
};

struct LongText {
  LongTextArea* area = nullptr;  // where its tail was kept and its middle is read

  std::uint64_t fileStart = 0;     // file offset of the text's first byte
  std::uint32_t textLength = 0;    // bytes of the whole text in the packet
  std::uint32_t headBytes = 0;     // text bytes at the top kept in the buffer
  std::uint32_t middleEnd = 0;     // text offset where the tail begins
  std::uint32_t virtualBytes = 0;  // head, a CR after a cut line 1, and tail
  // The head holds only the start of line 1 (line 1 is longer than the
  // head's room): a CR ends it in the buffer, and the middle begins with
  // the rest of it (in a text that declares a set, with the whole of a
  // UTF-8 sequence the head's room would cut).
  bool headEndsInLine = false;
  bool softReturns = false;  // 0x8D ends a line: no set declared, none other given for the area
  // Middle, as body bytes: the rest of a cut line 1 (without its line end)
  // and everything behind it.
  std::uint64_t restOfFirstLine = 0;
  std::uint64_t middleBodyBytes = 0;
  bool middleZeroInside = false;  // a zero byte with a text byte behind it
  bool middleControl = false;     // a control byte ("Ascii-Codes unter 32")
  std::uint32_t headLines = 0;    // lines before the middle, after the split
  // The built-in decoding the middle goes through (DecodeLongTextMiddle),
  // null when the lines went through none.
  CharsetDecoder* decoder = nullptr;
  CharsetName decodedSet;
};

// Lays the text of an overflowed message out in the message buffer behind
// textOffset (the head there already, the tail taken where the walk left
// it: the input block, area.tail and the stored bytes; read from the packet
// where they do not hold it) and counts the middle, which it reads from the
// packet through input.file. Leaves the input block as it is, but not the
// file's position: RestoreInput puts it back. 0x8D is a soft return where
// settings make it one in a short text (undeclared_soft_returns.h). False
// when the packet could not be read again (input.readError is set, and the
// text is taken as far as it was stored).
bool AssembleLongText(const Settings& settings, InputBlock& input, LongTextArea& area, MessageBuffer& message,
                      std::uint32_t textOffset, std::uint32_t textLength, LongText& text);

// After the split: which lines lie before the middle.
void NoteHeadLines(LongText& text, const MessageLines& lines, std::uint32_t textOffset);

// The lines went through the built-in decoding of set: the middle will too.
// Counts the middle again as it decodes (its LEN is that of the decoded
// bytes), and from then on WriteLongTextMiddle decodes it. False when the
// packet could not be read again (input.readError is set): the middle
// stays as it was counted, and is written so.
// REQUIRES: decoder.Available(set).
bool DecodeLongTextMiddle(InputBlock& input, LongText& text, CharsetDecoder& decoder, const CharsetName& set);

// The middle's bytes in the body; firstLineKept is the body decision of a
// cut line 1.
std::uint64_t MiddleBodyLength(const LongText& text, bool firstLineKept);

// Streams the middle into the body. tables are the character tables the
// lines went through, in their order (null where none); the built-in
// decoding, when there was one, comes before them, as for the lines. When the packet
// cannot be read, the body is filled with blanks up to its LEN and
// input.readError is set.
void WriteLongTextMiddle(InputBlock& input, platform::OutputFile& out, const LongText& text, const Settings& settings,
                         const std::array<const XlatTable*, 2>& tables, bool firstLineKept);

// Puts the packet file back where the packet run's walk had left it (saved
// by SaveInput), so its loop reads on behind the block it has. When that
// fails, the walk ends there (input.readError is set).
struct SavedInput {
  std::uint64_t filePosition = 0;
  bool valid = false;
};
SavedInput SaveInput(const InputBlock& input);
void RestoreInput(InputBlock& input, const SavedInput& saved);

}  // namespace quenlix
