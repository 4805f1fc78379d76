/*
 * Drives the file watcher against a fake watch system, so the tests decide which events arrive and
 * in what order. A test names its files with Watch, arranges real files and links in a scratch
 * folder, queues the events such a change would cause, and compares what ReadChanges returns. The
 * fake and the watcher share the watch ids: the watcher asks for folders and gets ids, and each
 * queued event carries one back. Real folders matter because paths are resolved on disk, so a test
 * changes the disk before it reads the changes.
 */
#include "reload/file_watcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/scratch_dir.h"

namespace tamblin::reload {

// The test framework finds this by argument-dependent lookup, so it has to stand in FileChange's
// own namespace. A failed comparison then prints the file and its state instead of raw bytes.
void PrintTo(const FileChange& change, std::ostream* out) {
  *out << "{" << change.file << (change.finished ? ", finished}" : ", unfinished}");
}

}  // namespace tamblin::reload

namespace tamblin::test {
namespace {

using reload::FileChange;
using reload::WatchEvent;

// The system's watches as the kernel keeps them: one id per folder (a link to a folder is the
// folder), ids given out lowest first once freed, events queued by the test.
class FakeWatchSystem : public reload::WatchSystem {
 public:
  // Asking twice for one folder gives the same id and no second entry, so a caller can't count its
  // watches by its calls. A refused folder gives -1 and fills the error; nothing is stored.
  std::int32_t AddWatch(const std::string& folder, std::string* error) override {
    std::error_code ignored;
    // Resolves links and dots as far as the path exists and keeps the rest as written, so a folder
    // already removed still yields the key it was watched under.
    const std::string key = std::filesystem::weakly_canonical(folder, ignored).string();
    if (refused.count(key) != 0) {
      *error = "Permission denied";
      return -1;
    }
    for (const auto& [id, watched] : watched_) {
      if (watched == key) return id;
    }
    // Ids start at 1, which leaves 0 free to mean "not watched". With 1 and 3 taken, the next
    // folder gets 2.
    std::int32_t id = 1;
    while (watched_.count(id) != 0) ++id;
    watched_[id] = key;
    return id;
  }
  // Records only the removals the watcher asks for. End leaves no entry here, which lets a test
  // tell who dropped a watch.
  void RemoveWatch(std::int32_t watch) override {
    removed.push_back(watch);
    watched_.erase(watch);
  }
  // Hands over the queue and leaves it empty, so an event is delivered once and a second read
  // finds nothing.
  std::vector<WatchEvent> ReadEvents() override { return std::exchange(queued, {}); }

  // The id of the watch on `folder`; 0 when it is not watched.
  std::int32_t IdOf(const std::filesystem::path& folder) const {
    std::error_code ignored;
    const std::string key = std::filesystem::weakly_canonical(folder, ignored).string();
    for (const auto& [id, watched] : watched_) {
      if (watched == key) return id;
    }
    return 0;
  }
  // The id is looked up now, not when the event is read: the folder must still be watched at this
  // call, or the event carries 0.
  void Queue(const std::filesystem::path& folder, std::uint32_t what, const std::string& name) {
    queued.push_back({IdOf(folder), what, name});
  }
  // The system drops a watch of its own accord (its folder went).
  void End(std::int32_t id) {
    // The id is free before the watcher has read that its watch ended, so a folder added in
    // between can already hold it.
    watched_.erase(id);
    queued.push_back({id, WatchEvent::kWatchEnded, ""});
  }
  std::set<std::string> folders() const {
    std::set<std::string> names;
    for (const auto& [id, folder] : watched_) names.insert(folder);
    return names;
  }

  std::vector<WatchEvent> queued;
  std::vector<std::int32_t> removed;
  // Holds resolved paths, since AddWatch compares them with its key; a path spelled through a link
  // would not match.
  std::set<std::string> refused;

 private:
  std::map<std::int32_t, std::string> watched_;
};

class FileWatcherTest : public ::testing::Test {
 protected:
  // An empty name stands for the scratch folder itself.
  std::string Canonical(const std::string& name) const {
    return std::filesystem::weakly_canonical(dir.path() / name).string();
  }

