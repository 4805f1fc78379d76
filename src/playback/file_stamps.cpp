/*
 * Reads the size and modification time of files and compares them with the reading before. The
 * constructor takes the first reading, one stamp per path at the same index, and Refresh replaces
 * the stamps that differ.
 */
#include "playback/file_stamps.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace tamblin::playback {

FileStamp StampOf(const std::string& path) {
  std::error_code error;
  // A file half-way through a rename, or unreadable, counts as missing until it is back.
  const auto status = std::filesystem::status(path, error);
  if (error || !std::filesystem::is_regular_file(status)) return {};
  // Each failure below returns a fresh empty stamp instead of this one, so a half-read file
  // compares equal to a missing one.
  FileStamp stamp;
  stamp.size = std::filesystem::file_size(path, error);
  if (error) return {};
  const auto time = std::filesystem::last_write_time(path, error);
  if (error) return {};
  stamp.modified = time.time_since_epoch().count();
  stamp.exists = true;
  return stamp;
}

FileStamps::FileStamps(std::vector<std::string> paths) : paths_(std::move(paths)) {
  for (const std::string& path : paths_) stamps_.push_back(StampOf(path));
}

bool FileStamps::Refresh() {
  bool changed = false;
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    const FileStamp now = StampOf(paths_[i]);
    if (now != stamps_[i]) {
      // The loop goes on after a difference: every changed stamp must be stored now, or the next
      // Refresh would report it again.
      stamps_[i] = now;
      changed = true;
    }
  }
  return changed;
}

}  // namespace tamblin::playback
