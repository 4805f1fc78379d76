#pragma once

#include <cstdint>
#include <vector>

#include "picture/image.h"

namespace tamblin::picture {

// A pixel is transparent when its alpha (from the alpha channel or tRNS) is below this.
inline constexpr std::uint8_t kOpaqueAlpha = 128;

// The colour the key index holds in a picture's palette: black. A frame sheet never shows it
// (its key is the transparent index); a background picture shows its transparent pixels in it.
inline constexpr std::uint8_t kTransparentShownRed = 0;
inline constexpr std::uint8_t kTransparentShownGreen = 0;
inline constexpr std::uint8_t kTransparentShownBlue = 0;

// Turns a reader's image into one the conversion to a picture takes (Indexed or TrueColor),
// giving every transparent pixel one colour-map index that no opaque pixel has (key_index):
// - an Indexed image with alpha: the first transparent entry met in row order becomes the key,
//   the other transparent entries' pixels take it, and its colour becomes the shown colour;
// - a TrueColorAlpha image with at most 256 distinct colours, all transparent pixels counted as
//   one: an Indexed image of exactly those colours, numbered in the order they first appear in
//   row order (the transparent one in the shown colour);
// - any other TrueColorAlpha image: a TrueColor (blue, green, red) image, in place; `transparent`
//   receives one byte per pixel (rows back to back, 1 = transparent) when any pixel is, for
//   KeyHalftonedPixels after the halftone reduction. Its key_index stays -1.
// Images of other kinds, and images with no transparent pixel, keep key_index -1. Consumes
// image and returns the result, or null after an allocation box.
Image* KeyTransparentPixels(Image* image, std::vector<std::uint8_t>* transparent);

// After the halftone reduction of a 24-bit picture (stride bytes a row): transparent pixels
// become index 0, opaque pixels that matched 0 the near-black halftone entry. Returns the key, 0.
std::int32_t KeyHalftonedPixels(std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                                std::int32_t stride, const std::vector<std::uint8_t>& transparent);

}  // namespace tamblin::picture
