#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "contact_layout.h"

namespace tamblin::cli {

// The colours a contact sheet adds to its frames', as 0xRRGGBB: a dark grey between the cells,
// a light and a mid grey checkerboard of kCheckerSide-pixel squares where a frame is
// transparent (as editors show transparency, squares counted from each cell's top-left
// corner), and white labels.
inline constexpr std::uint32_t kContactBackground = 0x404040;
inline constexpr std::uint32_t kCheckerLight = 0xc0c0c0;
inline constexpr std::uint32_t kCheckerDark = 0x808080;
inline constexpr std::uint32_t kLabelInk = 0xffffff;
inline constexpr std::int32_t kCheckerSide = 4;

// The same colours as the pixels of the form a sheet is drawn in: palette indices or 0xRRGGBB
// words. `frame` gives each frame index its pixel; index 0 is transparent and never read.
template <typename Pixel>
struct ContactColours {
  Pixel frame[256] = {};
  Pixel background = {};
  Pixel checker_light = {};
  Pixel checker_dark = {};
  Pixel ink = {};
};

// One cell: a frame of the layout's frame size, indices top row first, and its label (drawn
// only when the layout has labels). A true-colour frame gives its 0xAARRGGBB words instead,
// top row first; it is drawn on 0xRRGGBB pictures only, its soft pixels blended over the
// checkerboard as the player blends them over its area.
struct ContactCell {
  const std::uint8_t* pixels = nullptr;
  const std::uint32_t* words = nullptr;
  std::string label;
};

// The picture, layout.width x layout.height pixels, top row first: each frame in its cell,
// every pixel a scale x scale block.
template <typename Pixel>
std::vector<Pixel> DrawContactSheet(const ContactLayout& layout,
                                    const std::vector<ContactCell>& cells,
                                    const ContactColours<Pixel>& colours);

extern template std::vector<std::uint8_t> DrawContactSheet(const ContactLayout&,
                                                           const std::vector<ContactCell>&,
                                                           const ContactColours<std::uint8_t>&);
extern template std::vector<std::uint32_t> DrawContactSheet(const ContactLayout&,
                                                            const std::vector<ContactCell>&,
                                                            const ContactColours<std::uint32_t>&);

}  // namespace tamblin::cli
