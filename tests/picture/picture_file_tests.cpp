// Picture files that are not what their names say, and the header read before the rest.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/picture_limits.h"
#include "picture/image.h"
#include "picture/picture_formats.h"
#include "picture/picture_loader.h"
#include "picture_writers/png_form_writer.h"
#include "support/hostile_files.h"
#include "support/program_state.h"
#include "support/recording_message_sink.h"
#include "support/scratch_dir.h"

namespace tamblin::picture {
namespace {

using test::RecordingMessageSink;

class PictureFileTest : public test::ProgramStateTest {
 protected:
  test::ScratchDir dir_;
};

TEST_F(PictureFileTest, DevicesFifosFoldersAndHugeFilesAreRefusedWithTheirReason) {
  for (const char* ending : {".png", ".bmp", ".pcx"}) {
    for (const test::HostileFile& file : test::MakeHostileFiles(
             dir_, "sheet", ending, common::kMaxPictureFileBytes, "larger than 1 GiB")) {
      SCOPED_TRACE(file.kind + " " + ending);
      const std::vector<std::string> refusal = {"ERROR: Could not open file: " + file.reason + ".",
                                                "ERROR: " + file.path};
      RecordingMessageSink sink;
      EXPECT_EQ(LoadPicture(file.path.c_str()), nullptr);
      EXPECT_EQ(sink.Lines(), refusal);
      sink.Clear();
      EXPECT_EQ(LoadFrameSheet(file.path.c_str()), nullptr);
      EXPECT_EQ(sink.Lines(), refusal);
      sink.Clear();
      DecodedPicture read;
      EXPECT_FALSE(ReadPicture(file.path.c_str(), &read));
      EXPECT_EQ(sink.Lines(), std::vector<std::string>{refusal[0]});
    }
  }
}

// A file of exactly the size limit with nothing but zeros: refused for what its header is,
// as a small file of zeros is.
TEST_F(PictureFileTest, AHugeFileIsJudgedByItsHeader) {
  const struct {
    const char* name;
    std::vector<std::string> lines;  // before the path
  } cases[] = {
      {"zeros.png", {"ERROR: PNG: not a PNG file"}},
      {"zeros.bmp", {}},
      {"zeros.pcx", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.File(c.name);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(common::kMaxPictureFileBytes)), 0);
    ::close(fd);
    RecordingMessageSink sink;
    EXPECT_EQ(LoadPicture(path.c_str()), nullptr);
    std::vector<std::string> expected = c.lines;
    expected.push_back("ERROR: " + path);
    EXPECT_EQ(sink.Lines(), expected);
  }
}

void PutBe32(std::vector<std::uint8_t>* bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A header that names a picture beyond the limits is refused before the image data is read:
// this file's data (a hole of zeros, no chunk at all) would otherwise be refused for that.
TEST_F(PictureFileTest, APngHeaderOfATooLargePictureIsRefusedBeforeItsData) {
  picture_writers::PngPicture picture;
  picture.width = picture.height = 1;
  picture.color_type = 6;
  picture.samples = {1, 2, 3, 255};
  std::vector<std::uint8_t> bytes = picture_writers::EncodePngForm(picture);
  ASSERT_GE(bytes.size(), 33u);
  PutBe32(&bytes, 16, 20000);  // IHDR width and height
  PutBe32(&bytes, 20, 20000);
  PutBe32(&bytes, 29, libdeflate_crc32(0, bytes.data() + 12, 17));
  bytes.resize(33);
  const std::string path = dir_.Write("huge.png", bytes);
  ASSERT_EQ(::truncate(path.c_str(), 64 << 20), 0);

  RecordingMessageSink sink;
  EXPECT_EQ(LoadPicture(path.c_str()), nullptr);
  EXPECT_EQ(sink.Lines(),
            (std::vector<std::string>{"ERROR: Picture too large.", "ERROR: " + path}));
}

}  // namespace
}  // namespace tamblin::picture
