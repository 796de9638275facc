// Reading a packed message's header texts from the packet: the zero byte
// that ends a text found across block ends, bytes 1 to 31 stored as "_",
// and a text that runs past the message buffer read on without being
// stored.
#include "formats/input_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "config_test_files.h"

namespace quenlix {
namespace {

class HeaderTextFile {
 public:
  explicit HeaderTextFile(const std::string& bytes) {
    EXPECT_EQ(file_.openRead(dir_.write("TEXTS.PKT", bytes)), 0);
    StartInput(input, file_);
    AdvanceInput(input, input.position);
  }
  std::string stored(std::uint32_t from) const {
    return std::string(reinterpret_cast<const char*>(message.bytes.data()) + from, message.writeIndex - from);
  }

  InputBlock input;
  MessageBuffer message;

 private:
  test::TempDir dir_;
  platform::File file_;
};

TEST(InputReader, HeaderTextAcrossABlockEndWithItsControlBytesMarked) {
  // The text begins 20 bytes before the end of the first block and ends 20
  // bytes into the second, with control bytes on either side of the end,
  // TAB among them; the next text follows.
  const std::string head(kInputBlockSize - 20, 'p');
  const std::string text =
      "Hans\x01Mus\tter 0123"
      "456789\x1F"
      "Abcdefghijkl";
  HeaderTextFile f(head + text + std::string(1, '\0') + "Next" + std::string(1, '\0'));
  f.input.position = kInputBlockSize - 20;
  f.message.writeIndex = 14;

  ASSERT_TRUE(CopyInputCString(f.input, f.message));
  EXPECT_EQ(f.stored(14), std::string("Hans_Mus_ter 0123456789_Abcdefghijkl") + '\0');
  EXPECT_EQ(f.input.position, text.size() + 1 - 20);
  ASSERT_TRUE(CopyInputCString(f.input, f.message));
  EXPECT_EQ(f.stored(static_cast<std::uint32_t>(14 + text.size() + 1)), std::string("Next") + '\0');
}

TEST(InputReader, HeaderTextBeyondTheBufferIsReadOnButNotStored) {
  HeaderTextFile f(std::string("abcdefgh\x02ijklmnopqrstuvwxyz") + '\0' + "Z");
  f.message.writeIndex = kInputBlockSize - 4;

  ASSERT_TRUE(CopyInputCString(f.input, f.message));
  EXPECT_EQ(f.message.writeIndex, kInputBlockSize);
  EXPECT_EQ(f.stored(kInputBlockSize - 4), "abcd");
  EXPECT_EQ(f.input.position, 28u);  // behind the zero byte (27 bytes in front of it), at "Z"

  // Without a zero byte the text ends with the file.
  EXPECT_FALSE(CopyInputCString(f.input, f.message));
  EXPECT_EQ(f.input.position, f.input.count);
}

}  // namespace
}  // namespace quenlix
