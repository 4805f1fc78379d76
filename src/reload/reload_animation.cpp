#include "reload/reload_animation.h"

#include <algorithm>
#include <cstring>

#include "animation/load_animation.h"
#include "animation/prepare_animation.h"
#include "common/message_collector.h"
#include "display/anim_area.h"
#include "display/composition.h"
#include "display/orientation.h"
#include "display/presentation.h"
#include "display/zoom.h"
#include "overlay/onion_skin.h"
#include "picture/pic_struct.h"
#include "sprite/blit_object.h"
#include "timeline/frame_tags.h"
#include "timeline/onion_frames.h"

namespace tamblin::reload {

namespace {

// After a reload: "all frames" is the new sheet's range, and the tag that played before plays
// on when the new sheet has one of that name, at the same frame if it lies in the tag. A
// direction the file changed is taken; otherwise the play mode stays what the keys made it.
// A note when the tag is gone.
std::string KeepPlayingTag(settings::PlayState& state, const settings::PlayState& running,
                           const std::string& playing_tag, std::int32_t playing_direction) {
  state.tag.all_first = state.first_frame_no;
  state.tag.all_last = state.last_frame_no;
  state.tag.all_mode = running.tag.all_mode;
  state.tag.index = playing_tag.empty() ? -1 : timeline::FindTag(state.anim_pic, playing_tag);
  if (state.tag.index >= 0) {
    const picture::FrameTag& tag = state.anim_pic->tags[state.tag.index];
    state.first_frame_no = tag.from;
    state.last_frame_no = tag.to;
    if (tag.direction != playing_direction) {
      state.play_mode = timeline::TagPlayMode(tag.direction);
      state.direction = timeline::TagStartDirection(tag.direction);
    }
  } else if (!playing_tag.empty()) {
    timeline::PlayTag(state, -1);
    return "no tag \"" + playing_tag + "\" any more, all frames play";
  }
  state.frame_no = std::clamp(running.frame_no, state.first_frame_no,
                              std::max(state.first_frame_no, state.last_frame_no));
  return {};
}

// The direction of the tag that plays in `state`; -1 while all frames play.
std::int32_t PlayingTagDirection(const settings::PlayState& state) {
  const picture::PicStruct* pic = state.anim_pic;
  if (pic == nullptr || state.tag.index < 0 || state.tag.index >= pic->tag_count) return -1;
  return pic->tags[state.tag.index].direction;
}

// The new surfaces hold the background only. The sprite goes back where it was on screen, in
// the new sheet's picture of the frame that was shown (clamped into the range, with its onion
// skin while that is shown), so that a
// paused or keypress-mode animation shows the save at once; the next step goes on from there.
// Then the whole area goes to the window at once.
void ShowNewArea(settings::PlayState& state, display::AnimArea& area, std::int32_t shown_frame) {
  if (shown_frame >= 0) {
    state.shown_frame = std::clamp(shown_frame, state.first_frame_no,
                                   std::max(state.first_frame_no, state.last_frame_no));
    const sprite::DrawSurfaces surfaces = display::AnimAreaSurfaces(area);
    // With its onion skin, as the shown frame's step drew it.
    if (state.onion_shown != 0) {
      settings::PlayState at_shown = state;
      at_shown.frame_no = state.shown_frame;
      at_shown.direction = state.shown_direction;
      overlay::DrawOnionSkin(timeline::OnionSkinFor(at_shown), surfaces, area.colours,
                             state.anim_pic, state.old_x, state.old_y);
    }
    sprite::BlitObject(surfaces, state.anim_pic, state.shown_frame, state.old_x, state.old_y);
  } else {
    state.shown_frame = -1;  // nothing was drawn yet
  }
  area.screen_dc = area.window->GetScreen();
  display::PresentRect(area, state.zoom, 0, 0, area.width, area.height);
  display::ReleaseScreenDC(area);
}

}  // namespace

LoadedAnimation::~LoadedAnimation() {
  display::FreeAreaSurfaces(area);
  picture::PicListFree(pictures);
}

std::vector<std::string> AnimationFiles(const settings::PlayState& state) {
  std::vector<std::string> files{state.anim_file};
  // The picture a description names, as the load found it: the description is not read again.
  if (state.sheet_file[0] != '\0' && files.front() != state.sheet_file) {
    files.emplace_back(state.sheet_file);
  }
  if (state.background_file[0] != '\0') files.emplace_back(state.background_file);
  return files;
}

ReloadRequest ReloadRequestNow(const settings::PlayState& running) {
  ReloadRequest request{running, display::orientation};
  settings::PlayState& state = request.state;
  const settings::LoadBasis& basis = running.load_basis;
  state.first_frame_no = basis.first_frame_no;
  state.last_frame_no = basis.last_frame_no;
  state.area_width = basis.area_width;
  state.area_height = basis.area_height;
  state.background_colour = basis.background_colour;
  state.anim_pic = nullptr;
  state.background_pic = nullptr;
  state.frames.tag[0] = '\0';
  return request;
}

std::unique_ptr<LoadedAnimation> LoadForReload(const ReloadRequest& request,
                                               const std::atomic<bool>* stop) {
  auto loaded = std::make_unique<LoadedAnimation>();
  // Every report of the loaders and makers becomes text: a box would stop the animation, and
  // the program's sink belongs to the UI thread.
  common::MessageCollector collector(common::MessageCollector::Scope::ThisThread);
  settings::PlayState& state = loaded->state;
  state = request.state;
  animation::LoadFailure failure = animation::LoadFailure::None;
  bool made = animation::LoadAnimationFor(state, {&loaded->pictures, request.orientation, stop},
                                          &failure) != 0;
  if (failure == animation::LoadFailure::Stopped) return nullptr;
  if (made) {
    made = animation::PrepareSurfacesWithoutWindow(state, loaded->area, request.orientation);
  }
  if (made) animation::CorrectFrameRange(state);
  if (stop != nullptr && stop->load()) return nullptr;

  // As far as this load found them, so that a failure's reason names the file that failed.
  loaded->files = AnimationFiles(state);
  loaded->made = made;
  if (made) {
    loaded->text = collector.Text();
  } else {
    loaded->text = collector.LoadFailure(loaded->files);
    if (loaded->text.empty()) loaded->text = "cannot load the animation";
  }
  return loaded;
}

ReloadOutcome TakeOver(LoadedAnimation& loaded, settings::PlayState& state,
                       display::AnimArea& area) {
  if (!loaded.made) return {false, loaded.text};
  const settings::PlayState& found = loaded.state;
  if (area.window == nullptr) return {false, "Animation-Window"};

  // The window stays; it takes the new size (at the zoom that fits it) before anything of the
  // new area is shown, and refuses it with nothing changed.
  const std::int32_t zoom =
      display::ShownZoom(state.zoom, state.doubled != 0, found.area_width, found.area_height);
  display::ReleaseScreenDC(area);
  if ((loaded.area.width != area.width || loaded.area.height != area.height ||
       zoom != state.zoom) &&
      !area.window->Resize(loaded.area.width * zoom, loaded.area.height * zoom, zoom)) {
    return {false, "Animation-Window"};
  }
  display::AnimArea next = loaded.area;
  next.window = area.window;
  next.screen_dc = nullptr;
  display::FreeAreaSurfaces(area);
  area = next;
  loaded.area = display::AnimArea{};

  const settings::PlayState running = state;
  const std::string playing_tag(timeline::PlayingTagName(running));
  const std::int32_t playing_direction = PlayingTagDirection(running);
  picture::PicFree(running.anim_pic);
  picture::PicMoveToList(found.anim_pic, picture::ProgramPicList());
  // True colour keeps its background picture for B; the new load's replaces the old one.
  if (running.background_pic != nullptr) picture::PicFree(running.background_pic);
  if (found.background_pic != nullptr) {
    picture::PicMoveToList(found.background_pic, picture::ProgramPicList());
  }
  // What loading and preparing found; every other value is the running one.
  state.anim_pic = found.anim_pic;
  state.background_pic = found.background_pic;
  state.transparent_index = found.transparent_index;
  state.background_colour = found.background_colour;
  state.first_frame_no = found.first_frame_no;
  state.last_frame_no = found.last_frame_no;
  state.area_width = found.area_width;
  state.area_height = found.area_height;
  state.zoom = zoom;
  std::memcpy(state.sheet_file, found.sheet_file, sizeof state.sheet_file);
  const std::string note = KeepPlayingTag(state, running, playing_tag, playing_direction);
  ShowNewArea(state, area, running.shown_frame);

  std::string text = loaded.text;
  if (!note.empty()) text += (text.empty() ? "" : "; ") + note;
  return {true, text};
}

}  // namespace tamblin::reload
