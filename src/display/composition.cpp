#include "display/composition.h"

#include "display/anim_area.h"
#include "display/presentation.h"
#include "picture/pic_struct.h"
#include "settings/play_state.h"
#include "settings/settings.h"
#include "sprite/blit_object.h"
#include "sprite/rectangles.h"

namespace tamblin::display {

std::int32_t old_x = 0;
std::int32_t old_y = 0;

void ComposeFrame() {
  settings::PlayState& state = settings::play_state;
  const picture::PicStruct* pic = state.anim_pic;
  const std::int32_t fw = pic != nullptr ? pic->width : 0;
  const std::int32_t fh = pic != nullptr ? pic->height : 0;
  const sprite::DrawSurfaces surfaces = AnimAreaSurfaces();

  GetScreenDC();
  sprite::BlitBackground(surfaces, settings::current_settings.BitBlt != 0, old_x, old_y, fw, fh);
  if (pic != nullptr) sprite::BlitObject(surfaces, pic, state.frame_no, state.pos_x, state.pos_y);

  const sprite::Rect now{state.pos_x, state.pos_y, fw, fh};
  const sprite::Rect before{old_x, old_y, fw, fh};
  sprite::Rect merged{};
  if (sprite::MergeIfOverlap(now, before, &merged) != 0) {
    PresentRect(merged.x, merged.y, merged.w, merged.h);
  } else {
    PresentRect(before.x, before.y, before.w, before.h);
    PresentRect(now.x, now.y, now.w, now.h);
  }
  ReleaseScreenDC();

  old_x = state.pos_x;
  old_y = state.pos_y;
  state.shown_frame = state.frame_no;
}

}  // namespace tamblin::display
