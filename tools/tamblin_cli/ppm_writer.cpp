#include "ppm_writer.h"

#include "common/replacing_file.h"

namespace tamblin::cli {

bool WriteRgbPpm(const std::string& path, int width, int height, const std::uint8_t* rgb,
                 std::string* error) {
  if (width <= 0 || height <= 0 || rgb == nullptr) {
    if (error != nullptr) *error = "empty image";
    return false;
  }
  // Written beside its name and renamed into place when whole, as every file the tool writes.
  common::ReplacingFile file;
  if (!file.Open(path)) {
    if (error != nullptr) *error = "cannot open " + path + " for writing";
    return false;
  }
  const std::string header =
      "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  const std::size_t bytes = static_cast<std::size_t>(width) * 3 * static_cast<std::size_t>(height);
  if (!file.Write(header.data(), header.size()) || !file.Write(rgb, bytes) || !file.Commit()) {
    if (error != nullptr) *error = "write error on " + path;
    return false;
  }
  return true;
}

}  // namespace tamblin::cli
