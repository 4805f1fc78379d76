#include "settings/profile_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/replacing_file.h"

namespace tamblin::settings {
namespace {

std::string Failure(const std::string& what, const std::string& path, int error) {
  return what + " \"" + path + "\": " + std::strerror(error);
}

}  // namespace

FileReadResult ReadProfileFile(const std::string& path) {
  FileReadResult result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.error = errno;
    result.status = errno == ENOENT ? FileReadStatus::Missing : FileReadStatus::Failed;
    result.reason = Failure("cannot read", path, errno);
    return result;
  }
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      result.error = errno;
      result.status = FileReadStatus::Failed;
      result.reason = Failure("cannot read", path, errno);
      result.bytes.clear();
      ::close(fd);
      return result;
    }
    if (got == 0) break;
    result.bytes.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  result.status = FileReadStatus::Read;
  return result;
}

bool ReplaceProfileFile(const std::string& path, const std::string& bytes, std::string* reason) {
  common::ReplacingFile file;
  if (!file.Open(path) || !file.Write(bytes.data(), bytes.size()) || !file.Commit()) {
    if (reason) *reason = Failure("cannot write", path, file.error());
    return false;
  }
  return true;
}

}  // namespace tamblin::settings
