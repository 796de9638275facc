// One converter call per receiver: the receiver marks in the header table,
// the result of each call, and the report receiver of a refused mail.
#include "zc_to_fido/zconnect_message_converter.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <memory>
#include <string>

#include "config/run.h"
#include "formats/input_reader.h"
#include "formats/zconnect_reader.h"
#include "zc_to_fido/buffer_conversion.h"

namespace quenlix {
namespace {

std::string TempPath() {
  char name[] = "/tmp/quenlix-zfconv-XXXXXX";
  int fd = mkstemp(name);
  ::close(fd);
  return name;
}

TEST(ConvertZConnectMessage, OneCallPerReceiverAndTheFaultyMailReport) {
  const std::string buffer =
      "EMP: Otto@240/5\r\nemp: Sysop@2:2480/5\r\nABS: Hans@2:2480/5.1\r\nBET: x\r\nLEN: 2\r\n\r\nab";
  const std::string inPath = TempPath();
  const std::string outPath = TempPath();
  {
    std::FILE* f = std::fopen(inPath.c_str(), "wb");
    std::fwrite(buffer.data(), 1, buffer.size(), f);
    std::fclose(f);
  }
  auto run = std::make_unique<quenlix::Run>();
  auto areas = std::make_unique<BufferRunAreas>();
  run->settings.fromAdr = "2:2480/5.1";
  run->settings.toAdr = "2:2480/5";
  run->settings.ownVia = false;
  BufferConversion conversion;
  ASSERT_EQ(conversion.packet.create(outPath), 0);
  platform::File input;
  ASSERT_EQ(input.openRead(inPath), 0);
  StartInput(areas->input, input);
  AdvanceInput(areas->input, areas->input.position);
  HeaderLineTable table;
  ASSERT_EQ(ReadHeaderLines(areas->input, table), HeaderRead::complete);
  areas->input.refilled = false;
  areas->input.textBlockOffset = 0;
  conversion.message.bodyLength = HeaderBodyLength(table);

  ++conversion.packedMessages;
  EXPECT_FALSE(ConvertZConnectMessage(*run, *areas, conversion, table));  // the next receiver waits
  EXPECT_EQ(table.line(0).str(), "E\xFCP: Otto@240/5");
  EXPECT_EQ(table.line(1).str(), "emp: Sysop@2:2480/5");
  // Refused: the error report goes back to the sender's own address.
  EXPECT_EQ(run->settings.reportReceiver.str(), "Hans@2:2480/5.1");
  ASSERT_EQ(conversion.packet.flush(), 0);
  std::uint64_t written = 1;
  EXPECT_EQ(platform::FileSize(outPath, written), 0);
  EXPECT_EQ(written, 0u);                           // nothing of the refused mail went to the packet
  EXPECT_EQ(areas->input.position, buffer.size());  // the text was still read

  ++conversion.packedMessages;
  EXPECT_TRUE(ConvertZConnectMessage(*run, *areas, conversion, table));
  EXPECT_EQ(table.line(1).str(), "e\xFCp: Sysop@2:2480/5");
  EXPECT_EQ(areas->input.position, buffer.size());
  ASSERT_EQ(conversion.packet.close(), 0);

  std::FILE* f = std::fopen(outPath.c_str(), "rb");
  std::string packet(4096, '\0');
  packet.resize(std::fread(packet.data(), 1, packet.size(), f));
  std::fclose(f);
  // Names behind the 34-byte fixed part, and the text read again from the
  // start for the second call.
  EXPECT_EQ(packet.substr(34, 14), std::string("Sysop\0Hans\0x\0", 13) + "\x01");
  // Without a Via line nothing follows the text but its zero byte.
  EXPECT_EQ(packet.substr(packet.size() - 4), std::string("\rab\0", 4));
  input.close();
  std::remove(inPath.c_str());
  std::remove(outPath.c_str());
}

}  // namespace
}  // namespace quenlix
