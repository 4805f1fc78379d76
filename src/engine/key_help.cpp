/*
 * Keeps the playback help as a constant table and hands out a view of it without copying. The rows
 * are plain text with no link to ApplyKey or KeyFromQt, so a key that is added or changes its
 * effect there needs its row edited here too.
 */
#include "engine/key_help.h"

namespace tamblin::engine {

namespace {

// Where a row names several keys, the effects follow in the same order: "Down, Up" goes with "more
// or less", so Down adds 50 ms and Up takes it away.
constexpr KeyHelp kKeys[] = {
    {"Space", "in keypress mode, one step"},
    {"Pause, Shift+Space", "pauses or resumes, in every mode"},
    {"., ,", "while paused, one frame forward or back in play order"},
    {"Left, Right", "1 ms more or less per tick (per frame while durations play)"},
    {"Down, Up", "50 ms more or less per tick, likewise"},
    {"[, ]", "half or twice the playback speed, 1/8x to 8x"},
    {"\\", "the playback speed back to 1x"},
    {"K", "keypress mode on or off"},
    {"O", "shows the surfaces' row order"},
    {"P, R", "Ping-Pong or Reverse, or back to Standard"},
    {"T", "the next tag, after the last one all frames"},
    {"N", "onion skin: the frames before (red) and after (blue) under it"},
    {"G", "pixel grid at zoom 3 and more"},
    {"keypad 0", "the sprite stops moving"},
    {"keypad 2, keypad 8, keypad 4, keypad 6", "one pixel more down, up, left, right per move"},
    {"F1, F2", "time the frame draws or the copies to the window"},
    {"+, -", "zoom in or out, 1x to 8x"},
    {"S", "shows or hides the status strip"},
    {"B", "true colours: the next backdrop (colour, checkerboard, picture)"},
    {"left click, holding the left button", "puts the sprite there; holds the animation"},
};

}  // namespace

// The span takes its length from the array, and the array lives as long as the program, so callers
// may keep the view.
std::span<const KeyHelp> PlaybackKeyHelp() { return kKeys; }

}  // namespace tamblin::engine
