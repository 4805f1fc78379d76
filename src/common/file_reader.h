#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tamblin::common {

// Why a file could not be read.
enum class FileReadError {
  kNone,
  kMissing,     // no such file (a dangling link included)
  kNotRegular,  // a folder, FIFO, device or socket
  kTooLarge,    // larger than the limit its reader gives
  kShrunk,      // it ended before the size it had when it was opened
  kNoMemory,    // no room for its bytes
  kSystem,      // opening or reading failed; system_error() says why
};

// The one way every reader of pictures, sheet descriptions and settings reads its file. Links
// are followed; the open never waits (a FIFO named as a picture cannot hang it, and nothing
// that is not a regular file is read: a device such as /dev/zero would never end); the size is
// checked against the reader's limit before a byte is read; and no read goes past the size the
// file had when it was opened, so a file that grows meanwhile is read as it was, and one that
// shrinks is a clean failure.
class FileReader {
 public:
  FileReader() = default;
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Opens the regular file at `path` if it holds at most `limit` bytes. False with error() set
  // otherwise.
  bool Open(const char* path, std::uint64_t limit);

  // The size when opened, and what of it has not been read yet.
  std::uint64_t size() const { return size_; }
  std::uint64_t remaining() const { return size_ - position_; }

  // Reads the next `count` bytes, at most remaining(), into `into`.
  bool Read(std::uint8_t* into, std::size_t count);
  // Appends everything not read yet.
  bool ReadRest(std::vector<std::uint8_t>* bytes);
  bool ReadRest(std::string* bytes);

  FileReadError error() const { return error_; }
  // The errno behind kMissing and kSystem.
  int system_error() const { return system_error_; }
  // The failure in a few words: the system's text for kMissing and kSystem, otherwise ours
  // ("not a regular file", "larger than 16 MiB").
  std::string Reason() const;

 private:
  bool Fail(FileReadError error, int system_error = 0);
  template <typename Bytes>
  bool AppendRest(Bytes* bytes);

  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
  std::uint64_t limit_ = 0;
  FileReadError error_ = FileReadError::kNone;
  int system_error_ = 0;
};

// A byte count as the limits are written: "8 MiB", "1 GiB", or bytes below 1 MiB.
std::string SizeText(std::uint64_t bytes);

// Opens the file and reads all of it (FileReader::Open, then ReadRest). `reader` (when given)
// tells why it failed.
bool ReadWholeFile(const char* path, std::uint64_t limit, std::vector<std::uint8_t>* bytes,
                   FileReader* reader = nullptr);
bool ReadWholeFile(const char* path, std::uint64_t limit, std::string* bytes,
                   FileReader* reader = nullptr);

}  // namespace tamblin::common
