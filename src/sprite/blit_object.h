#pragma once

#include <cstdint>

#include "sprite/draw_surfaces.h"
#include "sprite/frame_drawer.h"

namespace tamblin::picture {
struct FrameNode;
struct PicStruct;
}  // namespace tamblin::picture

namespace tamblin::sprite {

// How the frames of `pic` are stored: packed when the cutter packed them.
FrameForm StoredForm(const picture::PicStruct& pic);

// Draws frame `index` (0-based position in the frame list; negative draws the first frame, past
// the end draws nothing) of `pic` into the draw buffer with its top-left pixel at (x, y) in
// play-area coordinates (y downward), clipped, by the frame drawer of the draw buffer's format
// and in the frames' stored form. Nothing is drawn on a format without a drawer, nor onto a
// surface of another depth than the frames'.
void BlitObject(const DrawSurfaces& surfaces, const picture::PicStruct* pic, std::int32_t index,
                std::int32_t x, std::int32_t y);

// BlitObject for a frame of `pic` that the caller has already found, so that walking the
// frames in order costs one step a frame rather than a walk from the first.
void BlitFrame(const DrawSurfaces& surfaces, const picture::PicStruct* pic,
               const picture::FrameNode* frame, std::int32_t x, std::int32_t y);

// Copies the rectangle (play-area coordinates) from the clean background into the draw buffer.
// `block_copy` uses the surfaces' block copy (top-down device coordinates), otherwise our own
// clipped rectangle copy; both give the same pixels. Nothing happens without a clean buffer.
void BlitBackground(const DrawSurfaces& surfaces, bool block_copy, std::int32_t x, std::int32_t y,
                    std::int32_t w, std::int32_t h);

}  // namespace tamblin::sprite