  ScratchDir dir;
  // Declared before the watcher, which is built on it and must be destroyed first.
  FakeWatchSystem system;
  reload::FileWatcher watcher{system};
};

TEST_F(FileWatcherTest, EditorsSavesBecomeFinishedOrUnfinishedChangesOfTheirFile) {
  const std::string sheet = dir.Write("sheet.bmp", "a");
  const std::string back = dir.Write("back.bmp", "b");
  ASSERT_TRUE(watcher.Watch({sheet, back}));
  // Two files in one folder need one watch.
  EXPECT_EQ(system.folders(), (std::set<std::string>{Canonical("")}));
  const struct {
    const char* what;
    // The ids are known only at run time, so 0 is filled in by the loop below. The lost event
    // keeps its -1, as it belongs to no folder.
    std::vector<WatchEvent> events;  // in the scratch folder
    std::vector<FileChange> changes;
  } cases[] = {
      {"a temporary file renamed into place",
       {{0, WatchEvent::kCreated, "sheet.bmp.tmp"},
        {0, WatchEvent::kWritten, "sheet.bmp.tmp"},
        {0, WatchEvent::kClosedAfterWrite, "sheet.bmp.tmp"},
        {0, WatchEvent::kMovedOut, "sheet.bmp.tmp"},
        {0, WatchEvent::kMovedIn, "sheet.bmp"}},
       {{sheet, true}}},
      {"written in place and closed",
       {{0, WatchEvent::kWritten, "sheet.bmp"},
        {0, WatchEvent::kWritten, "sheet.bmp"},
        {0, WatchEvent::kClosedAfterWrite, "sheet.bmp"}},
       {{sheet, false}, {sheet, true}}},
      {"written and left open", {{0, WatchEvent::kWritten, "back.bmp"}}, {{back, false}}},
      {"removed and written anew",
       {{0, WatchEvent::kDeleted, "sheet.bmp"},
        {0, WatchEvent::kCreated, "sheet.bmp"},
        {0, WatchEvent::kWritten, "sheet.bmp"},
        {0, WatchEvent::kClosedAfterWrite, "sheet.bmp"}},
       {{sheet, false}, {sheet, true}}},
      {"the old file kept as a backup, the new one renamed in",
       {{0, WatchEvent::kMovedOut, "sheet.bmp"},
        {0, WatchEvent::kMovedIn, "sheet.bmp~"},
        {0, WatchEvent::kMovedIn, "sheet.bmp"}},
       {{sheet, false}, {sheet, true}}},
      {"both files, one after the other",
       {{0, WatchEvent::kMovedIn, "back.bmp"}, {0, WatchEvent::kClosedAfterWrite, "sheet.bmp"}},
       {{back, true}, {sheet, true}}},
      {"other files beside them",
       {{0, WatchEvent::kWritten, "notes.txt"},
        {0, WatchEvent::kClosedAfterWrite, "out.gif"},
        {0, WatchEvent::kMovedIn, "sheet.bmp.new"}},
       {}},
      {"lost events", {{-1, WatchEvent::kLost, ""}}, {{sheet, false}, {back, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (WatchEvent event : c.events) {
      if (event.watch == 0) event.watch = system.IdOf(dir.path());
      system.queued.push_back(event);
    }
    EXPECT_EQ(watcher.ReadChanges(), c.changes);
    // A change is told once, and nothing is carried over into the next case.
    EXPECT_TRUE(watcher.ReadChanges().empty());
  }
  // An id that is not a watch of ours tells nothing.
  system.queued.push_back({99, WatchEvent::kClosedAfterWrite, "sheet.bmp"});
  EXPECT_TRUE(watcher.ReadChanges().empty());
  EXPECT_TRUE(system.removed.empty());
}

TEST_F(FileWatcherTest, AFileInFoldersNotThereYetIsWatchedFromAboveAndFollowedDown) {
  const std::string sheet = (dir.path() / "art" / "new" / "sheet.bmp").string();
  ASSERT_TRUE(watcher.Watch({sheet}));
  EXPECT_EQ(system.folders(), (std::set<std::string>{Canonical("")}));
  // Kept now, because the watch is gone by the time its removal is checked.
  const std::int32_t top = system.IdOf(dir.path());

  // Another entry in the folder above is nothing to it.
  std::filesystem::create_directory(dir.path() / "other");
  system.Queue(dir.path(), WatchEvent::kCreated, "other");
  EXPECT_TRUE(watcher.ReadChanges().empty());

  std::filesystem::create_directory(dir.path() / "art");
  system.Queue(dir.path(), WatchEvent::kCreated, "art");
  EXPECT_TRUE(watcher.ReadChanges().empty());
  EXPECT_EQ(system.folders(), (std::set<std::string>{Canonical("art")}));
  // The watch above is given up once the nearer folder has one; otherwise unrelated entries there
  // would keep waking the watcher.
  EXPECT_EQ(system.removed, (std::vector<std::int32_t>{top}));

  // The last folder comes with the file already in it, before its watch stood.
  std::filesystem::create_directory(dir.path() / "art" / "new");
  dir.Write("art/new/sheet.bmp", "x");
  system.Queue(dir.path() / "art", WatchEvent::kCreated, "new");
  // No event names the file itself. It is found by looking into the new folder, which can't tell
  // whether its writer is done, hence unfinished.
  EXPECT_EQ(watcher.ReadChanges(), (std::vector<FileChange>{{sheet, false}}));
  EXPECT_EQ(system.folders(), (std::set<std::string>{Canonical("art/new")}));

  system.Queue(dir.path() / "art" / "new", WatchEvent::kClosedAfterWrite, "sheet.bmp");
  EXPECT_EQ(watcher.ReadChanges(), (std::vector<FileChange>{{sheet, true}}));
}

TEST_F(FileWatcherTest, AFolderRemovedOrRenamedChangesItsFilesWhichAreWatchedFromAbove) {
  std::filesystem::create_directory(dir.path() / "art");
  const std::string sheet = dir.Write("art/sheet.bmp", "a");
  ASSERT_TRUE(watcher.Watch({sheet}));
  const std::int32_t art = system.IdOf(dir.path() / "art");

  // Removed: the system says so and drops the watch.
  std::filesystem::remove_all(dir.path() / "art");
  // Must come before End, which erases the id this call looks up. The two events together make one
  // change.
  system.Queue(dir.path() / "art", WatchEvent::kFolderGone, "");
  system.End(art);
  EXPECT_EQ(watcher.ReadChanges(), (std::vector<FileChange>{{sheet, false}}));
  EXPECT_EQ(system.folders(), (std::set<std::string>{Canonical("")}));

  // Back, file and all, by a rename: the file looks different from when it went.
  std::filesystem::create_directory(dir.path() / "art.new");
  dir.Write("art.new/sheet.bmp", "b");
  std::filesystem::rename(dir.path() / "art.new", dir.path() / "art");
  system.Queue(dir.path(), WatchEvent::kMovedIn, "art");
  EXPECT_EQ(watcher.ReadChanges(), (std::vector<FileChange>{{sheet, false}}));
  EXPECT_EQ(system.folders(), (std::set<std::string>{Canonical("art")}));
  const std::int32_t art_again = system.IdOf(dir.path() / "art");

  // Renamed away: the watch would follow the folder, so it goes.
  std::filesystem::rename(dir.path() / "art", dir.path() / "old");
  system.queued.push_back({art_again, WatchEvent::kFolderGone, ""});
  EXPECT_EQ(watcher.ReadChanges(), (std::vector<FileChange>{{sheet, false}}));
  // The fake doesn't follow a rename and would still list "art", so this holds only if the watcher
  // removed the watch itself.
  EXPECT_EQ(system.folders(), (std::set<std::string>{Canonical("")}));
  EXPECT_EQ(system.removed.back(), art_again);
}

TEST_F(FileWatcherTest, AWatchIdGivenOutAgainServesItsNewFolder) {
  std::filesystem::create_directory(dir.path() / "art");
  const std::string sheet = dir.Write("art/sheet.bmp", "a");
  const std::string back = dir.Write("back.bmp", "b");
  // The sheet's folder is watched first and so has the lower id.
  ASSERT_TRUE(watcher.Watch({sheet, back}));
  const std::int32_t art = system.IdOf(dir.path() / "art");
  // The rest depends on this order: "art" has 1 and the scratch folder 2, so 1 is the lowest free
  // id once "art" goes.
  ASSERT_LT(art, system.IdOf(dir.path()));

  // The folder goes; its id is free, and the next folder watched gets it.
  std::filesystem::remove_all(dir.path() / "art");
  system.Queue(dir.path() / "art", WatchEvent::kFolderGone, "");
  system.End(art);
  EXPECT_EQ(watcher.ReadChanges(), (std::vector<FileChange>{{sheet, false}}));
  std::filesystem::create_directory(dir.path() / "elsewhere");
  const std::string moved = dir.Write("elsewhere/sheet.bmp", "c");
  // A new call replaces the earlier set of files: the old sheet is no longer followed.
  ASSERT_TRUE(watcher.Watch({moved, back}));
  ASSERT_EQ(system.IdOf(dir.path() / "elsewhere"), art);
  system.Queue(dir.path() / "elsewhere", WatchEvent::kClosedAfterWrite, "sheet.bmp");
  EXPECT_EQ(watcher.ReadChanges(), (std::vector<FileChange>{{moved, true}}));

  // A late word that the id's old watch ended does not end the new one for good.
  system.queued.push_back({art, WatchEvent::kWatchEnded, ""});
  // Only the message is queued, without End, so the fake still has this id on "elsewhere". The
  // next event shows that the file is still followed.
  EXPECT_TRUE(watcher.ReadChanges().empty());
  system.Queue(dir.path() / "elsewhere", WatchEvent::kMovedIn, "sheet.bmp");
  EXPECT_EQ(watcher.ReadChanges(), (std::vector<FileChange>{{moved, true}}));
}

TEST_F(FileWatcherTest, ALinkIsWatchedWhereItIsAndWhereItLeads) {
  std::filesystem::create_directory(dir.path() / "art");
  std::filesystem::create_directory(dir.path() / "art" / "v2");
  dir.Write("art/real.bmp", "a");
  dir.Write("art/v2/other.bmp", "b");
  // sheet.bmp -> art/link.bmp -> real.bmp
  std::filesystem::create_symlink("art/link.bmp", dir.path() / "sheet.bmp");
  // A relative target counts from the link's own folder, so this leads to art/real.bmp.
  std::filesystem::create_symlink("real.bmp", dir.path() / "art" / "link.bmp");
  const std::string sheet = dir.File("sheet.bmp");
  ASSERT_TRUE(watcher.Watch({sheet}));
  // The chain has three names but two folders: the first link lies in the scratch folder, the
  // second link and the picture in "art".
  EXPECT_EQ(system.folders(), (std::set<std::string>{Canonical(""), Canonical("art")}));

  system.Queue(dir.path() / "art", WatchEvent::kClosedAfterWrite, "real.bmp");
  // The change carries the path given to Watch, not the name at the end of the chain.
  EXPECT_EQ(watcher.ReadChanges(), (std::vector<FileChange>{{sheet, true}}));
  system.Queue(dir.path() / "art", WatchEvent::kWritten, "link.bmp");
  EXPECT_EQ(watcher.ReadChanges(), (std::vector<FileChange>{{sheet, false}}));

  // The first link replaced by one into another folder: followed anew.
  std::filesystem::create_symlink("art/v2/other.bmp", dir.path() / "sheet.new");
  // The rename replaces the link itself; writing to sheet.bmp would have gone through it into the
  // picture.
  std::filesystem::rename(dir.path() / "sheet.new", dir.path() / "sheet.bmp");
  system.Queue(dir.path(), WatchEvent::kMovedIn, "sheet.bmp");
  EXPECT_EQ(watcher.ReadChanges(), (std::vector<FileChange>{{sheet, true}}));
  // "art" is dropped although the new target lies below it: only folders that hold a link or the
  // final file are watched.
  EXPECT_EQ(system.folders(), (std::set<std::string>{Canonical(""), Canonical("art/v2")}));
  system.Queue(dir.path() / "art/v2", WatchEvent::kMovedIn, "other.bmp");
  EXPECT_EQ(watcher.ReadChanges(), (std::vector<FileChange>{{sheet, true}}));

  // A link to a folder not there yet waits above it, like any file.
  std::filesystem::create_symlink("later/sheet.bmp", dir.path() / "back.bmp");
  ASSERT_TRUE(watcher.Watch({dir.File("back.bmp")}));
  EXPECT_EQ(system.folders(), (std::set<std::string>{Canonical("")}));
}

TEST_F(FileWatcherTest, AFolderThatCannotBeWatchedIsNamedInTheError) {
  std::filesystem::create_directory(dir.path() / "locked");
  const std::string sheet = dir.Write("locked/sheet.bmp", "a");
  const std::string back = dir.Write("back.bmp", "b");
  system.refused.insert(Canonical("locked"));
  EXPECT_FALSE(watcher.Watch({sheet, back}));
  // The folder appears as the caller spelled it, not in its resolved form.
  EXPECT_EQ(watcher.error(),
            "cannot watch folder '" + (dir.path() / "locked").string() + "': Permission denied");
  EXPECT_TRUE(watcher.watching());  // the other file is
  // A folder that exists but is refused is not watched from above instead, so with this file alone
  // nothing is watched.
  EXPECT_FALSE(watcher.Watch({sheet}));
  EXPECT_FALSE(watcher.watching());
  system.refused.clear();
  EXPECT_TRUE(watcher.Watch({sheet}));
  // A successful call clears the error of the one before.
  EXPECT_EQ(watcher.error(), "");
}

}  // namespace
}  // namespace tamblin::test
