#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tamblin::playback {

// A file as seen from outside: whether it is there, its size and its modification time. A
// save, in place or by a rename over the file, changes at least one of them.
struct FileStamp {
  bool exists = false;
  std::uintmax_t size = 0;
  std::int64_t modified = 0;  // the file clock's ticks

  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path);

// The stamps of a set of files, to tell whether an event in their folders touched any of them.
class FileStamps {
 public:
  FileStamps() = default;
  // Reads the stamps of `paths` now.
  explicit FileStamps(std::vector<std::string> paths);

  // Reads every stamp again; true when any differs from the reading before.
  bool Refresh();
  const std::vector<std::string>& paths() const { return paths_; }

 private:
  std::vector<std::string> paths_;
  std::vector<FileStamp> stamps_;
};

}  // namespace tamblin::playback
