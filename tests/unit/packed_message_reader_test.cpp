// Where the packet walk tells the header texts of a message ended, and the
// converter's use of it: the texts it gives are those a search for the
// zero bytes finds, and a message whose header texts did not all end in
// the buffer tells nothing.
#include "formats/packed_message_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "config_test_files.h"
#include "fido_to_zc/message_start.h"
#include "formats/input_reader.h"

namespace quenlix {
namespace {

using namespace std::string_literals;

// A message's fixed part: type word 2 and twelve bytes of addresses and
// attributes.
const std::string kFixedPart = "\x02\x00"s + std::string(12, '\x01');

struct PacketFile {
  explicit PacketFile(const std::string& bytes) {
    EXPECT_EQ(file.openRead(dir.write("MSGS.PKT", bytes)), 0);
    StartInput(input, file);
    StartPackedMessages(walk, input, message);
  }
  test::TempDir dir;
  platform::File file;
  InputBlock input;
  MessageBuffer message;
  PackedMessageWalk walk;
};

TEST(PackedMessageReader, TellsWhereEachHeaderTextEnded) {
  auto f = std::make_unique<PacketFile>(kFixedPart + "01 Jan 97  00:00:00\0To\0From\0Subj\0Text\0\0\0"s);
  PackedMessageRead read;
  ASSERT_TRUE(ReadPackedMessage(f->walk, f->input, f->message, read));
  // Behind the 14 bytes of the fixed part: 19 + 1, 2 + 1, 4 + 1, 4 + 1.
  EXPECT_EQ(read.headerTextEnds, (std::array<std::uint32_t, 4>{34, 37, 42, 47}));

  const PackedMessageTexts told = LocatePackedMessageTexts(f->message, read.bufferBytes, read.headerTextEnds);
  const PackedMessageTexts searched = LocatePackedMessageTexts(f->message, read.bufferBytes);
  for (const PackedMessageTexts& texts : {told, searched}) {
    EXPECT_EQ(texts.dateTime, "01 Jan 97  00:00:00");
    EXPECT_EQ(texts.toUserName, "To");
    EXPECT_EQ(texts.fromUserName, "From");
    EXPECT_EQ(texts.subject, "Subj");
    EXPECT_EQ(texts.textOffset, 47u);
    EXPECT_EQ(texts.textBytes, 4u);  // "Text"
  }
}

TEST(PackedMessageReader, HeaderTextsCutByThePacketsEndTellNothing) {
  auto f = std::make_unique<PacketFile>(kFixedPart + "01 Jan 97  00:00:00\0To\0Fr"s);
  PackedMessageRead read;
  ASSERT_TRUE(ReadPackedMessage(f->walk, f->input, f->message, read));
  EXPECT_EQ(read.broke, PacketBreak::CutInHeader);
  EXPECT_EQ(read.headerTextEnds, (std::array<std::uint32_t, 4>{}));
}

// Ends that do not fit the stored bytes are not taken: the texts are looked
// for as without them.
TEST(PackedMessageReader, EndsBeyondTheStoredBytesAreNotTaken) {
  auto f = std::make_unique<PacketFile>(kFixedPart + "D\0T\0F\0S\0X\0\0\0"s);
  PackedMessageRead read;
  ASSERT_TRUE(ReadPackedMessage(f->walk, f->input, f->message, read));
  EXPECT_EQ(read.headerTextEnds, (std::array<std::uint32_t, 4>{16, 18, 20, 22}));
  const PackedMessageTexts texts =
      LocatePackedMessageTexts(f->message, read.bufferBytes, std::array<std::uint32_t, 4>{16, 18, 20, 900});
  EXPECT_EQ(texts.subject, "S");
  EXPECT_EQ(texts.textOffset, 22u);
  EXPECT_EQ(texts.textBytes, 1u);
}

}  // namespace
}  // namespace quenlix
