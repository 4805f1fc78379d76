#include "picture/file_bytes.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

namespace tamblin::picture {

namespace {
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
}  // namespace

bool ReadFileBytes(const char* path, std::vector<std::uint8_t>* bytes) {
  bytes->clear();
  if (path == nullptr) return false;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
  if (!file) return false;
  struct stat status {};
  if (fstat(fileno(file.get()), &status) != 0 || S_ISDIR(status.st_mode)) return false;
  if (S_ISREG(status.st_mode)) {
    bytes->resize(static_cast<std::size_t>(status.st_size));
    const std::size_t got = std::fread(bytes->data(), 1, bytes->size(), file.get());
    // A file that shrank while being read is taken as far as it went.
    bytes->resize(got);
    return !std::ferror(file.get());
  }
  // Pipes and devices have no size to ask for: read them in blocks until they end.
  std::uint8_t block[65536];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
    bytes->insert(bytes->end(), block, block + got);
  }
  return !std::ferror(file.get());
}

}  // namespace tamblin::picture
