#include "common/replacing_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

// Digits only, as the temporary names are written.
bool WholeNumber(std::string_view text, unsigned long long* value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, *value);
  return !text.empty() && error == std::errc() && stop == end;
}

// The file a temporary of ours belongs to and the process that made it, from a name of the form
// ".<name>.tmp<pid>-<n>"; false for any other name and for this process's own temporaries.
bool ParseTemporaryName(std::string_view name, std::string_view* base, pid_t* pid) {
  const std::size_t mark = name.rfind(".tmp");
  if (name.size() < 2 || name[0] != '.' || mark == std::string_view::npos || mark < 1) {
    return false;
  }
  const std::string_view tail = name.substr(mark + 4);
  const std::size_t dash = tail.find('-');
  unsigned long long number = 0;
  unsigned long long counter = 0;
  if (dash == std::string_view::npos || !WholeNumber(tail.substr(0, dash), &number) ||
      !WholeNumber(tail.substr(dash + 1), &counter) || number == 0 ||
      number > static_cast<unsigned long long>(std::numeric_limits<pid_t>::max()) ||
      static_cast<pid_t>(number) == ::getpid()) {
    return false;
  }
  *base = name.substr(1, mark - 1);
  *pid = static_cast<pid_t>(number);
  return true;
}

// What a listing of a folder found: the temporaries of other processes, by the name of the file
// each belongs to.
using Temporaries = std::unordered_map<std::string, std::vector<std::string>>;

// A folder is listed when this process first writes into it and again whenever it writes a file
// it has written before; a file written there for the first time takes its temporaries from the
// last listing. Listing the folder for every file would make writing N files into one folder
// (the frames of a sheet) cost N listings of up to N names. A writer killed since the last
// listing leaves its temporary for the next write of that file after a new listing.
struct LeftOverTemporaries {
  std::mutex mutex;
  std::unordered_map<std::string, Temporaries> by_folder;
  std::unordered_set<std::string> written;
};

LeftOverTemporaries& Known() {
  static LeftOverTemporaries known;
  return known;
}

Temporaries ListTemporaries(const std::string& folder) {
  Temporaries found;
  std::error_code error;
  // The iterator's error_code forms: a folder that cannot be listed throws nothing.
  for (std::filesystem::directory_iterator entries(folder, error);
       !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    const std::string name = entries->path().filename().string();
    std::string_view base;
    pid_t pid = 0;
    if (ParseTemporaryName(name, &base, &pid)) found[std::string(base)].push_back(name);
  }
  return found;
}

// The temporary files are named ".<name>.tmp<pid>-<n>". One whose process no longer runs was
// left by a writer that was killed before it could clean up (kill -9 during an export); it is
// removed. A live process's temporary, this process's own included, is never touched, nor any
// name that does not have exactly this form.
void RemoveLeftOverTemporaries(const std::string& folder, const std::string& base,
                               const std::string& target) {
  LeftOverTemporaries& known = Known();
  const std::lock_guard<std::mutex> lock(known.mutex);
  const bool written_before = !known.written.insert(target).second;
  auto listed = known.by_folder.find(folder);
  if (listed == known.by_folder.end() || written_before) {
    listed = known.by_folder.insert_or_assign(folder, ListTemporaries(folder)).first;
  }
  const auto own = listed->second.find(base);
  if (own == listed->second.end()) return;
  std::vector<std::string> still_there;
  for (const std::string& name : own->second) {
    std::string_view name_base;
    pid_t pid = 0;
    ParseTemporaryName(name, &name_base, &pid);
    const std::string path = folder + "/" + name;
    // EPERM: the process runs under another user.
    if (::kill(pid, 0) == 0 || errno != ESRCH) {
      still_there.push_back(name);
      continue;
    }
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    ::unlink(path.c_str());
  }
  own->second = std::move(still_there);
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
  RemoveLeftOverTemporaries(folder_, base, target_);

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
