#include <cstring>
#include <new>

#include "common/memory.h"
#include "picture/pic_struct.h"

namespace tamblin::picture {

namespace {
// The program-wide picture list: open and empty at program start.
PicStruct* list_head = nullptr;
std::int32_t list_count = 0;
bool list_closed = false;
}  // namespace

PicStruct* PicCreate(const char* name) {
  if (list_closed) return nullptr;
  auto* pic = static_cast<PicStruct*>(common::lmalloc(sizeof(PicStruct)));
  if (pic == nullptr) return nullptr;
  // Every pointer and number 0, key_index -1.
  new (pic) PicStruct{};
  const std::size_t length = std::strlen(name) + 1;
  pic->name = static_cast<char*>(common::lmalloc(length));
  if (pic->name == nullptr) {
    common::lfree(pic);
    return nullptr;
  }
  std::memcpy(pic->name, name, length);
  ++list_count;
  if (list_head == nullptr) {
    list_head = pic;
  } else {
    PicStruct* last = list_head;
    while (last->next != nullptr) last = last->next;
    last->next = pic;
    pic->prev = last;
  }
  return pic;
}

FrameNode* PicAddFrame(PicStruct* pic) {
  if (list_closed || pic == nullptr) return nullptr;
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
  --list_count;
  if (pic->prev == nullptr && pic->next == nullptr) {
    list_count = 0;
    list_head = nullptr;
  } else if (pic->prev == nullptr) {
    list_head = pic->next;
    pic->next->prev = nullptr;
  } else {
    pic->prev->next = pic->next;
    if (pic->next != nullptr) pic->next->prev = pic->prev;
  }
  common::lfree(pic);
}

void PicListReset() {
  list_closed = false;
  list_count = 0;
  list_head = nullptr;
}

void PicListClose() {
  while (list_head != nullptr) PicFree(list_head);
  list_closed = true;
}

PicStruct* PicListHead() { return list_head; }
std::int32_t PicListCount() { return list_count; }
bool PicListClosed() { return list_closed; }

}  // namespace tamblin::picture
