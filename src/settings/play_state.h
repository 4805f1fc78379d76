#pragma once

#include <cstdint>

namespace tamblin::picture {
struct PicStruct;
}

namespace tamblin::settings {

inline constexpr std::int32_t kBorderLayout = 0;  // frames inside one-pixel borders
inline constexpr std::int32_t kGridLayout = 1;    // frames in equal cells

// Grid cells and described frames are 1 to this many pixels each way.
inline constexpr std::int32_t kMaxFrameSide = 2048;

// The [Frames] settings as validation hands them over.
struct FramesChoice {
  std::int32_t layout = kBorderLayout;
  std::int32_t cell_width = 0;
  std::int32_t cell_height = 0;
  std::int32_t margin = 0;
  std::int32_t spacing = 0;
  std::int32_t count = 0;  // 0: every cell up to the last one that is not empty
  char tag[256] = {};      // empty: all frames
  char layers[256] = {};   // layer names apart by commas; empty: the visible layers
  std::int32_t durations = 0;
};

// Which tag plays, and the range and play mode that all frames go back to.
struct TagState {
  std::int32_t index = -1;  // into the animation's tags; -1: all frames
  std::int32_t all_first = 0;
  std::int32_t all_last = 0;
  std::int32_t all_mode = 0;
};

// The play-state values that loading and preparing start from and then resolve or correct (a
// last frame of "the sheet's last", the area size a background overrides, the frame range, the
// background colour that follows the key colour). LoadAnimation keeps them, so that a reload
// can start from the same values as the Start it replays.
struct LoadBasis {
  std::int32_t first_frame_no = 0;
  std::int32_t last_frame_no = 0;
  std::int32_t area_width = 0;
  std::int32_t area_height = 0;
  std::uint8_t background_colour = 0;
};

// Everything that changes while an animation plays. Validation fills the copies from the
// settings record at every accepted "Start"; the engine and the keys change it during playback.
// The program has one, which the run cycle owns and hands to every step.
struct PlayState {
  char anim_file[1024];
  char background_file[1024];  // empty: no background
  std::int32_t start_x;
  std::int32_t start_y;
  std::int32_t step_x;
  std::int32_t step_y;
  std::int32_t delay;  // milliseconds per tick
  std::int32_t keypress_mode;
  std::int32_t change_frame;
  std::int32_t change_position;
  std::int32_t new_frame_after;  // below 2: never
  std::int32_t new_pos_after;    // below 2: never
  std::int32_t first_frame_no;
  std::int32_t last_frame_no;  // negative: the sheet's last frame
  std::int32_t play_mode;      // 0 Standard, 1 Reverse, 2 Ping-Pong
  std::int32_t pack_mode;
  std::int32_t colour_policy;
  std::uint8_t background_colour;
  std::int32_t area_width;
  std::int32_t area_height;
  std::int32_t doubled;
  picture::PicStruct* anim_pic;
  picture::PicStruct* background_pic;
  std::uint8_t transparent_index;
  std::int32_t pos_x;
  std::int32_t pos_y;
  std::int32_t frame_no;
  std::int32_t direction;  // 0 forward, 1 backward
  std::int32_t positions_since_frame;
  std::int32_t frames_since_position;
  std::int32_t step_request;
  // Added after the original record, with defaults, so aggregate initialisers keep working.
  std::uint32_t last_wait = 0;    // milliseconds the last step's tick waited (or was to wait)
  std::int32_t zoom = 1;          // each area pixel shown as a zoom x zoom block, 1..8
  std::int32_t status_shown = 0;  // the status strip below the area is shown
  std::int32_t shown_frame = -1;  // frame the last step drew; -1 before the first step
  FramesChoice frames{};
  TagState tag{};
  // What the speed keys add to every frame duration while the sheet's durations play; never
  // below minus the longest duration, so each key press still changes some wait.
  std::int32_t duration_offset = 0;
  // The picture the frames are cut from: anim_file, or the picture its sheet description names
  // (empty until the load has read the description). Set by the load, so that whoever needs the
  // animation's files does not read the description again. A path as long as the system allows.
  char sheet_file[4096] = {};
  // A picture played from the command line: without a background the area is the frames' size
  // with this many pixels on every side once they are cut (negative: the area's size as
  // validated); `centred_start` puts the start position where the frame is centred in the area.
  // Validation leaves both alone.
  std::int32_t area_margin = -1;
  std::int32_t centred_start = 0;
  // The background is restored by the surfaces' block copy (not 0) or by our own copy (0): the
  // settings' BitBlt, as validation hands it over.
  std::int32_t BitBlt = 1;
  // Where the last step drew the sprite, kept from one playback to the next: the first step of
  // a playback restores the background at the last place of the one before.
  std::int32_t old_x = 0;
  std::int32_t old_y = 0;
  // What LoadAnimation started from.
  LoadBasis load_basis{};
  // The way the frames ran when the shown frame was drawn, so that stepping while paused goes
  // on from the frame on screen.
  std::int32_t shown_direction = 0;
  // Pause: no tick steps; "." and "," step the frames forward and back.
  std::int32_t paused = 0;
  // The speed dial: every wait is divided by 2 to this power (kMinSpeedShift..kMaxSpeedShift),
  // the tick time and the durations untouched. What is left over of a divided wait, in eighths
  // of a millisecond, is added to the next one, so that the timing stays even.
  std::int32_t speed_shift = 0;
  std::uint32_t speed_carry = 0;
  // The onion skin: the frames before and after the shown one (in play order) drawn under it.
  std::int32_t onion_shown = 0;
  std::int32_t onion_before = 1;
  std::int32_t onion_after = 1;
  // One-device-pixel lines between the area pixels, at zoom kMinGridZoom and more.
  std::int32_t grid_shown = 0;
  // In true colour: what fills the area where no background picture is (kBackdropColour or
  // kBackdropChecker), its colour 0x00RRGGBB, and what the area shows now (either of them, or
  // kBackdropPicture over the chosen one; B changes it while playing).
  std::int32_t backdrop = 0;
  std::uint32_t backdrop_colour = 0;
  std::int32_t backdrop_shown = 0;
};

inline constexpr std::int32_t kMinSpeedShift = -3;  // 1/8 x
inline constexpr std::int32_t kMaxSpeedShift = 3;   // 8 x
// Frames each way that the onion skin can show; the farthest is drawn at 1/256 opacity.
inline constexpr std::int32_t kMaxOnionFrames = 8;
inline constexpr std::int32_t kMinGridZoom = 3;

// The colour policy that shows every picture in its own colours, 32 bits a pixel.
inline constexpr std::int32_t kTrueColourPolicy = 4;

inline constexpr std::int32_t kBackdropColour = 0;
inline constexpr std::int32_t kBackdropChecker = 1;
inline constexpr std::int32_t kBackdropPicture = 2;

inline constexpr std::int32_t kMinZoom = 1;
inline constexpr std::int32_t kMaxZoom = 8;

inline constexpr std::int32_t kPlayStandard = 0;
inline constexpr std::int32_t kPlayReverse = 1;
inline constexpr std::int32_t kPlayPingPong = 2;
inline constexpr std::int32_t kForward = 0;
inline constexpr std::int32_t kBackward = 1;

}  // namespace tamblin::settings
