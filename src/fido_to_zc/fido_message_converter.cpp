#include "fido_to_zc/fido_message_converter.h"

#include "config/run.h"
#include "fido_to_zc/charset/translation.h"
#include "fido_to_zc/date_conversion.h"
#include "fido_to_zc/line_scan.h"
#include "fido_to_zc/long_text.h"
#include "fido_to_zc/message_checks.h"
#include "fido_to_zc/message_fields.h"
#include "fido_to_zc/message_start.h"
#include "fido_to_zc/sender_route.h"
#include "fido_to_zc/text_faults.h"
#include "fido_to_zc/undeclared_soft_returns.h"
#include "fido_to_zc/via_line.h"
#include "fido_to_zc/zconnect_message_output.h"
#include "formats/packet_header.h"

namespace quenlix {

namespace {

// A text longer than the message buffer on its way through the steps of one
// message. Only the head of such a text was stored; the steps that see the
// lines see its head and tail, and its middle goes from the packet straight
// into the body.
struct LongTextCase {
  bool overflowed = false;  // the packet run stored only part of the text
  bool laidOut = false;     // head and tail are in the buffer (AssembleLongText)
  LongText text;
  SavedInput scanEnd;  // where the walk over the packet stood

  const LongText* forOutput() const { return laidOut ? &text : nullptr; }
};

// Returns the bytes of text the split works on. A text longer than the
// buffer is laid out as its head and its tail; the middle stays in the
// packet until the body is written.
std::uint32_t LayOutText(const Settings& settings, PacketRunAreas& areas, const PackedMessageTexts& texts,
                         std::int32_t textLength, LongTextCase& longText) {
  if (!longText.overflowed) return texts.textBytes;
  longText.scanEnd = SaveInput(areas.input);
  longText.laidOut = AssembleLongText(settings, areas.input, areas.longText, areas.message, texts.textOffset,
                                      static_cast<std::uint32_t>(textLength), longText.text);
  if (longText.laidOut) return longText.text.virtualBytes;
  // The packet could not be read again (the run reports it): the text
  // as far as it was stored.
  ReplaceSoftReturns(settings, areas.message.bytes.data() + texts.textOffset, texts.textBytes);
  return texts.textBytes;
}

// The text becomes lines in place: no line is ever copied.
void SplitIntoLines(PacketRunAreas& areas, MessageFields& fields, MessageLines& lines, std::uint32_t textOffset,
                    std::uint32_t textBytes, std::uint8_t markMask, LongTextCase& longText) {
  lines.text = areas.message.bytes.data();
  SplitMessageLines(fields, lines, textOffset, textBytes, markMask);
  if (longText.laidOut) {
    NoteHeadLines(longText.text, lines, textOffset);
    // The middle is not split: its zero and control bytes are recorded apart.
    RecordByteFaults(fields, longText.text.middleZeroInside, longText.text.middleControl, markMask);
  }
}

void ScanLines(const Settings& settings, MessageFields& fields, MessageLines& lines) {
  // Echomail or netmail decides how the scan treats Via lines and text.
  FindArea(fields, lines);
  // One pass over the lines; netmail Via lines are read into the route in
  // line order by ParseViaLine, so PATH and Via keep the order of the text.
  ScanMessageLines(settings, fields, lines, &ParseViaLine);
  FindMsgIdAddress(fields);
}

// The first character set pass needs the set the scan found (CHRS or
// CHARSET), or the area that gives undeclared mail its set: a table of
// QUENLIX.XLT when LATIN is on and one serves it, else the built-in
// decoding. Either way the names change before the sender and route steps
// use them.
void TranslateCharset(Run& run, PacketRunAreas& areas, MessageFields& fields, MessageLines& lines,
                      const PackedMessageTexts& texts, LongTextCase& longText) {
  // The part of a long text beyond the buffer goes through the same table
  // (the pass keeps it) or the same decoding, which changes its LEN.
  const CharsetName decoded = TranslateFirstPass(run.settings, run.xlat, areas.decoding, fields, lines, texts);
  if (longText.laidOut && decoded.decodable()) {
    // A packet that cannot be read again keeps the middle as it was
    // counted, and so written (the run reports the read error).
    DecodeLongTextMiddle(areas.input, longText.text, areas.decoding.decoder, decoded);
  }
}

// Flags, route and addresses, date, then sender and receiver, which read
// the route and may drop the message (fields.discard for an empty file
// attach).
void MakeHeaderFields(const Run& run, const PacketRunAreas& areas, MessageFields& fields, MessageLines& lines) {
  MakeFidoFlags(fields);
  SetRouteAndAddresses(areas.addresses, fields, lines);
  ConvertMessageDate(run.settings, fields);
  FinishSenderAndReceiver(run.settings, run.xlat, fields, lines);
}

}  // namespace

bool ConvertFidoMessage(Run& run, PacketRunAreas& areas, platform::OutputFile& zconnect, MessageLines& lines,
                        std::uint32_t bufferBytes, std::int32_t textLength, bool overflowed) {
  // The packet ended inside this message's header texts: there is nothing
  // to convert (the packet run reports the loss).
  if (textLength < 0) return zconnect.error() == 0;

  const Settings& settings = run.settings;
  MessageFields fields;

  // Names, subject, date text and the two addresses as the packed message
  // gives them; the zones come from the packet header.
  const PackedMessageTexts texts = LocatePackedMessageTexts(areas.message, bufferBytes, areas.headerTextEnds);
  SetFirstValues(fields, areas.message, texts, areas.packetHeader.word(packet_offset::origZone),
                 areas.packetHeader.word(packet_offset::destZone));
  fields.cutOff = areas.messageCut;

  LongTextCase longText;
  longText.overflowed = overflowed;
  const std::uint32_t textBytes = LayOutText(settings, areas, texts, textLength, longText);
  SplitIntoLines(areas, fields, lines, texts.textOffset, textBytes, settings.markError, longText);
  ScanLines(settings, fields, lines);
  TranslateCharset(run, areas, fields, lines, texts, longText);
  MakeHeaderFields(run, areas, fields, lines);

  // A message dropped on request leaves nothing behind, neither in the
  // output nor in the run log.
  if (!fields.discard) {
    // The checks come last: they judge the message as it will be written.
    CheckMessage(settings, run.log, fields, lines);
    WriteZConnectMessage(settings, areas.input, zconnect, fields, lines, longText.forOutput());
  }
  if (overflowed) RestoreInput(areas.input, longText.scanEnd);
  return zconnect.error() == 0;
}

}  // namespace quenlix
