#include "reload/linux/inotify_watch_system.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "reload/file_watcher.h"
#include "support/scratch_dir.h"

namespace tamblin::test {
namespace {

using reload::FileChange;

// The kernel's watches under the file watcher, with real files. Events are queued by the
// calls that cause them; the waits are only there for a slow machine.
class InotifyTest : public ::testing::Test {
 protected:
  // The changes read until `last` comes (at most five seconds): all of them, in order.
  std::vector<FileChange> ChangesUntil(const FileChange& last) {
    std::vector<FileChange> all;
    while (all.empty() || all.back() != last) {
      pollfd waiting{system.fd(), POLLIN, 0};
      if (poll(&waiting, 1, 5000) <= 0) break;
      for (FileChange& change : watcher.ReadChanges()) all.push_back(std::move(change));
    }
    return all;
  }

  ScratchDir dir;
  reload::InotifyWatchSystem system;
  reload::FileWatcher watcher{system};
};

TEST_F(InotifyTest, RenamesWritesNewFoldersAndRemovalsReachTheWatcher) {
  ASSERT_GE(system.fd(), 0);
  const std::string sheet = dir.Write("sheet.bmp", "a");
  const std::string later = (dir.path() / "art" / "later.bmp").string();
  ASSERT_TRUE(watcher.Watch({sheet, later}));

  dir.Write("sheet.new", "b");
  std::filesystem::rename(dir.File("sheet.new"), sheet);
  EXPECT_EQ(ChangesUntil({sheet, true}), (std::vector<FileChange>{{sheet, true}}));

  // Truncated, written, closed.
  dir.Write("sheet.bmp", "cc");
  EXPECT_EQ(ChangesUntil({sheet, true}), (std::vector<FileChange>{{sheet, false}, {sheet, true}}));

  // Written and left open.
  {
    std::ofstream open_file(sheet, std::ios::app);
    open_file << "d" << std::flush;
    EXPECT_EQ(ChangesUntil({sheet, false}), (std::vector<FileChange>{{sheet, false}}));
  }
  EXPECT_EQ(ChangesUntil({sheet, true}), (std::vector<FileChange>{{sheet, true}}));

  // A folder that was not there, and a file saved into it.
  std::filesystem::create_directory(dir.path() / "art");
  EXPECT_TRUE(watcher.ReadChanges().empty());
  dir.Write("art/later.bmp", "e");
  EXPECT_EQ(ChangesUntil({later, true}).back(), (FileChange{later, true}));

  // The folder removed with it: the file has gone.
  std::filesystem::remove_all(dir.path() / "art");
  EXPECT_EQ(ChangesUntil({later, false}).back(), (FileChange{later, false}));
  EXPECT_TRUE(watcher.ReadChanges().empty());
  EXPECT_TRUE(watcher.watching());
}

TEST_F(InotifyTest, AnOverflowingQueueChangesEveryFile) {
  ASSERT_GE(system.fd(), 0);
  const std::string sheet = dir.Write("sheet.bmp", "a");
  const std::string back = dir.Write("back.bmp", "b");
  ASSERT_TRUE(watcher.Watch({sheet, back}));
  int queue = 16384;
  std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queue;
  if (queue > 100000) GTEST_SKIP() << "a queue of " << queue << " events";
  // Writes to two other files by turns: no event is merged with the one before.
  std::ofstream x(dir.File("x")), y(dir.File("y"));
  for (int i = 0; i <= queue / 2; ++i) {
    x << 'x' << std::flush;
    y << 'y' << std::flush;
  }
  const std::vector<FileChange> changes = ChangesUntil({back, false});
  EXPECT_EQ(changes, (std::vector<FileChange>{{sheet, false}, {back, false}}));
}

}  // namespace
}  // namespace tamblin::test
