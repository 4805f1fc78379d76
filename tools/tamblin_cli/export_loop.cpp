#include "export_loop.h"

namespace tamblin::cli {

LoopFinder::Course LoopFinder::CourseOf(const settings::PlayState& state) {
  Course course{};
  course.pos_x = state.pos_x;
  course.pos_y = state.pos_y;
  course.step_x = state.step_x;
  course.step_y = state.step_y;
  course.frame_no = state.frame_no;
  // Over a range of one frame both directions turn onto that frame.
  course.direction = state.first_frame_no == state.last_frame_no ? 0 : state.direction;
  course.play_mode = state.play_mode;
  course.first_frame_no = state.first_frame_no;
  course.last_frame_no = state.last_frame_no;
  // While "new frame after" means never, the moves since the last frame change count on without
  // effect, and so do the frames since the last move while "new position after" means never or
  // the move is by nothing: they cannot keep a loop open.
  const bool moves = state.new_pos_after > 1 && (state.step_x != 0 || state.step_y != 0);
  course.positions_since_frame = state.new_frame_after > 1 ? state.positions_since_frame : 0;
  course.frames_since_position = moves ? state.frames_since_position : 0;
  return course;
}

bool LoopFinder::Course::SameFrames(const Course& other) const {
  return frame_no == other.frame_no && direction == other.direction &&
         play_mode == other.play_mode && first_frame_no == other.first_frame_no &&
         last_frame_no == other.last_frame_no &&
         positions_since_frame == other.positions_since_frame &&
         frames_since_position == other.frames_since_position;
}

bool LoopFinder::ClosesLoop(const settings::PlayState& state, const AreaPicture& picture,
                            std::uint32_t wait) {
  const Course course = CourseOf(state);
  if (++ticks_ == 1) {
    first_course_ = course;
    first_picture_ = picture;
    first_wait_ = wait;
    return false;
  }
  if (wait != first_wait_) return false;
  if (frame_round_ == 0 && course.SameFrames(first_course_)) frame_round_ = ticks_ - 1;
  return course == first_course_ && picture == first_picture_;
}

}  // namespace tamblin::cli
