#include "animation/prepare_animation.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "animation/index_swap.h"
#include "common/message_box.h"
#include "display/anim_area.h"
#include "display/area_colours.h"
#include "display/backdrop.h"
#include "display/zoom.h"
#include "engine/step_rate.h"
#include "picture/pic_struct.h"
#include "settings/play_state.h"
#include "timeline/frame_tags.h"
#include "timeline/frame_timing.h"

namespace tamblin::animation {

namespace {

// The colour table the state's colour policy gives the surfaces; false when the policy makes
// no surfaces.
bool StateColours(const settings::PlayState& state, common::RgbQuad (&colours)[256]) {
  const common::RgbQuad* sheet_colours = nullptr;
  if (state.anim_pic != nullptr && state.anim_pic->bitmap_info != nullptr) {
    sheet_colours = state.anim_pic->bitmap_info->colours;
  }
  return display::PolicyColours(state.colour_policy, sheet_colours, colours);
}

sprite::PixelFormat SurfaceFormat(const settings::PlayState& state) {
  return state.colour_policy == settings::kTrueColourPolicy ? sprite::PixelFormat::kRgb32
                                                            : sprite::PixelFormat::kIndexed8;
}

void FillFromBackground(settings::PlayState& state, display::AnimArea& area) {
  picture::PicStruct* background = state.background_pic;
  if (background == nullptr || background->first_frame == nullptr ||
      background->first_frame->data == nullptr) {
    return;
  }
  // Never more than the picture holds, nor more than a surface holds.
  const std::int64_t picture_bytes =
      std::int64_t{std::max(background->stride, 0)} * std::max(background->height, 0);
  const auto bytes = static_cast<std::size_t>(std::min<std::int64_t>(area.size, picture_bytes));
  std::uint8_t* pixels = background->first_frame->data;
  if (state.colour_policy < 2 && state.transparent_index != 0) {
    SwapIndexInPixels(pixels, bytes, state.transparent_index);
    if (background->bitmap_info != nullptr) {
      SwapColourEntries(background->bitmap_info->colours, state.transparent_index);
    }
  }
  std::memcpy(area.draw_bits, pixels, bytes);
  std::memcpy(area.clean_bits, pixels, bytes);
}

void FillWithColour(settings::PlayState& state, display::AnimArea& area) {
  if (state.colour_policy < 2 && state.transparent_index != 0) {
    // The fill keeps the colour it was chosen for after the key moved to index 0.
    if (state.background_colour == state.transparent_index) {
      state.background_colour = 0;
    } else if (state.background_colour == 0) {
      state.background_colour = state.transparent_index;
    }
  }
  const auto bytes = static_cast<std::size_t>(area.size);
  std::memset(area.draw_bits, state.background_colour, bytes);
  std::memset(area.clean_bits, state.background_colour, bytes);
}

// Fills the surfaces that were made (when `made`) and frees the background picture; true colour
// keeps it, for B to show it again after a backdrop.
bool FillSurfaces(settings::PlayState& state, display::AnimArea& area, bool made) {
  const bool has_background = state.background_file[0] != '\0';
  if (state.colour_policy == settings::kTrueColourPolicy) {
    if (made) display::FillTrueColourArea(state, area);
    return made;
  }
  if (made) {
    if (has_background) {
      FillFromBackground(state, area);
    } else {
      FillWithColour(state, area);
    }
  }
  if (has_background) {
    picture::PicFree(state.background_pic);
    state.background_pic = nullptr;
  }
  return made;
}

}  // namespace

bool PrepareSurfaces(settings::PlayState& state, display::AnimArea& area) {
  // The window's sides stay within what a window can be; validation keeps `double` inside it.
  state.zoom =
      display::ShownZoom(state.zoom, state.doubled != 0, state.area_width, state.area_height);
  // Without surfaces (an unknown policy, or InitAnimArea refused) there is nothing to fill.
  common::RgbQuad colours[256];
  const bool made = StateColours(state, colours) &&
                    display::InitAnimArea(area, 0, 0, static_cast<std::int16_t>(state.area_width),
                                          static_cast<std::int16_t>(state.area_height), 1, colours,
                                          0, state.zoom, SurfaceFormat(state)) != 0;
  return FillSurfaces(state, area, made);
}

bool PrepareSurfacesWithoutWindow(settings::PlayState& state, display::AnimArea& area,
                                  std::int32_t row_order) {
  common::RgbQuad colours[256];
  const bool made = StateColours(state, colours) &&
                    display::MakeAreaSurfaces(area, static_cast<std::int16_t>(state.area_width),
                                              static_cast<std::int16_t>(state.area_height), 1,
                                              colours, 0, row_order, SurfaceFormat(state)) != 0;
  return FillSurfaces(state, area, made);
}

void CorrectFrameRange(settings::PlayState& state) {
  const std::int32_t frame_count = state.anim_pic != nullptr ? state.anim_pic->frame_count : 0;
  if (state.first_frame_no >= frame_count) {
    common::ErrorBox("firstframe-num. to high, setting to 0");
    common::NumberBox("Max frame-number", frame_count - 1);
    state.first_frame_no = 0;
  }
  if (state.last_frame_no >= frame_count) {
    common::ErrorBox("lastframe-num. to high, setting to lastframe");
    common::NumberBox("Max frame-number", frame_count - 1);
    state.last_frame_no = frame_count - 1;
  }
}

void PrepareAnimation(settings::PlayState& state, display::AnimArea& area) {
  state.frames_since_position = 0;
  state.direction = settings::kForward;
  state.positions_since_frame = 0;
  // A background picture is what true colour shows first; B goes on from there.
  state.backdrop_shown =
      state.background_file[0] != '\0' ? settings::kBackdropPicture : state.backdrop;

  PrepareSurfaces(state, area);
  CorrectFrameRange(state);

  state.pos_x = state.start_x;
  state.pos_y = state.start_y;
  state.frame_no = state.first_frame_no;
  if (state.play_mode == settings::kPlayReverse) state.direction = settings::kBackward;
  // T comes back to this range and mode after the last tag.
  state.tag.all_first = state.first_frame_no;
  state.tag.all_last = state.last_frame_no;
  state.tag.all_mode = state.play_mode;
  state.duration_offset = 0;
  if (state.tag.index >= 0) timeline::PlayTag(state, state.tag.index);
  // Until the first tick the status strip shows the wait the settings ask for.
  state.shown_frame = -1;
  state.last_wait = timeline::TickWait(state, state.frame_no);
  engine::step_rate.Clear();
}

}  // namespace tamblin::animation
