#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/decoded_picture.h"
#include "picture/picture_file.h"

namespace tamblin::picture {

// The `.aseprite` row of the format table. Its reader composes the frames of the layers asked
// for (the visible ones, or those the request names) and lays them out in one image
// (frame_grid.h) with their durations and tags; frames too many together for the picture limits
// are refused from the header, before the cels are read. An indexed file whose chosen layers compose exactly (all normal, at full
// opacity) keeps its indices and palette; any other file is composed in RGBA and goes the way
// of an RGBA PNG. A refused file shows "Aseprite: " and the reason.

inline constexpr std::size_t kAsepriteHeadBytes = 128;

// The header's magic number and its file size against the file's: a file the editor is still
// writing is refused before the rest is read.
HeadVerdict JudgeAsepriteHead(const std::uint8_t* head, std::size_t head_size,
                              std::uint64_t file_size);

bool ReadAsepritePicture(const std::uint8_t* bytes, std::size_t size, const char* name,
                         const PictureRequest& request, DecodedPicture* picture);

}  // namespace tamblin::picture
