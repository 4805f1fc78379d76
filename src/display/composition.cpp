/*
 * Draws one step into the area's buffers, then shows only the places that changed. Background,
 * onion skin and sprite go down in that order, so the sprite ends up on top. The old position kept
 * in the state ties each call to the one before.
 */
#include "display/composition.h"

#include "display/presentation.h"
#include "picture/pic_struct.h"
#include "sprite/blit_object.h"
#include "sprite/rectangles.h"

namespace tamblin::display {

void ComposeFrame(settings::PlayState& state, AnimArea& area, const overlay::OnionSkin& onion) {
  const picture::PicStruct* pic = state.anim_pic;
  const std::int32_t fw = pic != nullptr ? pic->width : 0;
  const std::int32_t fh = pic != nullptr ? pic->height : 0;
  const sprite::DrawSurfaces surfaces = AnimAreaSurfaces(area);

  GetScreenDC(area);
  sprite::BlitBackground(surfaces, state.BitBlt != 0, state.old_x, state.old_y, fw, fh);
  overlay::DrawOnionSkin(onion, surfaces, area.colours, pic, state.pos_x, state.pos_y);
  if (pic != nullptr) sprite::BlitObject(surfaces, pic, state.frame_no, state.pos_x, state.pos_y);

  const sprite::Rect now{state.pos_x, state.pos_y, fw, fh};
  const sprite::Rect before{state.old_x, state.old_y, fw, fh};
  sprite::Rect merged{};
  // Both places need showing: the old one for its restored background, the new one for the sprite.
  if (sprite::MergeIfOverlap(now, before, &merged) != 0) {
    PresentRect(area, state.zoom, merged.x, merged.y, merged.w, merged.h);
  } else {
    PresentRect(area, state.zoom, before.x, before.y, before.w, before.h);
    PresentRect(area, state.zoom, now.x, now.y, now.w, now.h);
  }
  ReleaseScreenDC(area);

  // Updated last, because the restore and `before` still need the previous place.
  state.old_x = state.pos_x;
  state.old_y = state.pos_y;
  state.shown_frame = state.frame_no;
}

}  // namespace tamblin::display
