/*
 * Reads regular files through a POSIX descriptor, within a size limit given by the caller. Open
 * must succeed first and fixes the size; Read then moves a position towards it, and both ReadRest
 * overloads share a template that grows the buffer and reads the remainder into it. Failures are
 * recorded by Fail, whose stored code and errno Reason turns into text. ReadWhole chains Open and
 * ReadRest.
 */
#include "common/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

namespace tamblin::common {

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileReader::Fail(FileReadError error, int system_error) {
  error_ = error;
  system_error_ = system_error;
  return false;
}

bool FileReader::Open(const char* path, std::uint64_t limit) {
  // A reader can be reused: the earlier descriptor is closed, and a failed open leaves remaining()
  // at 0.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = position_ = 0;
  limit_ = limit;
  error_ = FileReadError::kNone;
  system_error_ = 0;
  if (path == nullptr) return Fail(FileReadError::kMissing, ENOENT);

  // Looked at before opening, so that no device is even opened (opening some has effects).
  struct stat info {};
  if (::stat(path, &info) != 0) {
    return Fail(errno == ENOENT ? FileReadError::kMissing : FileReadError::kSystem, errno);
  }
  if (!S_ISREG(info.st_mode)) return Fail(FileReadError::kNotRegular);
  if (static_cast<std::uint64_t>(info.st_size) > limit) return Fail(FileReadError::kTooLarge);

  // O_NONBLOCK: if the name became a FIFO since, the open returns at once instead of waiting
  // for a writer; the descriptor's own type is what counts from here on.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    return Fail(errno == ENOENT ? FileReadError::kMissing : FileReadError::kSystem, errno);
  }
  if (::fstat(fd, &info) != 0) {
    // Saved first, because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    return Fail(FileReadError::kSystem, error);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return Fail(FileReadError::kNotRegular);
  }
  // Checked again on the descriptor, since the path may have come to name another file after stat.
  if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > limit) {
    ::close(fd);
    return Fail(FileReadError::kTooLarge);
  }
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(info.st_size);
  return true;
}

bool FileReader::Read(std::uint8_t* into, std::size_t count) {
  if (fd_ < 0) return Fail(FileReadError::kSystem, EBADF);
  if (count > remaining()) return Fail(FileReadError::kSystem, EINVAL);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::read(fd_, into + done, count - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Fail(FileReadError::kSystem, errno);
    }
    // End of file inside the opening size means the file has shrunk.
    if (got == 0) return Fail(FileReadError::kShrunk);
    done += static_cast<std::size_t>(got);
  }
  // Counted only when the whole request has arrived; after a failure the descriptor may be ahead
  // of position_, so reopen before reading on.
  position_ += count;
  return true;
}

template <typename Bytes>
bool FileReader::AppendRest(Bytes* bytes) {
  const std::uint64_t rest = remaining();
  const std::size_t start = bytes->size();
  try {
    // If this throws, the buffer keeps its old size and contents.
    bytes->resize(start + static_cast<std::size_t>(rest));
  } catch (const std::bad_alloc&) {
    return Fail(FileReadError::kNoMemory);
  } catch (const std::length_error&) {
    return Fail(FileReadError::kNoMemory);
  }
  if (!Read(reinterpret_cast<std::uint8_t*>(bytes->data()) + start,
            static_cast<std::size_t>(rest))) {
    // Drops the partly filled tail, leaving just what the caller had before.
    bytes->resize(start);
    return false;
  }
  return true;
}

bool FileReader::ReadRest(std::vector<std::uint8_t>* bytes) { return AppendRest(bytes); }

bool FileReader::ReadRest(std::string* bytes) { return AppendRest(bytes); }

std::string FileReader::Reason() const {
  switch (error_) {
    case FileReadError::kNone:
      return {};
    case FileReadError::kMissing:
    case FileReadError::kSystem:
      return std::strerror(system_error_);
    case FileReadError::kNotRegular:
      return "not a regular file";
    case FileReadError::kTooLarge:
      return "larger than " + SizeText(limit_);
    case FileReadError::kShrunk:
      return "it became shorter while it was read";
    case FileReadError::kNoMemory:
      return "not enough memory to read it";
  }
  return {};
}

std::string SizeText(std::uint64_t bytes) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
  // Only whole multiples get a unit: 1536 MiB is not a whole GiB, so it prints as "1536 MiB", and
  // 1048577 prints as "1048577 bytes".
  if (bytes >= kGiB && bytes % kGiB == 0) return std::to_string(bytes / kGiB) + " GiB";
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

namespace {

template <typename Bytes>
bool ReadWhole(const char* path, std::uint64_t limit, Bytes* bytes, FileReader* given) {
  // Cleared before opening, so a failure leaves an empty buffer, not old contents.
  bytes->clear();
  FileReader local;
  // A given reader keeps its error, and its descriptor stays open until it is reopened or
  // destroyed.
  FileReader& reader = given != nullptr ? *given : local;
  return reader.Open(path, limit) && reader.ReadRest(bytes);
}

}  // namespace

bool ReadWholeFile(const char* path, std::uint64_t limit, std::vector<std::uint8_t>* bytes,
                   FileReader* reader) {
  return ReadWhole(path, limit, bytes, reader);
}

bool ReadWholeFile(const char* path, std::uint64_t limit, std::string* bytes, FileReader* reader) {
  return ReadWhole(path, limit, bytes, reader);
}

}  // namespace tamblin::common
