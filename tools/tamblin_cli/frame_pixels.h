#pragma once

#include <cstdint>
#include <vector>

#include "picture/pic_struct.h"

namespace tamblin::cli {

// Draws frame `index` of a cut sheet with the player's own blitter onto a surface cleared to
// index 0 and returns its pixels top row first, width bytes a row, so packed frames and both
// row orders come out alike.
std::vector<std::uint8_t> FramePixels(const picture::PicStruct* pic, int index);
// The same for a frame node of `pic`, for callers that walk the frame list themselves.
std::vector<std::uint8_t> FramePixels(const picture::PicStruct* pic,
                                      const picture::FrameNode* frame);

// A frame of a true-colour sheet (bytes_per_pixel 4) as its 0xAARRGGBB words, rows top first,
// whichever form the frame is kept in; all transparent when it has no words.
std::vector<std::uint32_t> FrameArgb(const picture::PicStruct* pic,
                                     const picture::FrameNode* frame);

// The same frame as straight RGBA, 4 bytes a pixel, rows
// top first: each pixel's own colour and alpha, whichever form the frame is kept in.
std::vector<std::uint8_t> FrameRgba(const picture::PicStruct* pic, const picture::FrameNode* frame);

// The sheet's colours after loading, as 256 red/green/blue triples.
void SheetPalette(const picture::PicStruct* pic, std::uint8_t rgb[256 * 3]);

}  // namespace tamblin::cli
