#pragma once

#include <cstdint>

#include "area_picture.h"
#include "settings/play_state.h"

namespace tamblin::cli {

// Finds where an exported animation comes back to its start, so that a file that loops shows no
// seam. After every tick the exporter hands over the picture the tick made, the wait it showed
// for and the play state it left. Once the play state and the picture are again those of the
// first tick, the next pictures would repeat the ones already made: the pictures before this
// one are one whole loop. Frames advance through the range and its ends as the play mode says,
// the position moves and wraps, the counters of "new frame after" and "new position after"
// count on; all of it must have come round together.
class LoopFinder {
 public:
  // Hands over the tick that made `picture`; true when the picture would begin the loop again
  // (it is then not to be written).
  bool ClosesLoop(const settings::PlayState& state, const AreaPicture& picture, std::uint32_t wait);
  // The pictures of one round of the frames alone, the position aside (the frame, its
  // direction and wait, and the counters, as the first tick left them); 0 while they have not
  // come round. A loop cut short is cut after whole rounds, so that only the position jumps.
  long frame_round() const { return frame_round_; }

 private:
  // What decides every later picture; a counter only where it decides something.
  struct Course {
    std::int32_t pos_x, pos_y, step_x, step_y;
    std::int32_t frame_no, direction, play_mode, first_frame_no, last_frame_no;
    std::int32_t positions_since_frame, frames_since_position;
    bool operator==(const Course&) const = default;
    bool SameFrames(const Course& other) const;
  };
  static Course CourseOf(const settings::PlayState& state);

  long ticks_ = 0;
  long frame_round_ = 0;
  Course first_course_{};
  AreaPicture first_picture_;
  std::uint32_t first_wait_ = 0;
};

}  // namespace tamblin::cli
