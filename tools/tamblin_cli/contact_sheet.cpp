/*
 * Paints a planned contact sheet into one block of pixels, for palette-index and 0xRRGGBB pictures
 * alike. The picture starts out filled with the background; each cell is then enlarged by
 * repeating source pixels, with the checkerboard worked out per pixel, and its label goes on last.
 * Positions and sizes come from the layout, so it must be planned first and each cell's buffer
 * must match its frame size.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

#include "common/pixel_font.h"
#include "sprite/alpha_blend.h"

namespace tamblin::cli {

template <typename Pixel>
std::vector<Pixel> DrawContactSheet(const ContactLayout& layout,
                                    const std::vector<ContactCell>& cells,
                                    const ContactColours<Pixel>& colours) {
  const std::ptrdiff_t stride = layout.width;
  std::vector<Pixel> picture(static_cast<std::size_t>(stride) * layout.height, colours.background);
  const std::int32_t scale = layout.scale;
  // The smaller of the two counts bounds the loop: a short cell list leaves its places as
  // background, and surplus cells are ignored.
  const std::int32_t count =
      std::min<std::int32_t>(layout.count, static_cast<std::int32_t>(cells.size()));
  for (std::int32_t index = 0; index < count; ++index) {
    const ContactCell& cell = cells[static_cast<std::size_t>(index)];
    Pixel* origin = picture.data() + layout.CellY(index) * stride + layout.CellX(index);
    for (std::int32_t y = 0; y < layout.cell_height; ++y) {
      const auto checker = [&](std::int32_t x) {
        // Counted in picture pixels, so the squares do not grow with the scale. With a side of 4,
        // x=5, y=2 gives 1+0, odd and dark; x=5, y=6 gives 1+1, even and light.
        return (x / kCheckerSide + y / kCheckerSide) % 2 == 0 ? colours.checker_light
                                                              : colours.checker_dark;
      };
      // Blended colours have no palette index, so this branch exists for 32-bit pictures only. An
      // index picture ignores `words` and needs `pixels` set.
      if constexpr (std::is_same_v<Pixel, std::uint32_t>) {
        if (cell.words != nullptr) {
          // Integer division repeats rows: at scale 3, y 0 to 2 read frame row 0 and y 3 reads row
          // 1. Columns repeat likewise.
          const std::uint32_t* source =
              cell.words + static_cast<std::size_t>(y / scale) * layout.frame_width;
          Pixel* row = origin + y * stride;
          for (std::int32_t x = 0; x < layout.cell_width; ++x) {
            row[x] = sprite::BlendOver(source[x / scale], checker(x));
          }
          continue;
        }
      }
      const std::uint8_t* source =
          cell.pixels + static_cast<std::size_t>(y / scale) * layout.frame_width;
      Pixel* row = origin + y * stride;
      for (std::int32_t x = 0; x < layout.cell_width; ++x) {
        const std::uint8_t shown = source[x / scale];
        if (shown != 0) {
          row[x] = colours.frame[shown];
        } else {
          row[x] = checker(x);
        }
      }
    }
    if (layout.labels) {
      common::DrawText(picture.data(), layout.width, layout.height, stride,
                       layout.LabelX(index, common::TextWidth(cell.label)), layout.LabelY(index),
                       cell.label, colours.ink);
    }
  }
  return picture;
}

// The template's body is visible only here, so a further pixel type needs its own instantiation or
// it will not link.
template std::vector<std::uint8_t> DrawContactSheet(const ContactLayout&,
                                                    const std::vector<ContactCell>&,
                                                    const ContactColours<std::uint8_t>&);
template std::vector<std::uint32_t> DrawContactSheet(const ContactLayout&,
                                                     const std::vector<ContactCell>&,
                                                     const ContactColours<std::uint32_t>&);

}  // namespace tamblin::cli
