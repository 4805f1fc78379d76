#pragma once

#include <cstdint>
#include <string>

namespace tamblin::settings {

// A settings file on disk, read whole and replaced whole.

enum class FileReadStatus { Read, Missing, Failed };

// No settings file comes near this; a larger one is not read.
inline constexpr std::uint64_t kMaxSettingsFileBytes = std::uint64_t{16} << 20;

struct FileReadResult {
  FileReadStatus status = FileReadStatus::Missing;
  std::string bytes;   // the whole file when Read
  std::string cause;   // why it is Missing or Failed, in a few words: "not a regular file"
  std::string reason;  // the same with the file's name: "cannot read \"f.tmb\": ..."
};

// Reads every byte of the file; any content, NUL bytes included, is returned as it is. What is
// not a regular file, or is larger than kMaxSettingsFileBytes, Failed without being read.
FileReadResult ReadProfileFile(const std::string& path);

// Puts `bytes` in place of the file's contents so that the file is never seen half-written:
// the bytes go to a new file in the same folder, which is flushed to disk and then renamed
// over the old one. A symbolic link is followed, and the file keeps its permission bits.
// On any failure the old file is left as it was, the temporary file is removed, `reason` (when
// given) says what failed, and the result is false.
bool ReplaceProfileFile(const std::string& path, const std::string& bytes, std::string* reason);

}  // namespace tamblin::settings
