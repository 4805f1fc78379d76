#include "animation/load_animation.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "animation/area_fit.h"
#include "animation/described_sheet.h"
#include "animation/index_swap.h"
#include "animation/stacked_frames.h"
#include "common/aseprite_name.h"
#include "common/message_box.h"
#include "common/sheet_description_name.h"
#include "display/orientation.h"
#include "picture/halftone.h"
#include "picture/pic_struct.h"
#include "picture/picture_formats.h"
#include "picture/picture_loader.h"
#include "settings/layer_names.h"
#include "settings/play_state.h"
#include "settings/validate_settings.h"
#include "sheet/frame_cutter.h"
#include "sheet/grid_cells.h"
#include "sheet/placed_frame_cutter.h"
#include "sheet/true_colour_cut.h"
#include "timeline/frame_tags.h"

namespace tamblin::animation {

namespace {

std::int32_t Fail(LoadFailure* failure, LoadFailure why) {
  if (failure != nullptr) *failure = why;
  return 0;
}

bool Stopped(const LoadContext& context) { return context.stop != nullptr && context.stop->load(); }

// Cuts the loaded sheet by the [Frames] layout; false after the messages.
bool CutByLayout(settings::PlayState& state, std::int32_t row_order, LoadFailure* why) {
  const settings::FramesChoice& frames = state.frames;
  if (frames.layout != settings::kGridLayout) {
    const bool cut =
        state.anim_pic->bytes_per_pixel == 4
            ? sheet::CutTrueColourFrames(state.anim_pic, state.pack_mode, row_order) != 0
            : sheet::CutFrames(state.anim_pic, state.pack_mode, row_order) != 0;
    if (cut) return true;
    common::ErrorBox(state.anim_file);
    *why = LoadFailure::Files;
    return false;
  }
  const sheet::GridCells grid{frames.cell_width, frames.cell_height, frames.margin, frames.spacing,
                              frames.count};
  std::vector<sheet::FramePlacement> cells;
  switch (sheet::PlanGridCells(state.anim_pic, grid, &cells)) {
    case sheet::GridPlan::Cells:
      break;
    case sheet::GridPlan::SettingsRefused:
      *why = LoadFailure::Settings;
      return false;
    case sheet::GridPlan::NoFrames:
      common::ErrorBox(state.anim_file);
      *why = LoadFailure::Files;
      return false;
  }
  if (sheet::CutPlacedFrames(state.anim_pic, cells, frames.cell_width, frames.cell_height,
                             state.pack_mode, row_order)) {
    return true;
  }
  common::ErrorBox(state.anim_file);
  *why = LoadFailure::Files;
  return false;
}

// The tag the settings name, as the play state's tag index; false after the message.
bool FindSettingsTag(settings::PlayState& state) {
  state.tag = settings::TagState{};
  const std::string_view name(state.frames.tag);
  if (name.empty()) return true;
  state.tag.index = timeline::FindTag(state.anim_pic, name);
  if (state.tag.index >= 0) return true;
  common::ErrorBox("[Frames] tag: " + std::string(state.anim_file) + " has no tag \"" +
                   std::string(name) + "\"; its tags: " + timeline::TagListText(state.anim_pic));
  return false;
}

// A path longer than the field is one the system cannot open either: it is left out.
void KeepSheetFile(settings::PlayState& state, const std::string& path) {
  const bool fits = path.size() < sizeof state.sheet_file;
  std::memcpy(state.sheet_file, path.data(), fits ? path.size() : 0);
  state.sheet_file[fits ? path.size() : 0] = '\0';
}

}  // namespace

std::int32_t LoadAnimation(settings::PlayState& state, LoadFailure* failure) {
  state.load_basis = {state.first_frame_no, state.last_frame_no, state.area_width,
                      state.area_height, state.background_colour};
  return LoadAnimationFor(state, {&picture::ProgramPicList(), display::orientation}, failure);
}

std::int32_t LoadAnimationFor(settings::PlayState& state, const LoadContext& context,
                              LoadFailure* failure) {
  if (failure != nullptr) *failure = LoadFailure::None;
  picture::PicList& pictures = *context.pictures;
  const bool described = common::IsSheetDescriptionName(state.anim_file);
  sheet::SheetDescription description;
  state.sheet_file[0] = '\0';
  std::string sheet_path = state.anim_file;
  if (described) {
    if (!ReadSheetDescription(state.anim_file, &description)) {
      return Fail(failure, LoadFailure::Files);
    }
    sheet_path = DescribedImagePath(state.anim_file, description);
    KeepSheetFile(state, sheet_path);
    // The loader would say nothing about a name no reader takes.
    if (picture::FindPictureFormat(sheet_path) == nullptr) {
      common::ErrorBox(std::string(state.anim_file) + ": its image \"" + description.image +
                       "\" is no " + picture::FormatNames(picture::PictureFormats()) + " picture");
      return Fail(failure, LoadFailure::Files);
    }
  }
  KeepSheetFile(state, sheet_path);
  if (Stopped(context)) return Fail(failure, LoadFailure::Stopped);
  const bool true_colour = state.colour_policy == settings::kTrueColourPolicy;
  picture::PictureRequest request;
  request.layers = settings::LayerNames(state.frames.layers);
  // A description lays its frames out on one picture: a file of frames gives it its first.
  request.first_frame_only = described;
  request.true_colour = true_colour;
  picture::FrameStack stack;
  state.anim_pic = picture::LoadFrameSheet(pictures, sheet_path.c_str(), request, &stack);
  if (state.anim_pic == nullptr) return Fail(failure, LoadFailure::Files);
  // One settings file may switch between sheets: layer names kept for an .aseprite sheet do
  // not stop another from playing, but the user learns they are not used.
  if (!request.layers.empty() && !common::IsAsepriteName(sheet_path)) {
    common::NoteBox(sheet_path +
                    " has no layers; [Frames] layers applies only to .aseprite and "
                    ".ase sheets");
  }
  // A file that brings frames of its own is cut into them, whatever the [Frames] layout says.
  const bool stacked =
      !described && (stack.frame_count > 1 || !stack.durations.empty() || !stack.tags.empty());
  state.anim_pic->index0_transparent = 1;
  if (true_colour) {
    // Its key is alpha 0 already; there is no index to move.
    state.transparent_index = 0;
  } else {
    // The key goes to index 0 before the colours are matched, because matching keeps 0 as it
    // is and turns no drawn pixel into 0: the key stays one index and nothing else becomes
    // transparent. A 24-bit sheet was matched, key and all, when it was loaded.
    SwapTransparentIndex(state, state.anim_pic);
    if (state.colour_policy == 2 && state.anim_pic->depth != 24) {
      picture::HalftonePicture(state.anim_pic);
    }
  }
  if (Stopped(context)) return Fail(failure, LoadFailure::Stopped);
  if (described) {
    if (!CutDescribedFrames(state.anim_pic, state.anim_file, description, state.pack_mode,
                            context.orientation, std::max(state.delay, 0))) {
      return Fail(failure, LoadFailure::Files);
    }
  } else if (stacked) {
    if (!CutStackedFrames(state.anim_pic, state.anim_file, stack, state.pack_mode,
                          context.orientation)) {
      return Fail(failure, LoadFailure::Files);
    }
  } else {
    LoadFailure why = LoadFailure::Files;
    if (!CutByLayout(state, context.orientation, &why)) return Fail(failure, why);
  }
  if (!FindSettingsTag(state)) return Fail(failure, LoadFailure::Settings);
  if (state.last_frame_no < 0) state.last_frame_no = state.anim_pic->frame_count - 1;

  if (state.background_file[0] != '\0') {
    if (Stopped(context)) return Fail(failure, LoadFailure::Stopped);
    state.background_pic = true_colour
                               ? picture::LoadTrueColourPicture(pictures, state.background_file)
                               : picture::LoadPicture(pictures, state.background_file);
    if (state.background_pic == nullptr) return Fail(failure, LoadFailure::Files);
    if (context.orientation > 0) picture::FlipPictureRows(state.background_pic);
    if (state.colour_policy == 2) picture::HalftonePicture(state.background_pic);
    state.area_width = state.background_pic->stride;
    state.area_height = state.background_pic->height;
    // A background too large for the window is refused like a setting: the dialog again.
    if (!settings::ValidateBackgroundSize(state)) return Fail(failure, LoadFailure::Settings);
  }
  FitAreaToFrames(state);
  return 1;
}

void SwapTransparentIndex(settings::PlayState& state, picture::PicStruct* pic) {
  // A picture without pixels has no bottom-right pixel to take the key from.
  if (pic == nullptr || pic->first_frame == nullptr || pic->first_frame->data == nullptr ||
      pic->width <= 0 || pic->height <= 0 || pic->stride < pic->width) {
    state.transparent_index = 0;
    return;
  }
  std::uint8_t* pixels = pic->first_frame->data;
  const std::size_t stride = static_cast<std::size_t>(pic->stride);
  const std::size_t height = static_cast<std::size_t>(pic->height);
  const std::uint8_t key =
      pic->key_index >= 0 && pic->key_index <= 255
          ? static_cast<std::uint8_t>(pic->key_index)
          : pixels[(height - 1) * stride + static_cast<std::size_t>(pic->width) - 1];
  state.transparent_index = key;
  if (key == 0) return;
  SwapIndexInPixels(pixels, stride * height, key);
  if (pic->bitmap_info != nullptr) SwapColourEntries(pic->bitmap_info->colours, key);
}

}  // namespace tamblin::animation
