#pragma once

#include <cstdint>
#include <string>

namespace tamblin::reload {

// A file as seen from outside: whether it is there, its size and its modification time. A
// save, in place or by a rename over the file, changes at least one of them.
struct FileStamp {
  bool exists = false;
  std::uintmax_t size = 0;
  std::int64_t modified = 0;  // the file clock's ticks

  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path);

}  // namespace tamblin::reload
