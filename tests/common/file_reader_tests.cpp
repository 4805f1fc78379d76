/*
 * Checks that a reader refuses a path before giving out any bytes, and that what it does give out
 * is bounded by a byte limit and by the size the file had when it was opened. ReadWholeFile does
 * the job in one call and can report through a caller's FileReader, while Open, Read and ReadRest
 * take the same file in steps. The tests change files between those steps to see which size
 * counts.
 */
#include "common/file_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/hostile_files.h"
#include "support/scratch_dir.h"

namespace tamblin::common {
namespace {

TEST(FileReader, RefusesWhatIsNoRegularFileOrTooLargeWithoutReadingIt) {
  test::ScratchDir dir;
  constexpr std::uint64_t kLimit = std::uint64_t{8} << 20;
  std::vector<test::HostileFile> files =
      test::MakeHostileFiles(dir, "f", ".bin", kLimit, "larger than 8 MiB");
  // Links are followed, so a link to nowhere gives the same reason as a path that does not exist.
  std::filesystem::create_symlink(dir.File("nowhere"), dir.File("dangling"));
  files.push_back({"dangling link", dir.File("dangling"), "No such file or directory"});
  files.push_back({"missing", dir.File("missing"), "No such file or directory"});
  for (const test::HostileFile& file : files) {
    SCOPED_TRACE(file.kind);
    FileReader reader;
    // Filled beforehand, so the empty check below proves that a refusal clears the caller's
    // buffer.
    std::vector<std::uint8_t> bytes{1, 2};
    EXPECT_FALSE(ReadWholeFile(file.path.c_str(), kLimit, &bytes, &reader));
    EXPECT_EQ(reader.Reason(), file.reason);
    EXPECT_TRUE(bytes.empty());
  }
  FileReader reader;
  // One reader serves all three calls, so each error must replace the one before. The indexes rely
  // on the order MakeHostileFiles returns; the two entries pushed above come after its own and do
  // not shift them.
  EXPECT_FALSE(reader.Open(files[3].path.c_str(), kLimit));
  EXPECT_EQ(reader.error(), FileReadError::kTooLarge);
  EXPECT_FALSE(reader.Open(dir.File("missing").c_str(), kLimit));
  EXPECT_EQ(reader.error(), FileReadError::kMissing);
  EXPECT_FALSE(reader.Open(files[1].path.c_str(), kLimit));
  EXPECT_EQ(reader.error(), FileReadError::kNotRegular);
}

TEST(FileReader, ReadsALinkedFileUpToItsLimitHeadFirst) {
  test::ScratchDir dir;
  dir.Write("data.bin", std::string("0123456789"));
  std::filesystem::create_symlink(dir.File("data.bin"), dir.File("link.bin"));
  std::string whole;
  // The limit is inclusive: ten bytes pass a limit of 10 and fail a limit of 9.
  ASSERT_TRUE(ReadWholeFile(dir.File("link.bin").c_str(), 10, &whole));
  EXPECT_EQ(whole, "0123456789");
  FileReader reader;
  EXPECT_FALSE(ReadWholeFile(dir.File("link.bin").c_str(), 9, &whole, &reader));
  EXPECT_EQ(reader.Reason(), "larger than 9 bytes");

  ASSERT_TRUE(reader.Open(dir.File("data.bin").c_str(), 10));
  std::uint8_t head[4];
  ASSERT_TRUE(reader.Read(head, sizeof head));
  EXPECT_EQ(std::string(head, head + 4), "0123");
  EXPECT_EQ(reader.remaining(), 6u);
  std::vector<std::uint8_t> rest;
  ASSERT_TRUE(reader.ReadRest(&rest));
  EXPECT_EQ(std::string(rest.begin(), rest.end()), "456789");
  // Nothing is read past the size it had.
  EXPECT_FALSE(reader.Read(head, 1));
}

TEST(FileReader, AFileThatGrowsIsReadAsItWasAndOneThatShrinksFails) {
  test::ScratchDir dir;
  const std::string path = dir.Write("log.txt", std::string("first"));
  FileReader reader;
  ASSERT_TRUE(reader.Open(path.c_str(), 1 << 20));
  // The temporary stream closes at the end of this statement, so the longer file is on disk before
  // ReadRest runs.
  std::ofstream(path, std::ios::app) << " and much more";
  std::string bytes;
  ASSERT_TRUE(reader.ReadRest(&bytes));
  EXPECT_EQ(bytes, "first");

  ASSERT_TRUE(reader.Open(path.c_str(), 1 << 20));
  ASSERT_EQ(::truncate(path.c_str(), 3), 0);
  // Still holds "first" from the read above, which would blur the empty check below.
  bytes.clear();
  EXPECT_FALSE(reader.ReadRest(&bytes));
  EXPECT_EQ(reader.error(), FileReadError::kShrunk);
  EXPECT_EQ(reader.Reason(), "it became shorter while it was read");
  EXPECT_TRUE(bytes.empty());
}

TEST(SizeText, WritesLimitsAsTheyAreSpoken) {
  EXPECT_EQ(SizeText(std::uint64_t{16} << 20), "16 MiB");
  EXPECT_EQ(SizeText(std::uint64_t{1} << 30), "1 GiB");
  // A larger unit is used only when it divides the size evenly: 2^30 + 2^20 is 1025 times 2^20, so
  // it is written in MiB, not GiB.
  EXPECT_EQ(SizeText((std::uint64_t{1} << 30) + (std::uint64_t{1} << 20)), "1025 MiB");
  EXPECT_EQ(SizeText(1000), "1000 bytes");
}

}  // namespace
}  // namespace tamblin::common
