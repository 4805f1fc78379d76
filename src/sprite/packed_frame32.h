#pragma once

#include <cstddef>
#include <cstdint>

#include "sprite/surface.h"

// The packed form of a true-colour frame keeps the three kinds of pixel apart, so that drawing
// it skips transparent runs, copies opaque runs whole and blends only the pixels between:
//
//   frame    = a table of where each row starts (one word a row: its byte offset from the
//              frame's start) and one word more, where the last row ends; then the rows
//   a row    = segments, until the next row starts; the row's transparent end is not stored
//   segment  = skip (1 byte), copy (1 byte), blend (1 byte),
//              then copy x 4 bytes: the opaque pixels, 0x00RRGGBB,
//              then blend x 4 bytes: the soft pixels, 0xAARRGGBB (alpha 1 to 254), followed by
//              transparent words (0) up to a multiple of 4 words
//
// Words are in the machine's byte order and may lie at any byte offset. A run longer than 255
// pixels continues in the next segment. The row table lets a clipped draw start at its first
// shown row and tells where a row's segments end; the soft pixels' padding lets the drawer blend
// them four at a time without reading past the frame. Example: a frame of one row of six pixels
// whose alphas are 00 00 FF FF 80 00 is the table (8, 35), then the segment (2, 2, 1) with its
// two opaque words, one soft word and three words of padding, 35 bytes in all.
namespace tamblin::sprite {

// The most bytes the packed form of a w x h frame can take: a segment for every pixel.
std::size_t PackedSizeBound32(std::int32_t w, std::int32_t h);

// Packs `h` rows of `w` 0xAARRGGBB pixels into `out` (PackedSizeBound32(w, h) bytes) and
// returns the bytes written; the first row at `first_row`, each next one `row_step` bytes on.
std::size_t PackRows32(const std::uint8_t* first_row, std::ptrdiff_t row_step, std::int32_t w,
                       std::int32_t h, std::uint8_t* out);

// Writes the pixels of a packed w x h frame to `out` (w * h words, rows back to back in stored
// order) as 0xAARRGGBB, as they were before packing: transparent pixels 0, opaque ones alpha 255.
void UnpackRows32(const std::uint8_t* frame, std::int32_t w, std::int32_t h, std::uint32_t* out);

// Draws a packed fw x fh frame onto a 32-bit `target` with its first stored row's first pixel at
// (x, y) in memory rows, clipped.
void BlitPacked32Clipped(const std::uint8_t* frame, std::int32_t fw, std::int32_t fh,
                         const Surface& target, std::int32_t x, std::int32_t y);

}  // namespace tamblin::sprite
