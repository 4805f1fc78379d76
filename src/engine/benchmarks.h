#pragma once

namespace tamblin::engine {

// Number of timed calls in each benchmark.
inline constexpr int kBenchRuns = 500;

// Times 500 frame draws and 500 background restores at the sprite's place in the surfaces and
// shows each in milliseconds; nothing reaches the screen, and the draw buffer is left with the
// clean background there.
void BenchBlitters();

// Times 500 copies of the sprite's rectangle to the screen and shows it in milliseconds. The
// screen is handed back before the result is shown.
void BenchPresent();

}  // namespace tamblin::engine
