#include "reload/file_stamp.h"

#include <filesystem>
#include <system_error>

namespace tamblin::reload {

FileStamp StampOf(const std::string& path) {
  std::error_code error;
  // A file half-way through a rename, or unreadable, counts as missing until it is back.
  const auto status = std::filesystem::status(path, error);
  if (error || !std::filesystem::is_regular_file(status)) return {};
  FileStamp stamp;
  stamp.size = std::filesystem::file_size(path, error);
  if (error) return {};
  const auto time = std::filesystem::last_write_time(path, error);
  if (error) return {};
  stamp.modified = time.time_since_epoch().count();
  stamp.exists = true;
  return stamp;
}

}  // namespace tamblin::reload
