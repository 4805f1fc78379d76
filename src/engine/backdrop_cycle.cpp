/*
 * Steps the backdrop choice kept in the play state, then rebuilds the area from it and presents
 * the result. The choice is stored before the fill, which learns of it only through the state.
 */
#include "engine/backdrop_cycle.h"

#include "display/backdrop.h"
#include "display/presentation.h"
#include "sprite/blit_object.h"

namespace tamblin::engine {

void CycleBackdrop(settings::PlayState& state, display::AnimArea& area) {
  if (state.colour_policy != settings::kTrueColourPolicy ||
      area.format != sprite::PixelFormat::kRgb32 || area.draw_bits == nullptr) {
    return;
  }
  switch (state.backdrop_shown) {
    case settings::kBackdropColour:
      state.backdrop_shown = settings::kBackdropChecker;
      break;
    case settings::kBackdropChecker:
      state.backdrop_shown =
          state.background_pic != nullptr ? settings::kBackdropPicture : settings::kBackdropColour;
      break;
    // The picture, like any other value, leads back to the colour, so the cycle cannot get stuck.
    default:
      state.backdrop_shown = settings::kBackdropColour;
      break;
  }
  display::FillTrueColourArea(state, area);
  // A negative shown frame or a missing picture leaves the backdrop without a sprite.
  if (state.anim_pic != nullptr && state.shown_frame >= 0) {
    sprite::BlitObject(display::AnimAreaSurfaces(area), state.anim_pic, state.shown_frame,
                       state.old_x, state.old_y);
  }
  display::GetScreenDC(area);
  display::PresentRect(area, state.zoom, 0, 0, area.width, area.height);
  display::ReleaseScreenDC(area);
}

}  // namespace tamblin::engine
