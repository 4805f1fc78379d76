/*
 * Keeps pictures in doubly linked lists and each picture's frames in a chain of the same kind.
 * PicCreate allocates a picture and hands it to Append; Unlink undoes that before PicFree releases
 * the memory or PicMoveToList appends elsewhere. A picture's list pointer names the list whose
 * head and count must change, so freeing needs no list argument.
 */
#include <cstring>
#include <new>

#include "common/memory.h"
#include "picture/pic_struct.h"

namespace tamblin::picture {

namespace {

PicList program_list;

// Overwrites the links unread, so a picture that is still a member must go through Unlink first.
void Append(PicStruct* pic, PicList& list) {
  pic->list = &list;
  pic->next = nullptr;
  pic->prev = nullptr;
  ++list.count;
  if (list.head == nullptr) {
    list.head = pic;
    return;
  }
  PicStruct* last = list.head;
  while (last->next != nullptr) last = last->next;
  last->next = pic;
  pic->prev = last;
}

// A picture on no list only has its links cleared. Taking B out of A, B, C gives A.next = C and
// C.prev = A; taking A out makes B the head.
void Unlink(PicStruct* pic) {
  PicList* list = pic->list;
  if (list != nullptr) {
    --list->count;
    if (pic->prev == nullptr && pic->next == nullptr) {
      list->count = 0;
      list->head = nullptr;
    } else if (pic->prev == nullptr) {
      list->head = pic->next;
      pic->next->prev = nullptr;
    } else {
      pic->prev->next = pic->next;
      if (pic->next != nullptr) pic->next->prev = pic->prev;
    }
  }
  pic->list = nullptr;
  pic->next = nullptr;
  pic->prev = nullptr;
}

}  // namespace

PicList& ProgramPicList() { return program_list; }

PicStruct* PicCreate(PicList& list, const char* name) {
  if (list.closed) return nullptr;
  auto* pic = static_cast<PicStruct*>(common::lmalloc(sizeof(PicStruct)));
  if (pic == nullptr) return nullptr;
  // Every pointer and number 0, key_index -1.
  new (pic) PicStruct{};
  const std::size_t length = std::strlen(name) + 1;
  // The picture gets its own copy of the name, and joins the list only once this succeeds, so a
  // failure leaves the list untouched.
  pic->name = static_cast<char*>(common::lmalloc(length));
  if (pic->name == nullptr) {
    common::lfree(pic);
    return nullptr;
  }
  std::memcpy(pic->name, name, length);
  Append(pic, list);
  return pic;
}

PicStruct* PicCreate(const char* name) { return PicCreate(program_list, name); }

FrameNode* PicAddFrame(PicStruct* pic) {
  if (pic == nullptr) return nullptr;
  // A picture made outside any list counts as one of the program's.
  const PicList& list = pic->list != nullptr ? *pic->list : program_list;
  if (list.closed) return nullptr;
  auto* node = static_cast<FrameNode*>(common::lmalloc(sizeof(FrameNode)));
  if (node == nullptr) return nullptr;
  node->number = pic->frame_count;
  ++pic->frame_count;
  node->data = nullptr;
  node->duration = kNoDuration;
  node->next = nullptr;
  node->prev = nullptr;
  if (pic->last_frame == nullptr) {
    pic->first_frame = pic->last_frame = node;
  } else {
    node->prev = pic->last_frame;
    pic->last_frame->next = node;
    pic->last_frame = node;
  }
  return node;
}

void PicRemoveFrame(PicStruct* pic, FrameNode* node) {
  if (pic == nullptr || node == nullptr) return;
  common::lfree(node->data);
  --pic->frame_count;
  if (node->prev == nullptr && node->next == nullptr) {
    pic->frame_count = 0;
    pic->first_frame = pic->last_frame = nullptr;
  } else if (node->prev == nullptr) {
    pic->first_frame = node->next;
    node->next->prev = nullptr;
  } else {
    node->prev->next = node->next;
    if (node->next != nullptr) {
      node->next->prev = node->prev;
    } else {
      // The node was last but not alone: the tail moves back so that the next PicAddFrame links
      // onto a live node.
      pic->last_frame = node->prev;
    }
  }
  common::lfree(node);
}

void PicFreeTags(PicStruct* pic) {
  if (pic == nullptr) return;
  for (std::int32_t i = 0; i < pic->tag_count; ++i) common::lfree(pic->tags[i].name);
  common::lfree(pic->tags);
  pic->tags = nullptr;
  pic->tag_count = 0;
}

void PicFree(PicStruct* pic) {
  if (pic == nullptr) return;
  PicFreeTags(pic);
  common::lfree(pic->name);
  common::lfree(pic->bitmap_info);
  while (pic->first_frame != nullptr) PicRemoveFrame(pic, pic->first_frame);
  // Must precede the release, since it reads the picture's links to mend its neighbours.
  Unlink(pic);
  common::lfree(pic);
}

void PicMoveToList(PicStruct* pic, PicList& list) {
  if (pic == nullptr) return;
  Unlink(pic);
  Append(pic, list);
}

// Ends because each PicFree unlinks the head, which brings the next picture forward.
void PicListFree(PicList& list) {
  while (list.head != nullptr) PicFree(list.head);
}

void PicListReset() { program_list = PicList{}; }

void PicListClose() {
  PicListFree(program_list);
  // PicCreate and PicAddFrame now return null for this list until PicListReset assigns a fresh
  // one.
  program_list.closed = true;
}

PicStruct* PicListHead() { return program_list.head; }
std::int32_t PicListCount() { return program_list.count; }
bool PicListClosed() { return program_list.closed; }

}  // namespace tamblin::picture
