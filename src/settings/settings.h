#pragma once

#include <cstdint>

namespace tamblin::settings {

// Everything the user chooses for one animation run. One program-wide record: the settings
// files fill it, the dialog edits it, validation copies it into the play state.
// A number of a settings file whose text is not the decimal its value is written as again
// ("0x40" is read as 0, "99999999999" as 2147483647): messages about the value show the text.
struct WrittenNumber {
  std::int32_t value;  // what the text was read as
  char text[41];       // the text as written, cut to 40 characters; empty: none kept
};

// The number keys of a settings file: 23 in Animation, Window and Colors, 6 in Frames.
inline constexpr int kNumberKeyCount = 29;

struct Settings {
  char anim[1024];        // frame sheet; empty is refused by validation
  char background[1024];  // background picture; empty means none
  std::int32_t BitBlt;    // non-zero: background restored by the block copy; 0: our own copy
  std::int32_t start_x;
  std::int32_t start_y;
  std::int32_t accelerator_x;
  std::int32_t accelerator_y;
  std::int32_t time;  // milliseconds per tick
  std::int32_t key;   // keypress mode, 0 or 1
  std::int32_t change_frame;
  std::int32_t change_position;
  std::int32_t new_pos_after;
  std::int32_t new_frame_after;
  std::int32_t firstframe;
  std::int32_t lastframe;
  std::int32_t reverse;  // play mode: 0 Standard, 1 Reverse, 2 Ping-Pong
  std::int32_t rle_encoding;
  std::int32_t width;
  std::int32_t height;
  std::int32_t backcol;
  std::int32_t output_double;
  std::int32_t palette;  // colour policy 0..4
  std::int32_t zoom;     // 1..8; 0: 2 when output_double is set, else 1
  std::int32_t status;   // 1: the status strip is shown from the start
  std::int32_t grid;     // 1: the pixel grid is shown from the start
  char onion[32];        // onion skin frames before and after, "N1,N2"; refused at "Start"
                         // unless each is 0 to kMaxOnionFrames
  // What fills the area in true colour where no background picture is: "colour" or "checker"
  // (any other text is refused at "Start"), and the colour, "#RRGGBB".
  char backdrop[16];
  char backdrop_colour[16];
  // [Frames]: how the frames lie on the sheet, and which of them play for how long.
  char layout[64];          // "border" or "grid"; any other text is refused at "Start"
  std::int32_t cell_width;  // grid: one cell's size in pixels
  std::int32_t cell_height;
  std::int32_t margin;     // grid: from the sheet's left and top edges to the first cell
  std::int32_t spacing;    // grid: between neighbouring cells, across and down
  std::int32_t count;      // grid: cells that are frames; 0: up to the last one not empty
  char tag[256];           // the tag that plays; empty: all frames
  char layers[256];        // the layers shown, names apart by commas; empty: the visible ones
  std::int32_t durations;  // 1: the sheet's own frame durations; 0: `time` for every frame
  // The texts of the numbers last read from a settings file, one for each number key, in the
  // order of the file (settings_file.cpp); see NumberAsWritten.
  WrittenNumber written[kNumberKeyCount];
};

inline constexpr char kLayoutBorder[] = "border";
inline constexpr char kLayoutGrid[] = "grid";
inline constexpr char kBackdropColourName[] = "colour";
inline constexpr char kBackdropCheckerName[] = "checker";

// Zeros and empty names, BitBlt 1: the state before any settings file has been read.
constexpr Settings InitialSettings() {
  Settings initial{};
  initial.BitBlt = 1;
  return initial;
}

// InitialSettings() until a settings file is read.
extern Settings current_settings;

}  // namespace tamblin::settings
