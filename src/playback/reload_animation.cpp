#include "playback/reload_animation.h"

#include <algorithm>
#include <vector>

#include "common/message_collector.h"
#include "picture/pic_struct.h"
#include "playback/anim_area.h"
#include "playback/composition.h"
#include "playback/frame_tags.h"
#include "playback/load_animation.h"
#include "playback/prepare_animation.h"
#include "settings/play_state.h"

namespace tamblin::playback {

namespace {

std::vector<picture::PicStruct*> ListedPictures() {
  std::vector<picture::PicStruct*> pictures;
  for (picture::PicStruct* pic = picture::PicListHead(); pic != nullptr; pic = pic->next) {
    pictures.push_back(pic);
  }
  return pictures;
}

// Frees every picture made since `before` was listed, except `keep`.
void FreePicturesSince(const std::vector<picture::PicStruct*>& before,
                       const picture::PicStruct* keep) {
  for (picture::PicStruct* pic : ListedPictures()) {
    if (pic != keep && std::find(before.begin(), before.end(), pic) == before.end()) {
      picture::PicFree(pic);
    }
  }
}

// After a reload: "all frames" is the new sheet's range, and the tag that played before plays
// on when the new sheet has one of that name, at the same frame if it lies in the tag.
void KeepPlayingTag(const settings::PlayState& running, const std::string& playing_tag) {
  settings::PlayState& state = settings::play_state;
  state.tag.all_first = state.first_frame_no;
  state.tag.all_last = state.last_frame_no;
  state.tag.all_mode = running.tag.all_mode;
  state.tag.index = playing_tag.empty() ? -1 : FindTag(state.anim_pic, playing_tag);
  if (state.tag.index >= 0) {
    const picture::FrameTag& tag = state.anim_pic->tags[state.tag.index];
    state.first_frame_no = tag.from;
    state.last_frame_no = tag.to;
  } else if (!playing_tag.empty()) {
    PlayTag(-1);
    return;
  }
  state.frame_no = std::clamp(running.frame_no, state.first_frame_no,
                              std::max(state.first_frame_no, state.last_frame_no));
}

// The new surfaces hold the background only. The sprite goes back where it was on screen, in
// the new sheet's picture of the frame that was shown (clamped into the range), so that a
// paused or keypress-mode animation shows the save at once; the next step goes on from there.
void ShowSpriteAgain(std::int32_t shown_frame) {
  settings::PlayState& state = settings::play_state;
  if (shown_frame < 0) {
    state.shown_frame = -1;  // nothing was drawn yet
    return;
  }
  const std::int32_t next_frame = state.frame_no;
  const std::int32_t next_x = state.pos_x;
  const std::int32_t next_y = state.pos_y;
  state.frame_no = std::clamp(shown_frame, state.first_frame_no,
                              std::max(state.first_frame_no, state.last_frame_no));
  state.pos_x = old_x;
  state.pos_y = old_y;
  ComposeFrame();
  state.frame_no = next_frame;
  state.pos_x = next_x;
  state.pos_y = next_y;
}

// Releases the surfaces and window of `area`, leaving the global record as it is.
void CloseArea(const AnimArea& area) {
  const AnimArea kept = anim_area;
  anim_area = area;
  CloseAnimArea();
  anim_area = kept;
}

}  // namespace

std::vector<std::string> AnimationFiles() {
  const settings::PlayState& state = settings::play_state;
  std::vector<std::string> files{state.anim_file};
  // The picture a description names, as the load found it: the description is not read again.
  if (state.sheet_file[0] != '\0' && files.front() != state.sheet_file) {
    files.emplace_back(state.sheet_file);
  }
  if (state.background_file[0] != '\0') files.emplace_back(state.background_file);
  return files;
}

ReloadOutcome ReloadAnimation() {
  settings::PlayState& state = settings::play_state;
  // Every report of the loaders and makers becomes text: a box would stop the animation.
  common::MessageCollector collector;
  const settings::PlayState running = state;
  const AnimArea playing_area = anim_area;
  const std::vector<picture::PicStruct*> before = ListedPictures();
  const std::string playing_tag(PlayingTagName());

  // The new animation is built beside the playing one, from the values Start began with.
  const LoadBasis basis = load_basis;
  state.first_frame_no = basis.first_frame_no;
  state.last_frame_no = basis.last_frame_no;
  state.area_width = basis.area_width;
  state.area_height = basis.area_height;
  state.background_colour = basis.background_colour;
  state.anim_pic = nullptr;
  state.background_pic = nullptr;
  anim_area = AnimArea{};
  bool made = LoadAnimation() != 0;
  if (made) made = PrepareSurfaces();

  if (!made) {
    // The files of the load that failed, whose names its messages give.
    const std::vector<std::string> tried = AnimationFiles();
    CloseAnimArea();
    anim_area = playing_area;
    FreePicturesSince(before, nullptr);
    state = running;
    std::string reason = collector.LoadFailure(tried);
    if (reason.empty()) reason = "cannot load the animation";
    return {false, reason};
  }

  CloseArea(playing_area);
  picture::PicFree(running.anim_pic);
  FreePicturesSince(before, state.anim_pic);
  CorrectFrameRange();
  KeepPlayingTag(running, playing_tag);
  ShowSpriteAgain(running.shown_frame);
  return {true, collector.Text()};
}

}  // namespace tamblin::playback
