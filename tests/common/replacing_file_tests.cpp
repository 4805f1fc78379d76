#include "common/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/scratch_dir.h"

namespace tamblin::common {
namespace {

// A child process that waits until the object goes away: a pid that is alive meanwhile.
class LiveChild {
 public:
  LiveChild() {
    if (::pipe(pipe_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      char byte;
      ::close(pipe_[1]);
      // Ends when the parent closes its end.
      while (::read(pipe_[0], &byte, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(pipe_[0]);
  }
  ~LiveChild() {
    ::close(pipe_[1]);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }

 private:
  int pipe_[2] = {-1, -1};
  pid_t pid_ = -1;
};

// The pid of a process that has ended.
pid_t EndedPid() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

TEST(ReplacingFile, RemovesTheLeftOverTemporariesOfItsFileWhoseProcessHasEnded) {
  test::ScratchDir dir;
  const LiveChild live;
  ASSERT_GT(live.pid(), 0);
  const std::string ended = std::to_string(EndedPid());
  const std::string own = std::to_string(::getpid());
  const std::string left_over[] = {".out.gif.tmp" + ended + "-0", ".out.gif.tmp" + ended + "-17"};
  const std::string kept[] = {
      ".out.gif.tmp" + std::to_string(live.pid()) + "-0",  // another export still writing
      ".out.gif.tmp" + own + "-5",                         // this process's own
      ".other.gif.tmp" + ended + "-0",                     // another file's
      ".out.gif.tmp" + ended + "-x",                       // not a name we write
      ".out.gif.tmp" + ended,
      ".out.gif.tmp-" + ended + "-1",
      "out.gif.tmp" + ended + "-0",
  };
  for (const std::string& name : left_over) dir.Write(name, std::string("half a GIF"));
  for (const std::string& name : kept) dir.Write(name, std::string("keep"));

  ReplacingFile file;
  ASSERT_TRUE(file.Open(dir.File("out.gif")));
  ASSERT_TRUE(file.Write("GIF89a", 6));
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(dir.Read("out.gif"), "GIF89a");
  for (const std::string& name : left_over) {
    EXPECT_FALSE(std::filesystem::exists(dir.File(name))) << name;
  }
  for (const std::string& name : kept) EXPECT_EQ(dir.Read(name), "keep") << name;
}

// Writing many files into one folder lists it once, yet each file still loses the left-overs of
// its own that were there, and a file written again is looked for afresh (an export in --watch
// outlives writers that are killed meanwhile).
TEST(ReplacingFile, EveryFileOfAFolderLosesItsLeftOversAndARepeatedWriteLooksAgain) {
  test::ScratchDir dir;
  const std::string ended = std::to_string(EndedPid());
  const auto write = [&](const std::string& name) {
    ReplacingFile file;
    ASSERT_TRUE(file.Open(dir.File(name)));
    ASSERT_TRUE(file.Write("x", 1));
    ASSERT_TRUE(file.Commit());
  };
  const auto there = [&](const std::string& name) {
    return std::filesystem::exists(dir.File(name));
  };
  const std::string a_left = ".a.png.tmp" + ended + "-0";
  const std::string b_left = ".b.png.tmp" + ended + "-3";
  dir.Write(a_left, std::string("half"));
  dir.Write(b_left, std::string("half"));

  write("a.png");
  EXPECT_FALSE(there(a_left));
  EXPECT_TRUE(there(b_left));
  write("b.png");
  EXPECT_FALSE(there(b_left));

  const std::string a_again = ".a.png.tmp" + ended + "-9";
  dir.Write(a_again, std::string("half"));
  write("a.png");
  EXPECT_FALSE(there(a_again));
  EXPECT_EQ(dir.Read("a.png"), "x");
}

}  // namespace
}  // namespace tamblin::common
