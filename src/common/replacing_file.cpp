#include "common/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace tamblin::common {
namespace {

// The file behind a symbolic link, so that replacing it keeps the link.
std::string ReplacedPath(const std::string& path) {
  struct stat link_info {};
  if (::lstat(path.c_str(), &link_info) != 0 || !S_ISLNK(link_info.st_mode)) return path;
  std::error_code error;
  const std::filesystem::path target = std::filesystem::canonical(path, error);
  return error ? path : target.string();
}

}  // namespace

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

bool ReplacingFile::Open(const std::string& path) {
  Discard();
  target_ = ReplacedPath(path);
  const std::filesystem::path target_path(target_);
  folder_ = target_path.parent_path().string();
  if (folder_.empty()) folder_ = ".";
  // Cut so that the temporary name stays within the 255 bytes a name may have.
  const std::string base = target_path.filename().string().substr(0, 200);

  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = folder_ + "/." + base + ".tmp" + std::to_string(::getpid()) + "-" +
            std::to_string(counter++);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    error_ = errno;
    temp_.clear();
    return false;
  }
  struct stat old_info {};
  if (::stat(target_.c_str(), &old_info) == 0 && S_ISREG(old_info.st_mode)) {
    ::fchmod(fd_, old_info.st_mode & 07777);
  }
  return true;
}

bool ReplacingFile::Write(const void* bytes, std::size_t size) {
  if (fd_ < 0) {
    error_ = EBADF;
    return false;
  }
  const char* data = static_cast<const char*>(bytes);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t written = ::write(fd_, data + done, size - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

bool ReplacingFile::Commit() {
  if (fd_ < 0) {
    error_ = EBADF;
    return false;
  }
  bool written = ::fsync(fd_) == 0;
  if (!written) error_ = errno;
  if (::close(fd_) != 0 && written) {
    written = false;
    error_ = errno;
  }
  fd_ = -1;
  if (written && ::rename(temp_.c_str(), target_.c_str()) != 0) {
    written = false;
    error_ = errno;
  }
  if (!written) {
    Discard();
    return false;
  }
  temp_.clear();

  // Makes the rename itself durable; the new contents are already complete either way.
  const int folder_fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    ::fsync(folder_fd);
    ::close(folder_fd);
  }
  return true;
}

}  // namespace tamblin::common
