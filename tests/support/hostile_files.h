#pragma once
// Files that are not what their names say, for the tests of every reader: each must be refused
// at once with its reason, never read until memory runs out or waited on for ever.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace tamblin::test {

struct HostileFile {
  std::string kind;  // for the test's trace
  std::string path;
  std::string reason;  // the words the refusal gives
};

// In `dir`: a link to /dev/zero, a FIFO, a folder, and a sparse file one byte larger than
// `limit`, each named `stem` + its kind + `ending` ("sheet-device.png").
inline std::vector<HostileFile> MakeHostileFiles(const ScratchDir& dir, const std::string& stem,
                                                 const std::string& ending, std::uint64_t limit,
                                                 const std::string& too_large_reason) {
  const auto name = [&](const char* kind) { return dir.File(stem + "-" + kind + ending); };
  std::vector<HostileFile> files = {
      {"device", name("device"), "not a regular file"},
      {"fifo", name("fifo"), "not a regular file"},
      {"folder", name("folder"), "not a regular file"},
      {"too large", name("large"), too_large_reason},
  };
  std::filesystem::create_symlink("/dev/zero", files[0].path);
  ::mkfifo(files[1].path.c_str(), 0600);
  std::filesystem::create_directory(files[2].path);
  const int fd = ::open(files[3].path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd >= 0) {
    // Costs no disk: the file is one hole.
    if (::ftruncate(fd, static_cast<off_t>(limit + 1)) != 0) files[3].path += " (not made)";
    ::close(fd);
  }
  return files;
}

}  // namespace tamblin::test
