#include <gtest/gtest.h>

#include <climits>

#include "common/message_box.h"
#include "support/recording_message_sink.h"

namespace tamblin::common {
namespace {

TEST(MessageBoxes, CaptionsAndNumberTextInOrder) {
  test::RecordingMessageSink sink;
  ErrorBox("Frame not same size!!");
  NoteBox("lmalloc given zero size!");
  NumberBox("X-Pos", -17);
  NumberBox("Max frame-number", INT32_MIN);
  ASSERT_EQ(sink.boxes.size(), 4u);
  EXPECT_EQ(sink.boxes[0].caption, "ERROR");
  EXPECT_EQ(sink.boxes[1].caption, "Message");
  EXPECT_EQ(sink.boxes[2].caption, "X-Pos");
  EXPECT_EQ(sink.boxes[2].text, "-17");
  EXPECT_EQ(sink.boxes[3].text, "-2147483648");
}

TEST(MessageBoxes, NoSinkDropsBoxesAndScopedSinkRestores) {
  const ScopedInstall<MessageSink> none(nullptr);
  ErrorBox("nobody sees this");
  {
    test::RecordingMessageSink outer;
    {
      test::RecordingMessageSink inner;
      ErrorBox("inner");
      EXPECT_EQ(inner.boxes.size(), 1u);
    }
    ErrorBox("outer");
    EXPECT_EQ(outer.Lines(), std::vector<std::string>{"ERROR: outer"});
  }
  EXPECT_EQ(Installed<MessageSink>::Current(), nullptr);
}

}  // namespace
}  // namespace tamblin::common
