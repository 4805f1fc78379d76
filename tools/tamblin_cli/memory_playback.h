#pragma once

#include <cstdint>
#include <string>

#include "clocks/clock.h"
#include "clocks/virtual_clock.h"
#include "common/installed.h"
#include "display/anim_area.h"
#include "display/area_window.h"
#include "display/memory_screen.h"
#include "display/memory_window.h"
#include "engine/input_state.h"
#include "settings/play_state.h"

namespace tamblin::cli {

// Reads a settings file the user named as the commands that play one must: a missing, unreadable
// or too large file, or one that is no regular file, is refused (defaults would be played), and
// `problem` says "cannot read settings file 'PATH': " and the reason.
bool ReadCommandSettings(const std::string& settings_path, std::string* problem);

// The animation of a settings file, prepared exactly as the player prepares it but in a window
// in memory, with a clock that never waits and no mouse. Everything it made is undone when it
// goes away, so the commands that render (export, thumbnail) start from the same state.
class MemoryPlayback {
 public:
  MemoryPlayback() = default;
  ~MemoryPlayback();
  MemoryPlayback(const MemoryPlayback&) = delete;
  MemoryPlayback& operator=(const MemoryPlayback&) = delete;

  // Reads and validates the settings file, loads and prepares the animation and paints the
  // prepared area once, as showing the window does. False when a step fails; `problem` then
  // says why unless a message box has told it already.
  bool Start(const std::string& settings_path, std::string* problem);

  // The play state and the area it plays in, which it owns as the player's run cycle owns
  // them; after Start the state holds what validation, loading and preparing made of it.
  settings::PlayState& state() { return state_; }
  display::AnimArea& area() { return area_; }

  // The area window's pixels as indices, and its colours as 256 red/green/blue triples; valid
  // after a successful Start.
  display::MemoryScreen& screen() { return factory_.last->screen; }
  void Palette(std::uint8_t rgb[256 * 3]) const;

 private:
  settings::PlayState state_{};
  display::AnimArea area_{};
  display::MemoryWindowFactory factory_;
  clocks::VirtualClock clock_;
  common::ScopedInstall<display::AreaWindowFactory> installed_factory_{&factory_};
  common::ScopedInstall<clocks::Clock> installed_clock_{&clock_};
  common::ScopedInstall<engine::InputState> no_input_{nullptr};
};

}  // namespace tamblin::cli
