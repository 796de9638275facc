#include "fido_to_zc/fido_message_converter.h"

#include "config/run.h"
#include "fido_to_zc/charset_translation.h"
#include "fido_to_zc/date_conversion.h"
#include "fido_to_zc/line_scan.h"
#include "fido_to_zc/message_checks.h"
#include "fido_to_zc/message_fields.h"
#include "fido_to_zc/message_split.h"
#include "fido_to_zc/message_start.h"
#include "fido_to_zc/sender_route.h"
#include "fido_to_zc/via_line.h"
#include "fido_to_zc/zconnect_message_output.h"
#include "formats/packet_header.h"

namespace quenlix {

bool ConvertFidoMessage(Run& run, PacketRunAreas& areas, platform::OutputFile& zconnect, MessageLines& lines,
                        std::uint32_t bufferBytes, std::int32_t textLength, bool overflowed) {
  // The packet ended inside this message's header texts: there is nothing
  // to convert, and nothing is logged.
  if (textLength < 0) return zconnect.error() == 0;

  const Settings& settings = run.settings;
  const std::uint8_t markMask = settings.markError;
  MessageFields fields;

  // Stage 1: first values from the buffer.
  const PackedMessageTexts texts = LocatePackedMessageTexts(areas.message, bufferBytes);
  SetFirstValues(fields, areas.message, texts, areas.packetHeader.word(packet_offset::origZone),
                 areas.packetHeader.word(packet_offset::destZone));

  // Stage 2: splitting into lines, in place.
  lines.text = areas.message.bytes.data();
  SplitMessageLines(fields, lines, texts.textOffset, texts.textBytes, markMask);

  // Stage 3: area and kind.
  FindArea(fields, lines);

  // Stage 4: line scan. Netmail Via lines are read into the route in line
  // order by ParseViaLine.
  ScanMessageLines(settings, fields, lines, &ParseViaLine);

  // Stage 5: message-ID address.
  FindMsgIdAddress(fields);

  // Stage 6: first character set pass: a table when LATIN is on, else the
  // built-in decoding of the sets of today.
  TranslateFirstPass(settings, run.xlat, areas.decoding, fields, lines, texts);

  // Stage 7: Fido flags.
  MakeFidoFlags(fields);

  // Stage 8: route base, points, origin address, file attach flag, INTL.
  SetRouteAndAddresses(areas.addresses, fields, lines);

  // Stage 9: date.
  ConvertMessageDate(settings, fields);

  // Stage 10: file name, echomail receiver, gateway sender (with the gateway
  // character set pass), board prefix, route trim, empty file attach, crash
  // by Via. It sets fields.discard for a dropped empty file attach.
  FinishSenderAndReceiver(settings, run.xlat, fields, lines);

  // A message dropped on request leaves nothing behind, neither in the
  // output nor in the run log.
  if (fields.discard) return zconnect.error() == 0;

  // Stage 11: checks, run-log lines and fault treatment.
  CheckMessage(settings, run.log, fields, lines);

  // Stage 12: the ZConnect message.
  WriteZConnectMessage(settings, areas.input, zconnect, fields, lines, textLength, overflowed);
  return zconnect.error() == 0;
}

}  // namespace quenlix
