#include "ppm_writer.h"

#include <cstdio>
#include <memory>

namespace tamblin::cli {

namespace {
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
}  // namespace

bool WriteRgbPpm(const std::string& path, int width, int height, const std::uint8_t* rgb,
                 std::string* error) {
  if (width <= 0 || height <= 0 || rgb == nullptr) {
    if (error != nullptr) *error = "empty image";
    return false;
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    if (error != nullptr) *error = "cannot open " + path + " for writing";
    return false;
  }
  const std::size_t bytes = static_cast<std::size_t>(width) * 3 * static_cast<std::size_t>(height);
  const bool ok = std::fprintf(file.get(), "P6\n%d %d\n255\n", width, height) > 0 &&
                  std::fwrite(rgb, 1, bytes, file.get()) == bytes && std::fflush(file.get()) == 0;
  if (!ok && error != nullptr) *error = "write error on " + path;
  return ok;
}

}  // namespace tamblin::cli
