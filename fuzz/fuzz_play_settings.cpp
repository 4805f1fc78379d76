// What `tamblin --play FILE` does with a settings file and the pictures it names, short of the
// window: the settings file read as one the user named, validated, the animation loaded (a
// picture cut by its borders or as a grid, or a sheet description and the picture it names),
// the background loaded, the surfaces prepared in memory, and a few ticks played with keys
// pressed between them. Every file is written into the target's own folder, where the names of
// the settings text are looked for, as the player looks for them in the current folder.
//
// Input: byte 0 picks the endings of the files written: bits 0-1 the animation ("anim.pcx",
// ".bmp", ".png", ".json"), bits 2-3 the picture a description names ("art.pcx", ".bmp",
// ".png", ".pcx") and bits 4-5 the background ("back.pcx", ".bmp", ".png", ".pcx"). Byte 1:
// ticks to play (low 4 bits). Byte 2: keys to press (up to 15), one byte each after it. Then
// three 16-bit little-endian lengths: the settings text, the animation file and the
// description's picture; then those, and the rest is the background file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "animation/load_animation.h"
#include "animation/prepare_animation.h"
#include "clocks/clock.h"
#include "clocks/virtual_clock.h"
#include "common/installed.h"
#include "display/anim_area.h"
#include "display/memory_window.h"
#include "display/orientation.h"
#include "engine/input_state.h"
#include "engine/key_actions.h"
#include "engine/tick.h"
#include "fuzz_temp_dir.h"
#include "picture/pic_struct.h"
#include "quiet_message_sink.h"
#include "settings/play_state.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/validate_settings.h"

namespace {

using namespace tamblin;

// Reads the input front to back; a part that runs past the end is cut short.
class Parts {
 public:
  Parts(const std::uint8_t* data, std::size_t size) : data_(data), end_(data + size) {}
  std::uint8_t Byte() { return data_ < end_ ? *data_++ : 0; }
  std::size_t Length() { return Byte() | static_cast<std::size_t>(Byte()) << 8; }
  std::vector<std::uint8_t> Take(std::size_t size) {
    const std::size_t available = static_cast<std::size_t>(end_ - data_);
    if (size > available) size = available;
    std::vector<std::uint8_t> taken(data_, data_ + size);
    data_ += size;
    return taken;
  }
  std::vector<std::uint8_t> Rest() { return Take(static_cast<std::size_t>(end_ - data_)); }

 private:
  const std::uint8_t* data_;
  const std::uint8_t* end_;
};

void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  fuzz::WriteTempFile(name, bytes.data(), bytes.size());
}

// The keys a user may press while it plays; the benchmarks (F1, F2) time 500 copies and find
// nothing the blitter targets miss.
constexpr engine::Key kKeys[] = {
    engine::Key::Space,   engine::Key::Left,    engine::Key::Up,      engine::Key::Right,
    engine::Key::Down,    engine::Key::K,       engine::Key::O,       engine::Key::P,
    engine::Key::R,       engine::Key::T,       engine::Key::Keypad0, engine::Key::Keypad2,
    engine::Key::Keypad4, engine::Key::Keypad6, engine::Key::Keypad8, engine::Key::S,
    engine::Key::ZoomIn,  engine::Key::ZoomOut,
};

// A relative name of the settings as the name of that file in the target's folder (changing
// into the folder would lose the fuzzer's own relative paths); a name too long for the field
// stays as it is and names nothing.
void InFolder(char (&name)[1024]) {
  if (name[0] == '\0' || name[0] == '/') return;
  const std::string path = fuzz::FuzzTempDir() + "/" + name;
  if (path.size() >= sizeof name) return;
  std::memcpy(name, path.c_str(), path.size() + 1);
}

// Surfaces and the screen of a larger area (at its zoom) take longer to clear than a run may
// last, and find nothing a small one misses.
constexpr std::int64_t kMaxScreenPixels = std::int64_t{1} << 22;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::SilenceMessageBoxes();

  Parts parts(data, size);
  const std::uint8_t endings = parts.Byte();
  const int ticks = parts.Byte() & 15;
  const std::vector<std::uint8_t> keys = parts.Take(parts.Byte() & 15);
  const std::size_t text_size = parts.Length();
  const std::size_t anim_size = parts.Length();
  const std::size_t art_size = parts.Length();
  const std::vector<std::uint8_t> text = parts.Take(text_size);
  static const char* const kAnim[] = {"anim.pcx", "anim.bmp", "anim.png", "anim.json"};
  static const char* const kArt[] = {"art.pcx", "art.bmp", "art.png", "art.pcx"};
  static const char* const kBack[] = {"back.pcx", "back.bmp", "back.png", "back.pcx"};
  Write(kAnim[endings & 3], parts.Take(anim_size));
  Write(kArt[(endings >> 2) & 3], parts.Take(art_size));
  Write(kBack[(endings >> 4) & 3], parts.Rest());
  Write("run.tmb", text);

  settings::current_settings = settings::Settings{};
  // The run's one play state and area, as the run cycle owns them.
  settings::PlayState state{};
  display::AnimArea area{};
  if (!settings::ReadNamedSettings(fuzz::FuzzTempDir() + "/run.tmb", nullptr)) __builtin_trap();
  InFolder(settings::current_settings.anim);
  InFolder(settings::current_settings.background);
  if (settings::ValidateSettings(settings::current_settings, state) == 0) return 0;

  display::MemoryWindowFactory factory;
  clocks::VirtualClock clock;
  const common::ScopedInstall<display::AreaWindowFactory> installed_factory(&factory);
  const common::ScopedInstall<clocks::Clock> installed_clock(&clock);
  const common::ScopedInstall<engine::InputState> no_input(nullptr);
  display::QueryOrientation();
  display::ResetSystemPalette();
  picture::PicListReset();
  if (animation::LoadAnimation(state) != 0) {
    const std::int64_t zoom = state.zoom > 0 ? state.zoom : 1;
    const std::int64_t pixels = std::int64_t{state.area_width} * state.area_height * zoom * zoom;
    if (state.area_width > 0 && state.area_height > 0 && pixels <= kMaxScreenPixels) {
      animation::PrepareAnimation(state, area);
      if (area.window != nullptr) {
        for (int tick = 0; tick < ticks; ++tick) {
          if (tick < static_cast<int>(keys.size())) {
            engine::ApplyKey(kKeys[keys[tick] % std::size(kKeys)], state, area);
          }
          if (state.keypress_mode != 0) state.step_request = 1;
          engine::Tick(state, area);
        }
      }
    }
  }
  display::CloseAnimArea(area);
  picture::PicListClose();
  return 0;
}
