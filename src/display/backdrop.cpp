#include "display/backdrop.h"

#include <cstring>

#include "picture/pic_struct.h"
#include "sprite/frame_drawer_for.h"

namespace tamblin::display {

void FillBackdrop(const sprite::Surface& surface, std::int32_t backdrop, std::uint32_t colour) {
  if (surface.pixels == nullptr || surface.format != sprite::PixelFormat::kRgb32) return;
  for (std::int32_t m = 0; m < surface.height; ++m) {
    // Surface rows are whole 32-bit words in a block of them.
    auto* row = reinterpret_cast<std::uint32_t*>(surface.pixels + static_cast<std::ptrdiff_t>(m) *
                                                                      surface.bytes_per_row);
    if (backdrop != settings::kBackdropChecker) {
      for (std::int32_t x = 0; x < surface.width; ++x) row[x] = colour;
      continue;
    }
    const std::int32_t area_row = surface.orientation > 0 ? surface.height - 1 - m : m;
    const bool light_first = (area_row / kCheckerSide) % 2 == 0;
    for (std::int32_t x = 0; x < surface.width; ++x) {
      const bool light = ((x / kCheckerSide) % 2 == 0) == light_first;
      row[x] = light ? kCheckerLight : kCheckerDark;
    }
  }
}

void FillTrueColourArea(const settings::PlayState& state, AnimArea& area) {
  if (area.format != sprite::PixelFormat::kRgb32 || area.draw_bits == nullptr) return;
  const sprite::DrawSurfaces surfaces = AnimAreaSurfaces(area);
  const sprite::Surface& target = surfaces.clean.pixels != nullptr ? surfaces.clean : surfaces.draw;
  // Beneath the picture lies the backdrop the settings chose.
  const std::int32_t fill =
      state.backdrop_shown == settings::kBackdropPicture ? state.backdrop : state.backdrop_shown;
  FillBackdrop(target, fill, state.backdrop_colour);
  const picture::PicStruct* picture = state.background_pic;
  if (state.backdrop_shown == settings::kBackdropPicture && picture != nullptr &&
      picture->bytes_per_pixel == 4 && picture->first_frame != nullptr &&
      picture->first_frame->data != nullptr) {
    // The picture's rows lie in the surfaces' order already; its padding columns are
    // transparent, so it is drawn as one frame `stride` pixels wide.
    sprite::FrameDrawerFor(sprite::PixelFormat::kRgb32)
        ->DrawPlain(picture->first_frame->data, picture->stride, picture->height, target, 0, 0);
  }
  if (target.pixels != surfaces.draw.pixels) {
    std::memcpy(area.draw_bits, area.clean_bits, static_cast<std::size_t>(area.size));
  }
}

}  // namespace tamblin::display
