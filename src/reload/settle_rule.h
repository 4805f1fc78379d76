#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamblin::reload {

// When the changes to a set of files are complete. A rename into place and a close after
// writing finish a save at once. A write may be followed by more (an editor writing in several
// calls, a file removed and written anew), so a file that was written, created or removed waits
// until `settle_ms` have passed without another change to it, or until it is closed; the changes
// are due once no file waits.
class SettleRule {
 public:
  static constexpr std::uint32_t kSettleMs = 100;

  explicit SettleRule(std::uint32_t settle_ms = kSettleMs) : settle_ms_(settle_ms) {}

  // A change to `file` at `now_ms` (milliseconds of the playback clock; wrapping is allowed);
  // `finished` for a rename into place or a close after writing.
  void NoteChange(const std::string& file, std::uint32_t now_ms, bool finished);
  // A change is waiting and no file is still being written.
  bool Due(std::uint32_t now_ms) const;
  // Milliseconds until Due turns true (0 when it is); none while no change waits.
  std::optional<std::uint32_t> MsUntilDue(std::uint32_t now_ms) const;
  // The waiting changes have been acted on.
  void Clear();

 private:
  struct Written {
    std::string file;
    std::uint32_t at;  // its last change
  };

  std::uint32_t settle_ms_;
  std::vector<Written> written_;  // the files whose last change was not a finished save
  bool pending_ = false;
};

}  // namespace tamblin::reload
