#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "reload/file_stamp.h"
#include "reload/watch_system.h"

namespace tamblin::reload {

// A change to one of the watched files.
struct FileChange {
  std::string file;  // as it was given to the watcher
  // A rename into place or a close after writing: the save is done. Otherwise (a write, a
  // creation, a removal, a rename away, lost events) more may follow.
  bool finished = false;

  bool operator==(const FileChange&) const = default;
};

// Watches a set of files for saves through watches on the folders that hold them: a watch on a
// file alone would end when an editor renames a new file over it, and could not see a file that
// is not there yet.
// - A file whose folder is not there (yet) is watched from the nearest folder above that is;
//   as the folders on the way come, the watches follow them down.
// - A folder removed or renamed away changes its files, which are then watched from above
//   until it is back.
// - A name that is a symbolic link is watched in its own folder and in the folder of each name
//   the link leads to, link by link: a save of the file it names counts, and so does the link
//   replaced, which is followed anew. A folder on the way that is a link is followed when the
//   watches are made.
// - Lost events change every file.
// After every such change of the folders the watches are made again, and any file that then
// looks different (there or gone, another size or time) counts as changed, so that a save made
// before a new watch stood is not missed.
class FileWatcher {
 public:
  explicit FileWatcher(WatchSystem& system) : system_(system) {}
  ~FileWatcher();
  FileWatcher(const FileWatcher&) = delete;
  FileWatcher& operator=(const FileWatcher&) = delete;

  // Watches `files` from now on, in place of the ones before. False when a folder could not be
  // watched; error() says which and why.
  bool Watch(std::vector<std::string> files);
  const std::vector<std::string>& files() const { return files_; }
  // Why the watches last made left a folder unwatched; empty when none was.
  const std::string& error() const { return error_; }
  // Whether anything is watched at all.
  bool watching() const { return !watches_.empty(); }

  // Reads the events waiting: the changes to the watched files, in the order they came.
  std::vector<FileChange> ReadChanges();

 private:
  // What one watch is kept for.
  struct Interest {
    std::size_t file;  // in files_
    std::string name;  // the entry in the watched folder
    bool on_the_way;   // a folder on the way to the file, which is not there yet
  };

  // Makes the watches the files need now and drops those they no longer need.
  void Renew();

  WatchSystem& system_;
  std::vector<std::string> files_;
  std::vector<FileStamp> stamps_;
  std::map<std::int32_t, std::vector<Interest>> watches_;
  std::string error_;
};

}  // namespace tamblin::reload
