#pragma once

#include <cstdint>

#include "common/bitmap_info.h"

namespace tamblin::picture {

inline constexpr std::int32_t kNoDuration = -1;

// One frame of a picture: plain 8-bit pixels, or the packed run form when the picture is packed.
struct FrameNode {
  FrameNode* next;
  FrameNode* prev;
  std::int32_t number;
  std::uint8_t* data;
  std::int32_t duration = kNoDuration;  // milliseconds the sheet gives this frame
  // Where the frame's top-left pixel lay on the sheet it was cut from (off the sheet for a
  // trimmed frame whose rectangle starts further in): the halftone matching of the sheet
  // depends on each pixel's place, so a sheet packed anew keeps the frames' places modulo the
  // pattern's size.
  std::int32_t sheet_x = 0;
  std::int32_t sheet_y = 0;
};

// How a tag plays its range of frames.
inline constexpr std::int32_t kTagForward = 0;
inline constexpr std::int32_t kTagReverse = 1;
inline constexpr std::int32_t kTagPingPong = 2;
inline constexpr std::int32_t kTagPingPongReverse = 3;  // Ping-Pong from the last frame down

// A named range of frames that a sheet description gives.
struct FrameTag {
  char* name;
  std::int32_t from;  // first frame, 0-based
  std::int32_t to;    // last frame, from <= to < frame_count
  std::int32_t direction;
  // How many times the sheet's editor plays it (0: not given); shown, while playback loops.
  std::int32_t repeat;
};

struct PicStruct;

// A list of pictures that owns them: the program-wide list, which playback and the tools load
// into, or the list of a load that runs apart from it (a reload on a thread of its own), whose
// pictures join the program-wide list only when they take over.
struct PicList {
  PicStruct* head = nullptr;
  std::int32_t count = 0;
  bool closed = false;  // no picture and no frame can be made any more
};

// One loaded picture: its size, its palette as a ready 8-bit bitmap header and colour table,
// and its pixels as a list of frames. Every PicStruct is a member of one picture list.
struct PicStruct {
  PicStruct* next;
  PicStruct* prev;
  char* name;
  FrameNode* first_frame;
  FrameNode* last_frame;
  std::int32_t width;
  std::int32_t stride;
  std::int32_t height;
  std::uint32_t color_count;
  std::int32_t frame_count;
  std::int32_t bytes_per_pixel;
  std::int32_t depth;
  std::int32_t index0_transparent;
  common::BitmapInfo* bitmap_info;
  std::int32_t packed;
  // The index the picture file states as its transparent colour (every transparent pixel of a
  // PNG has it, and no opaque one); -1 when it states none, and then a frame sheet's key is the
  // index of its bottom-right pixel.
  std::int32_t key_index = -1;
  FrameTag* tags = nullptr;  // tag_count entries; names and array owned by the picture
  std::int32_t tag_count = 0;
  PicList* list = nullptr;  // the list it is a member of
};

// The program-wide list: open and empty at program start.
PicList& ProgramPicList();

// A new picture at the end of `list`; null once the list is closed.
PicStruct* PicCreate(PicList& list, const char* name);
// PicCreate on the program-wide list.
PicStruct* PicCreate(const char* name);
// Appends a frame node without pixels and without a duration.
FrameNode* PicAddFrame(PicStruct* pic);
void PicRemoveFrame(PicStruct* pic, FrameNode* node);
// Releases the picture and takes it off its list.
void PicFree(PicStruct* pic);
// Takes the picture off its list and puts it at the end of `list`.
void PicMoveToList(PicStruct* pic, PicList& list);
// Releases every picture of `list`; the list stays open.
void PicListFree(PicList& list);
// Releases the picture's tags and leaves it without any.
void PicFreeTags(PicStruct* pic);
// The program-wide list: forgotten and opened again; every picture released and closed.
void PicListReset();
void PicListClose();

// Read access to the program-wide list, for tests and diagnostics.
PicStruct* PicListHead();
std::int32_t PicListCount();
bool PicListClosed();

}  // namespace tamblin::picture
