/*
 * Follows message boxes from the calls that raise them to whichever sink is current. A sink takes
 * over when constructed and hands back to the previous one when destroyed, so nesting order
 * decides who records a box. A collector scoped to a thread comes before the program's sink, for
 * that thread alone.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include "common/message_box.h"
#include "common/message_collector.h"
#include "support/recording_message_sink.h"

namespace tamblin::common {
namespace {

TEST(MessageBoxes, CaptionsAndNumberTextInOrder) {
  test::RecordingMessageSink sink;
  ErrorBox("Frame not same size!!");
  NoteBox("lmalloc given zero size!");
  NumberBox("X-Pos", -17);
  // The lowest value has no positive counterpart in 32 bits, so text made by negating first would
  // overflow.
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
  // Both recorders are gone, so the null installed at the top is current again.
  EXPECT_EQ(Installed<MessageSink>::Current(), nullptr);
}

TEST(MessageBoxes, AThreadCollectsItsOwnBoxesApartFromTheProgramsSink) {
  test::RecordingMessageSink program;
  std::vector<std::string> collected;
  std::thread loading([&] {
    const MessageCollector collector(MessageCollector::Scope::ThisThread);
    ErrorBox("sheet.bmp");
    {
      // A nested collector of the same thread takes the boxes while it lives.
      const MessageCollector quiet(MessageCollector::Scope::ThisThread);
      NoteBox("dropped");
    }
    NumberBox("Max frame-number", 3);
    // Copied out while the collector still lives; it ends with the thread's function.
    collected = collector.lines();
  });
  // The join must come before collected is read here, as the other thread writes it without a
  // lock.
  loading.join();
  ErrorBox("shown");
  EXPECT_EQ(collected, (std::vector<std::string>{"sheet.bmp", "Max frame-number 3"}));
  EXPECT_EQ(program.Lines(), std::vector<std::string>{"ERROR: shown"});
  EXPECT_EQ(Installed<MessageSink>::Current(), &program);
}

}  // namespace
}  // namespace tamblin::common
