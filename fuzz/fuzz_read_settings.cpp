// Settings files of any content: read them, write the record back into the same text (which
// keeps every foreign line) and into a new file, and read both again. The values must come
// back unchanged, otherwise a save would quietly alter what the user set.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_temp_dir.h"
#include "quiet_message_sink.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

namespace {

using tamblin::settings::Settings;

bool SameSettings(const Settings& a, const Settings& b) {
  return std::strncmp(a.anim, b.anim, sizeof a.anim) == 0 &&
         std::strncmp(a.background, b.background, sizeof a.background) == 0 &&
         a.BitBlt == b.BitBlt && a.start_x == b.start_x && a.start_y == b.start_y &&
         a.accelerator_x == b.accelerator_x && a.accelerator_y == b.accelerator_y &&
         a.time == b.time && a.key == b.key && a.change_frame == b.change_frame &&
         a.change_position == b.change_position && a.new_pos_after == b.new_pos_after &&
         a.new_frame_after == b.new_frame_after && a.firstframe == b.firstframe &&
         a.lastframe == b.lastframe && a.reverse == b.reverse && a.rle_encoding == b.rle_encoding &&
         a.width == b.width && a.height == b.height && a.backcol == b.backcol &&
         a.output_double == b.output_double && a.palette == b.palette;
}

// Writes the record into `path`, scrambles it and reads the file back; traps on any change.
void CheckRoundTrip(const std::string& path, const Settings& expected) {
  Settings& current = tamblin::settings::current_settings;
  current = expected;
  if (!tamblin::settings::WriteSettings(path)) __builtin_trap();
  // Every field different from what was written, so a key that is not read back shows.
  std::memset(&current, 0x5a, sizeof current);
  current.anim[sizeof current.anim - 1] = '\0';
  current.background[sizeof current.background - 1] = '\0';
  tamblin::settings::ReadSettings(path);
  if (!SameSettings(current, expected)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tamblin;
  fuzz::SilenceMessageBoxes();
  const std::string edited = fuzz::WriteTempFile("edited.ini", data, size);
  settings::ReadSettings(edited);
  const Settings read = settings::current_settings;

  CheckRoundTrip(edited, read);
  const std::string fresh = fuzz::WriteTempFile("fresh.ini", nullptr, 0);
  CheckRoundTrip(fresh, read);
  return 0;
}
