/*
 * Exercises the allocation helpers together with the messages they send to the installed sink. A
 * zero size is only noted, while a failed allocation is reported as an error and yields null, so
 * the tests compare both the pointers and the exact lines recorded.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/memory.h"
#include "support/recording_message_sink.h"

namespace tamblin::common {
namespace {

using test::RecordingMessageSink;

TEST(Memory, ZeroSizeNotesAndStillAllocates) {
  RecordingMessageSink sink;
  void* a = lmalloc(0);
  void* b = lcalloc(0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Reading one byte is valid only because a zero request still yields at least one usable byte.
  EXPECT_EQ(*static_cast<unsigned char*>(b), 0);
  lfree(a);
  lfree(b);
  EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"Message: lmalloc given zero size!",
                                                    "Message: lcalloc given zero size!"}));
}

TEST(Memory, FailureShowsTheErrorAndGivesNull) {
  RecordingMessageSink sink;
  // One allocation succeeds and the later ones fail until the count is set to -1; left in place,
  // it would reach the tests that follow.
  FailAllocationsAfter(1);
  void* first = lmalloc(16);
  void* second = lmalloc(16);
  void* third = lcalloc(16);
  // The copy gets its memory the way lmalloc does, hence the third error names malloc.
  char* copy = lstrdup("abc");
  FailAllocationsAfter(-1);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(third, nullptr);
  EXPECT_EQ(copy, nullptr);
  lfree(first);
  EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"ERROR: malloc: Not enough Memory!",
                                                    "ERROR: calloc: Not enough Memory!",
                                                    "ERROR: malloc: Not enough Memory!"}));
}

TEST(Memory, CallocZeroesAndStrdupCopiesWithTerminator) {
  auto* zeros = static_cast<unsigned char*>(lcalloc(64));
  ASSERT_NE(zeros, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(zeros[i], 0) << i;
  lfree(zeros);

  const char original[] = "Gehen.pcx";
  char* copy = lstrdup(original);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, original);
  EXPECT_STREQ(copy, original);
  lfree(copy);
  EXPECT_EQ(lstrdup(nullptr), nullptr);
  lfree(nullptr);
}

}  // namespace
}  // namespace tamblin::common
