#include "reload/file_watcher.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace tamblin::reload {

namespace {

// As many links as the system follows in one name.
constexpr int kMaxLinks = 40;

struct Place {
  std::filesystem::path folder;
  std::string name;
};

// Where `file` is: its own folder and name, and when it is a link, those of each name it leads
// to. Not normalised: "a/../b" is resolved by the system, through a link "a" if it is one, as
// the loader's open does.
std::vector<Place> PlacesOf(const std::string& file) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(file, error);
  if (error) path = file;
  std::vector<Place> places;
  for (int links = 0;; ++links) {
    places.push_back({path.parent_path(), path.filename().string()});
    if (links == kMaxLinks ||
        !std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
      break;
    }
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return places;
}

}  // namespace

FileWatcher::~FileWatcher() {
  for (const auto& [watch, interests] : watches_) system_.RemoveWatch(watch);
}

bool FileWatcher::Watch(std::vector<std::string> files) {
  files_ = std::move(files);
  stamps_.clear();
  for (const std::string& file : files_) stamps_.push_back(StampOf(file));
  Renew();
  return error_.empty();
}

void FileWatcher::Renew() {
  error_.clear();
  std::map<std::int32_t, std::vector<Interest>> renewed;
  for (std::size_t file = 0; file < files_.size(); ++file) {
    for (const Place& place : PlacesOf(files_[file])) {
      std::filesystem::path folder = place.folder;
      Interest interest{file, place.name, false};
      std::error_code error;
      while (!std::filesystem::is_directory(folder, error) && folder.has_relative_path()) {
        interest = {file, folder.filename().string(), true};
        folder = folder.parent_path();
      }
      std::string why;
      const std::int32_t watch = system_.AddWatch(folder.string(), &why);
      if (watch < 0) {
        if (!error_.empty()) error_ += "; ";
        error_ += "cannot watch folder '" + folder.string() + "': " + why;
        continue;
      }
      renewed[watch].push_back(std::move(interest));
    }
  }
  for (const auto& [watch, interests] : watches_) {
    if (renewed.count(watch) == 0) system_.RemoveWatch(watch);
  }
  watches_ = std::move(renewed);
}

std::vector<FileChange> FileWatcher::ReadChanges() {
  std::vector<FileChange> changes;
  std::vector<bool> changed(files_.size(), false);
  bool renew = false;
  const auto report = [&](std::size_t file, bool finished) {
    changed[file] = true;
    FileChange change{files_[file], finished};
    if (changes.empty() || changes.back() != change) changes.push_back(std::move(change));
  };
  constexpr std::uint32_t kEntryCameOrWent =
      WatchEvent::kMovedIn | WatchEvent::kMovedOut | WatchEvent::kCreated | WatchEvent::kDeleted;

  for (const WatchEvent& event : system_.ReadEvents()) {
    if ((event.what & WatchEvent::kLost) != 0) {
      for (std::size_t file = 0; file < files_.size(); ++file) report(file, false);
      renew = true;
      continue;
    }
    // An id not ours: a watch dropped already, whose last events were still queued.
    const auto watch = watches_.find(event.watch);
    if (watch == watches_.end()) continue;
    if ((event.what & (WatchEvent::kFolderGone | WatchEvent::kWatchEnded)) != 0) {
      if ((event.what & WatchEvent::kFolderGone) != 0) {
        for (const Interest& interest : watch->second) {
          if (!interest.on_the_way) report(interest.file, false);
        }
      }
      // The id is free now; the system may give it to the next folder watched.
      if ((event.what & WatchEvent::kWatchEnded) != 0) watches_.erase(watch);
      renew = true;
      continue;
    }
    for (const Interest& interest : watch->second) {
      if (interest.name != event.name) continue;
      // A folder on the way may have come, a link may lead elsewhere now.
      if ((event.what & kEntryCameOrWent) != 0) renew = true;
      if (interest.on_the_way) continue;
      if ((event.what & (WatchEvent::kClosedAfterWrite | WatchEvent::kMovedIn)) != 0) {
        report(interest.file, true);
      } else if ((event.what & (WatchEvent::kWritten | kEntryCameOrWent)) != 0) {
        report(interest.file, false);
      }
    }
  }

  if (renew) Renew();
  for (std::size_t file = 0; file < files_.size(); ++file) {
    if (!changed[file] && !renew) continue;
    const FileStamp now = StampOf(files_[file]);
    if (!changed[file] && now != stamps_[file]) report(file, false);
    stamps_[file] = now;
  }
  return changes;
}

}  // namespace tamblin::reload
