#pragma once

// A sheet description: the JSON file that pixel-art and packing tools write beside a frame
// sheet. Both of its forms are read:
//
//   {"frames": {"walk 0": {...}, "walk 1": {...}}, "meta": {...}}        frames by name, in the
//                                                                         file's order
//   {"frames": [{"filename": "walk 0", ...}, ...], "meta": {...}}
//
// Each frame has "frame" {x, y, w, h}: its rectangle on the sheet. A frame with "trimmed": true
// also has "spriteSourceSize" {x, y, w, h} (where the rectangle goes in the untrimmed frame; w
// and h are the rectangle's) and "sourceSize" {w, h} (the untrimmed frame). "duration" is in
// milliseconds, 0 or more, a fraction rounded to the nearest. "rotated": true (the rectangle
// stored turned) is refused. "meta" names the sheet picture in "image", relative to the
// description's folder, and may list "frameTags" {name, from, to, direction}, direction
// "forward", "reverse", "pingpong" or "pingpong_reverse" (forward when missing). A top-level
// "animations" object {name: [frame name, ...]} adds a forward tag for each list of consecutive
// frames; the others are named in a note. Other members are ignored.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/frame_placement.h"

namespace tamblin::sheet {

// Limits that keep a hostile description from exhausting the program: larger files, nesting
// deeper than kMaxDescriptionDepth levels (the top-level object is one), more frames or tags, and
// frames whose pixels together exceed the budget are refused.
inline constexpr std::uint64_t kMaxDescriptionBytes = std::uint64_t{8} << 20;
inline constexpr int kMaxDescriptionDepth = 32;
inline constexpr std::size_t kMaxDescribedFrames = 65536;
inline constexpr std::size_t kMaxDescribedTags = 4096;
inline constexpr std::uint64_t kMaxDescribedPixels = std::uint64_t{256} << 20;
inline constexpr std::size_t kMaxTagNameBytes = 255;

struct DescribedFrame {
  std::string name;
  FramePlacement place;
  std::int32_t duration;  // milliseconds; picture::kNoDuration when the file gives none
};

struct DescribedTag {
  std::string name;
  std::int32_t from;
  std::int32_t to;
  std::int32_t direction;  // picture::kTagForward ...
  std::int32_t repeat = 0;  // plays before going on, as the editor counts them; 0: not given
};

struct SheetDescription {
  std::string image;  // as the file gives it
  std::int32_t frame_w = 0;
  std::int32_t frame_h = 0;
  std::vector<DescribedFrame> frames;
  std::vector<DescribedTag> tags;
  // What the loader tells the user about an accepted description: parts it could not use.
  std::vector<std::string> notes;
};

// Reads a description from its text. False with `problem` saying what is wrong (no message box);
// `out` is then left empty. Every frame is 1 to 2048 pixels each way and all are one size.
bool ParseSheetDescription(std::string_view text, SheetDescription* out, std::string* problem);

// ParseSheetDescription on the file at `path` (read through common::FileReader: no file but a
// regular one of at most kMaxDescriptionBytes is read).
bool ReadSheetDescriptionFile(const char* path, SheetDescription* out, std::string* problem);

// Whether every frame's rectangle lies on a sheet of this size; false with `problem` naming the
// first that does not.
bool RectanglesFitSheet(const SheetDescription& description, std::int32_t sheet_w,
                        std::int32_t sheet_h, std::string* problem);

}  // namespace tamblin::sheet
