#pragma once

#include <cstddef>
#include <string>

namespace tamblin::common {

// Writes a file so that it is never seen half-written: the bytes go to a new file in the same
// folder, which is flushed to disk and renamed over the target only when Commit succeeds. A
// symbolic link is followed (the link stays), a file that is replaced keeps its permission bits,
// and a new file gets 0666 less the umask. Until Commit succeeds the target is untouched, and
// the temporary file is removed when the object goes away without a successful Commit.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Makes the temporary file for `path`; false with error() set when it cannot be made.
  bool Open(const std::string& path);
  // Appends bytes; false with error() set when they cannot be written.
  bool Write(const void* bytes, std::size_t size);
  // Flushes, closes and renames over the target; false with error() set when any step fails,
  // and then the target is as it was.
  bool Commit();

  // The errno of the last failure.
  int error() const { return error_; }

 private:
  void Discard();

  int fd_ = -1;
  int error_ = 0;
  std::string temp_;
  std::string target_;
  std::string folder_;
};

}  // namespace tamblin::common
