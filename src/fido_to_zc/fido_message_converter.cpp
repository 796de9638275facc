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

bool ConvertFidoMessage(Run& run, PacketRunAreas& areas, platform::OutputFile& zconnect, MessageLines& lines,
                        std::uint32_t bufferBytes, std::int32_t textLength, bool overflowed) {
  // The packet ended inside this message's header texts: there is nothing
  // to convert (the packet run reports the loss).
  if (textLength < 0) return zconnect.error() == 0;

  const Settings& settings = run.settings;
  const std::uint8_t markMask = settings.markError;
  MessageFields fields;

  // Names, subject, date text and the two addresses as the packed message
  // gives them; the zones come from the packet header.
  const PackedMessageTexts texts = LocatePackedMessageTexts(areas.message, bufferBytes);
  SetFirstValues(fields, areas.message, texts, areas.packetHeader.word(packet_offset::origZone),
                 areas.packetHeader.word(packet_offset::destZone));
  fields.cutOff = areas.messageCut;

  // A text longer than the buffer is laid out as its head and its tail;
  // the middle stays in the packet until the body is written.
  std::uint32_t textBytes = texts.textBytes;
  LongText longText;
  bool isLong = false;
  SavedInput scanEnd;
  if (overflowed) {
    scanEnd = SaveInput(areas.input);
    isLong = AssembleLongText(settings, areas.input, areas.message, texts.textOffset,
                              static_cast<std::uint32_t>(textLength), longText);
    if (isLong) {
      textBytes = longText.virtualBytes;
    } else {
      // The packet could not be read again (the run reports it): the text
      // as far as it was stored.
      ReplaceSoftReturns(settings, areas.message.bytes.data() + texts.textOffset, textBytes);
    }
  }

  // The text becomes lines in place: no line is ever copied.
  lines.text = areas.message.bytes.data();
  SplitMessageLines(fields, lines, texts.textOffset, textBytes, markMask);
  if (isLong) {
    NoteHeadLines(longText, lines, texts.textOffset);
    // The middle is not split: its zero and control bytes are recorded apart.
    RecordByteFaults(fields, longText.middleZeroInside, longText.middleControl, markMask);
  }

  // Echomail or netmail decides how the scan treats Via lines and text.
  FindArea(fields, lines);

  // One pass over the lines; netmail Via lines are read into the route in
  // line order by ParseViaLine, so PATH and Via keep the order of the text.
  ScanMessageLines(settings, fields, lines, &ParseViaLine);
  FindMsgIdAddress(fields);

  // The first character set pass needs the set the scan found (CHRS or
  // CHARSET), or the area that gives undeclared mail its set: a table of
  // QUENLIX.XLT when LATIN is on and one serves it, else the built-in
  // decoding. Either way the names change before the sender and route
  // steps use them.
  // The part of a long text beyond the buffer goes through the same table
  // (the pass keeps it) or the same decoding, which changes its LEN.
  const CharsetName decoded = TranslateFirstPass(settings, run.xlat, areas.decoding, fields, lines, texts);
  if (isLong && decoded.decodable()) {
    // A packet that cannot be read again keeps the middle as it was
    // counted, and so written (the run reports the read error).
    DecodeLongTextMiddle(areas.input, longText, areas.decoding.decoder, decoded);
  }

  MakeFidoFlags(fields);
  SetRouteAndAddresses(areas.addresses, fields, lines);
  ConvertMessageDate(settings, fields);
  // It sets fields.discard for a dropped empty file attach.
  FinishSenderAndReceiver(settings, run.xlat, fields, lines);

  // A message dropped on request leaves nothing behind, neither in the
  // output nor in the run log.
  if (!fields.discard) {
    // The checks come last: they judge the message as it will be written.
    CheckMessage(settings, run.log, fields, lines);
    WriteZConnectMessage(settings, areas.input, zconnect, fields, lines, isLong ? &longText : nullptr);
  }
  if (overflowed) RestoreInput(areas.input, scanEnd);
  return zconnect.error() == 0;
}

}  // namespace quenlix
