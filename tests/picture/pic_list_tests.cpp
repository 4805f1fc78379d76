/*
 * Checks the linked list of pictures and the list of frames inside each picture: creation,
 * removal, moving between lists and closing. Pictures made with a name alone join the program's
 * list, while a PicList passed first takes them instead. Closing the program's list blocks
 * creation there until it is reset. As that list is shared by the whole program, the tests run on
 * a fixture for program state.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/memory.h"
#include "picture/pic_struct.h"
#include "support/program_state.h"

namespace tamblin::picture {
namespace {

using PicListTest = test::ProgramStateTest;

// Walks the frames forward and returns their numbers, checking on the way that each next node
// points back and that the tail has no successor.
std::vector<int> Numbers(const PicStruct* pic) {
  std::vector<int> numbers;
  for (const FrameNode* node = pic->first_frame; node != nullptr; node = node->next) {
    numbers.push_back(node->number);
    if (node->next != nullptr) {
      EXPECT_EQ(node->next->prev, node);
    }
  }
  if (pic->last_frame != nullptr) {
    EXPECT_EQ(pic->last_frame->next, nullptr);
  }
  return numbers;
}

TEST_F(PicListTest, ClosedListCreatesNothing) {
  PicStruct* pic = PicCreate("a");
  ASSERT_NE(pic, nullptr);
  PicListClose();
  EXPECT_TRUE(PicListClosed());
  EXPECT_EQ(PicListHead(), nullptr);
  EXPECT_EQ(PicCreate("b"), nullptr);
  PicListReset();
  PicStruct* again = PicCreate("c");
  ASSERT_NE(again, nullptr);
  PicListClose();
  // A record on the stack that no list created: with the program's list closed it gets no frame,
  // and its count stays 0.
  PicStruct outside{};
  EXPECT_EQ(PicAddFrame(&outside), nullptr);
  EXPECT_EQ(outside.frame_count, 0);
}

TEST_F(PicListTest, AListOfItsOwnStaysApartUntilAPictureMovesOver) {
  PicStruct* playing = PicCreate("playing");
  PicList own;
  PicStruct* a = PicCreate(own, "a");
  PicStruct* b = PicCreate(own, "b");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(PicAddFrame(b), nullptr);
  EXPECT_EQ(PicListCount(), 1);
  EXPECT_EQ(own.count, 2);
  EXPECT_EQ(own.head, a);

  // The new sheet takes over: it joins the program's list at its end.
  PicMoveToList(b, ProgramPicList());
  EXPECT_EQ(own.count, 1);
  EXPECT_EQ(own.head, a);
  EXPECT_EQ(a->next, nullptr);
  EXPECT_EQ(PicListCount(), 2);
  EXPECT_EQ(playing->next, b);
  EXPECT_EQ(b->prev, playing);
  // No list is named here, yet the program's list has to be the one that changes: its head moves
  // on to b.
  PicFree(playing);
  EXPECT_EQ(PicListHead(), b);

  // Closing the program's list leaves the other one open and whole.
  PicListClose();
  EXPECT_EQ(own.count, 1);
  EXPECT_NE(PicAddFrame(a), nullptr);
  EXPECT_NE(PicCreate(own, "c"), nullptr);
  PicListFree(own);
  EXPECT_EQ(own.head, nullptr);
  EXPECT_EQ(own.count, 0);
  EXPECT_FALSE(own.closed);
}

// A new frame's number is the frame_count before it is added. With 0, 1, 2 in place, removing 1
// lowers the count to 2, so the next frame is numbered 2 again.
TEST_F(PicListTest, FramesNumberAndRelinkOnRemoval) {
  PicStruct* pic = PicCreate("sheet");
  FrameNode* n0 = PicAddFrame(pic);
  ASSERT_NE(n0, nullptr);
  EXPECT_EQ(n0->number, 0);
  EXPECT_EQ(n0->data, nullptr);
  EXPECT_EQ(pic->frame_count, 1);
  FrameNode* n1 = PicAddFrame(pic);
  FrameNode* n2 = PicAddFrame(pic);
  // The test never frees this block itself, so removing n1 has to release it.
  n1->data = static_cast<std::uint8_t*>(common::lmalloc(8));
  EXPECT_EQ(Numbers(pic), (std::vector<int>{0, 1, 2}));
  PicRemoveFrame(pic, n1);
  EXPECT_EQ(pic->frame_count, 2);
  EXPECT_EQ(n0->next, n2);
  EXPECT_EQ(n2->prev, n0);
  PicAddFrame(pic);
  // Numbers repeat after a removal.
  EXPECT_EQ(Numbers(pic), (std::vector<int>{0, 2, 2}));

  // Removing the tail makes its predecessor the tail.
  PicRemoveFrame(pic, pic->last_frame);
  EXPECT_EQ(pic->last_frame, n2);
  FrameNode* n3 = PicAddFrame(pic);
  EXPECT_EQ(n2->next, n3);
  // Removing the head makes its successor the head.
  PicRemoveFrame(pic, n0);
  EXPECT_EQ(pic->first_frame, n2);
  EXPECT_EQ(n2->prev, nullptr);
}

TEST_F(PicListTest, RemovingOnlyNodeEmptiesFrameList) {
  PicStruct* pic = PicCreate("x");
  // Frame extraction's state: one node, frame_count set to 1, the next node numbered 1.
  PicAddFrame(pic);
  pic->frame_count = 1;
  EXPECT_EQ(PicAddFrame(pic)->number, 1);
  PicRemoveFrame(pic, pic->last_frame);
  PicRemoveFrame(pic, pic->first_frame);
  EXPECT_EQ(pic->first_frame, nullptr);
  EXPECT_EQ(pic->last_frame, nullptr);
  EXPECT_EQ(pic->frame_count, 0);
  PicRemoveFrame(pic, nullptr);
  PicRemoveFrame(nullptr, nullptr);
  EXPECT_EQ(PicAddFrame(nullptr), nullptr);
}

// Frees the middle picture, then the head, then the only one left, since each case relinks
// different pointers.
TEST_F(PicListTest, FreeUnlinksAndKeepsOrder) {
  PicStruct* a = PicCreate("a");
  PicStruct* b = PicCreate("b");
  PicStruct* c = PicCreate("c");
  EXPECT_EQ(PicListCount(), 3);
  EXPECT_EQ(PicListHead(), a);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(c->prev, b);
  for (int i = 0; i < 3; ++i) PicAddFrame(b)->data = static_cast<std::uint8_t*>(common::lmalloc(4));
  b->bitmap_info = static_cast<common::BitmapInfo*>(common::lcalloc(sizeof(common::BitmapInfo)));
  PicFree(b);  // LeakSanitizer checks that data, nodes, name and colour block went too
  EXPECT_EQ(PicListCount(), 2);
  EXPECT_EQ(a->next, c);
  EXPECT_EQ(c->prev, a);
  PicFree(a);
  EXPECT_EQ(PicListHead(), c);
  EXPECT_EQ(c->prev, nullptr);
  PicFree(c);
  EXPECT_EQ(PicListHead(), nullptr);
  EXPECT_EQ(PicListCount(), 0);
  PicFree(nullptr);
}

TEST_F(PicListTest, NameIsCopied) {
  char name[] = "PCX-Image";
  PicStruct* pic = PicCreate(name);
  // The new text needs 9 bytes and the array has 10, so the overwrite stays inside it.
  std::strcpy(name, "changed!");
  EXPECT_STREQ(pic->name, "PCX-Image");
}

TEST_F(PicListTest, AllocationFailureGivesNull) {
  common::FailAllocationsAfter(1);  // record succeeds, name fails
  EXPECT_EQ(PicCreate("a"), nullptr);
  // Switches the forced failures off again; left on, they would hit later allocations too.
  common::FailAllocationsAfter(-1);
  EXPECT_EQ(PicListCount(), 0);
  EXPECT_EQ(PicListHead(), nullptr);
}

}  // namespace
}  // namespace tamblin::picture
