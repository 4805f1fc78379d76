// The table of picture formats: the endings and their letter case, the texts made from it, and
// a format added as one reader and one row.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/memory.h"
#include "picture/pic_struct.h"
#include "picture/picture_formats.h"
#include "picture/picture_loader.h"
#include "support/program_state.h"
#include "support/recording_message_sink.h"
#include "support/scratch_dir.h"

namespace tamblin::picture {
namespace {

using test::RecordingMessageSink;

TEST(PictureFormatTest, EachEndingIsMatchedInTheLetterCaseItAllows) {
  constexpr PictureEnding kAse[] = {{".aseprite", EndingCase::kSmallOrCapitals},
                                    {".ase", EndingCase::kSmallOrCapitals}};
  constexpr PictureEnding kWebp[] = {{".webp", EndingCase::kAsWritten}};
  const PictureFormat long_endings[] = {
      {"Aseprite", kAse, "Aseprite-Image", 0, nullptr, nullptr, nullptr},
      {"WebP", kWebp, "WebP-Image", 0, nullptr, nullptr, nullptr},
  };
  const struct {
    const char* name;
    std::span<const PictureFormat> formats;
    const char* format;  // null: none
  } cases[] = {
      {"sheet.PCX", PictureFormats(), "PCX"},
      {"sheet.pcx", PictureFormats(), "PCX"},
      {"a.bmp", PictureFormats(), "BMP"},
      {"a.BMP", PictureFormats(), "BMP"},
      {"dir.pcx/a.png", PictureFormats(), "PNG"},
      {"a.PNG", PictureFormats(), "PNG"},
      // The three letters alone decide, with or without a dot before them.
      {"sheetpcx", PictureFormats(), "PCX"},
      {"pcx", PictureFormats(), "PCX"},
      {"sheet.Pcx", PictureFormats(), nullptr},
      {"sheet.pNG", PictureFormats(), nullptr},
      {"sheet.gif", PictureFormats(), nullptr},
      {"cx", PictureFormats(), nullptr},
      {"", PictureFormats(), nullptr},
      // The endings with their dot, all small or all capitals.
      {"walk.aseprite", PictureFormats(), "Aseprite"},
      {"walk.ASEPRITE", PictureFormats(), "Aseprite"},
      {"walk.ase", PictureFormats(), "Aseprite"},
      {"walk.ASE", PictureFormats(), "Aseprite"},
      {"walk.Aseprite", PictureFormats(), nullptr},
      {"walk.Ase", PictureFormats(), nullptr},
      {"walkaseprite", PictureFormats(), nullptr},
      {"database", PictureFormats(), nullptr},
      {"walk.aseprite", long_endings, "Aseprite"},
      {"a.webp", long_endings, "WebP"},
      {"a.WEBP", long_endings, nullptr},
      {".webp", long_endings, "WebP"},
      {"webp", long_endings, nullptr},
  };
  for (const auto& c : cases) {
    const PictureFormat* found = FindFormat(c.formats, c.name);
    if (c.format == nullptr) {
      EXPECT_EQ(found, nullptr) << c.name;
    } else {
      ASSERT_NE(found, nullptr) << c.name;
      EXPECT_EQ(found->name, c.format) << c.name;
    }
  }
  // An ending that allows both forms is listed capitals first, while .webp appears once because it
  // is taken only as written. Having both kinds in one table also brings the longer case text
  // below.
  EXPECT_EQ(EndingSpellings(long_endings), ".ASEPRITE, .aseprite, .ASE, .ase or .webp");
  EXPECT_EQ(EndingCaseText(long_endings),
            "all small or all capitals where the format allows, else as written");
}

TEST(PictureFormatTest, TheTextsListTheFormatsInTheTablesOrder) {
  EXPECT_EQ(EndingSpellings(PictureFormats()),
            "PCX, pcx, BMP, bmp, PNG, png, .ASEPRITE, .aseprite, .ASE or .ase");
  // The second argument takes the place of the last separator, which is " or " without it.
  EXPECT_EQ(EndingSpellings(PictureFormats(), ", "),
            "PCX, pcx, BMP, bmp, PNG, png, .ASEPRITE, .aseprite, .ASE, .ase");
  EXPECT_EQ(FormatNames(PictureFormats()), "PCX, BMP, PNG or Aseprite");
  EXPECT_EQ(EndingTexts(PictureFormats()), "pcx, bmp, png, .aseprite or .ase");
  EXPECT_EQ(EndingCaseText(PictureFormats()), "all small or all capitals");
}

// A format of our own for the test: "FAKE", a side of w and of h pixels, a number of frames,
// then the frames' palette indices, one frame after another; grey colours. A file of several
// frames gives each a duration of 10 ms times its number and one tag over all of them.
bool ReadFake(const std::uint8_t* bytes, std::size_t size, const char* name,
              const PictureRequest& /*request*/, DecodedPicture* picture) {
  // The size is tested first, because the comparison reads four bytes and the lines after it read
  // bytes 4 to 6.
  if (size < 7 || std::memcmp(bytes, "FAKE", 4) != 0) return false;
  const std::uint32_t width = bytes[4];
  const std::uint32_t height = bytes[5];
  const std::uint32_t frames = bytes[6];
  // The length must match exactly: 3 frames of 1 x 2 pixels need 7 + 6 = 13 bytes. This keeps the
  // copy below inside the input.
  if (width == 0 || height == 0 || frames == 0 ||
      size != 7 + std::size_t{width} * height * frames) {
    return false;
  }
  // The frames are stacked top to bottom in one image, so three frames of height 2 make a height
  // of 6. frame_count, set below, tells the loader how to divide it.
  Image* image = ImageNewIndexed(width, height * frames, 8);
  if (image == nullptr) return false;
  picture->image.reset(image);
  image->name = common::lstrdup(name);
  for (std::uint32_t i = 0; i < 256; ++i) {
    // The map holds 16-bit parts: index 3 is stored as 3 << 8 = 768 and comes out as 3 in the
    // loaded picture's bitmap_info.
    image->colormap.red[i] = image->colormap.green[i] = image->colormap.blue[i] =
        static_cast<std::uint16_t>(i << 8);
  }
  // A new indexed image of depth 8 has room for 256 entries but a count of 0, so the count has to
  // be set as well.
  image->colormap.count = 256;
  // Image rows have no padding between them, as in the file, so one copy moves every frame.
  std::memcpy(image->data, bytes + 7, std::size_t{width} * height * frames);
  picture->frame_count = static_cast<std::int32_t>(frames);
  // A single frame leaves durations and tags empty, which the loader turns into kNoDuration and a
  // tag count of 0.
  if (frames > 1) {
    for (std::uint32_t i = 0; i < frames; ++i) {
      picture->durations.push_back(static_cast<std::int32_t>(10 * (i + 1)));
    }
    // The tag's end is inclusive: three frames give 0 to 2.
    picture->tags.push_back({"all", 0, static_cast<std::int32_t>(frames) - 1, kTagPingPong});
  }
  return true;
}

// Passes every head, which leaves judging the content to ReadFake.
HeadVerdict ReadOn(const std::uint8_t*, std::size_t, std::uint64_t) { return HeadVerdict::kReadOn; }

// The real formats and one more row.
std::vector<PictureFormat> WithFake() {
  // Static storage lets the endings outlive this function, since the returned rows may still refer
  // to them.
  static constexpr PictureEnding kFakeEndings[] = {{"fake", EndingCase::kSmallOrCapitals}};
  std::vector<PictureFormat> formats(PictureFormats().begin(), PictureFormats().end());
  formats.push_back({"FAKE", kFakeEndings, "FAKE-Image", 7, &ReadOn, &ReadFake, "No FAKE file."});
  return formats;
}

// Loads into a list of its own, apart from the program's, and keeps the extended table alive for
// as long as a test runs.
class FakeFormatTest : public test::ProgramStateTest {
 protected:
  // The tests do not free what they load, so the list is emptied here.
  void TearDown() override { PicListFree(list_); }
  // Each size is stored in one byte, so 255 is the most. The number of pixels is not compared with
  // the sizes here; ReadFake refuses a file whose length does not fit them.
  std::string Write(const std::string& name, std::uint8_t w, std::uint8_t h, std::uint8_t frames,
                    std::vector<std::uint8_t> pixels) {
    std::string bytes = "FAKE";
    bytes += static_cast<char>(w);
    bytes += static_cast<char>(h);
    bytes += static_cast<char>(frames);
    bytes.append(pixels.begin(), pixels.end());
    return dir_.Write(name, bytes);
  }
  test::ScratchDir dir_;
  PicList list_;
  const std::vector<PictureFormat> formats_ = WithFake();
};

TEST_F(FakeFormatTest, ARowAndAReaderAreAllANewFormatTakes) {
  RecordingMessageSink sink;
  const std::string path = Write("one.FAKE", 2, 2, 1, {1, 2, 3, 4});
  PicStruct* pic = LoadPictureIn(formats_, list_, path.c_str(), false);
  ASSERT_NE(pic, nullptr);
  EXPECT_TRUE(sink.Lines().empty());
  EXPECT_STREQ(pic->name, "FAKE-Image");
  EXPECT_EQ(pic->frame_count, 1);
  EXPECT_EQ(pic->width, 2);
  EXPECT_EQ(pic->stride, 4);
  EXPECT_EQ(pic->first_frame->duration, kNoDuration);
  EXPECT_EQ(pic->tag_count, 0);
  const std::uint8_t* rows = pic->first_frame->data;
  // With a stride of 4, row 1 starts at byte 4; bytes 2 and 3 are padding and are left out.
  EXPECT_EQ((std::vector<std::uint8_t>{rows[0], rows[1], rows[4], rows[5]}),
            (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(pic->bitmap_info->colours[3].green, 3);

  // The refusals name the new format's endings and use its message for a missing file.
  const std::string other = dir_.File("one.Fake");
  // Refused for its name alone: Fake is neither all small nor all capitals.
  EXPECT_EQ(LoadPictureIn(formats_, list_, other.c_str(), false), nullptr);
  const std::string missing = dir_.File("missing.fake");
  EXPECT_EQ(LoadPictureIn(formats_, list_, missing.c_str(), true), nullptr);
  // One sink saw both loads, so the lines come in call order: one for the bad name, then the row's
  // own message and the path for the missing file.
  EXPECT_EQ(sink.Lines(),
            (std::vector<std::string>{"ERROR: Unknown picture type: " + other +
                                          " (the name must end in PCX, pcx, BMP, bmp, PNG, png, "
                                          ".ASEPRITE, .aseprite, .ASE, .ase, FAKE "
                                          "or fake)",
                                      "ERROR: No FAKE file.", "ERROR: " + missing}));
  EXPECT_EQ(FormatNames(formats_), "PCX, BMP, PNG, Aseprite or FAKE");
  // The formats before it are read as they were.
  EXPECT_EQ(FindFormat(formats_, "a.png")->name, "PNG");
}

TEST_F(FakeFormatTest, AFileOfSeveralFramesGivesThemWithTheirDurationsAndTags) {
  RecordingMessageSink sink;
  // Three frames of 1 x 2 pixels.
  const std::string path = Write("three.fake", 1, 2, 3, {1, 2, 3, 4, 5, 6});
  PicStruct* pic = LoadPictureIn(formats_, list_, path.c_str(), false);
  ASSERT_NE(pic, nullptr);
  EXPECT_TRUE(sink.Lines().empty());
  ASSERT_EQ(pic->frame_count, 3);
  EXPECT_EQ(pic->height, 2);
  // Both heights are those of one frame, not the 6 rows of the stacked image.
  EXPECT_EQ(pic->bitmap_info->header.height, 2);
  std::vector<std::int32_t> durations;
  std::vector<std::uint8_t> pixels;
  for (FrameNode* node = pic->first_frame; node != nullptr; node = node->next) {
    durations.push_back(node->duration);
    // Column 0 of two rows is the whole 1 x 2 frame, and the second row lies one stride further
    // on.
    pixels.push_back(node->data[0]);
    pixels.push_back(node->data[pic->stride]);
  }
  EXPECT_EQ(durations, (std::vector<std::int32_t>{10, 20, 30}));
  EXPECT_EQ(pixels, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
  ASSERT_EQ(pic->tag_count, 1);
  EXPECT_STREQ(pic->tags[0].name, "all");
  EXPECT_EQ(pic->tags[0].to, 2);
  EXPECT_EQ(pic->tags[0].direction, kTagPingPong);
}

// The .aseprite row read from the sample: a picture is its first frame, a frame sheet all its
// frames with their durations and tags, or the frames stacked for the cutter; a file cut short
// is refused by its header with the reader's reason.
TEST(AsepriteRowTest, AsAPictureASheetOrAStack) {
  RecordingMessageSink sink;
  // This test has no fixture, so it resets the program's picture list itself, here and again at
  // the end.
  PicListReset();
  const std::string sample = std::string(TAMBLIN_SOURCE_DIR) + "/samples/walk_layers.aseprite";
  PicStruct* picture = LoadPicture(sample.c_str());
  ASSERT_NE(picture, nullptr) << ::testing::PrintToString(sink.Lines());
  EXPECT_STREQ(picture->name, "Aseprite-Image");
  EXPECT_EQ(picture->frame_count, 1);
  EXPECT_EQ(picture->width, 80);
  EXPECT_EQ(picture->height, 144);
  EXPECT_EQ(picture->first_frame->duration, kNoDuration);
  EXPECT_EQ(picture->tag_count, 0);

  PicStruct* sheet = LoadFrameSheet(sample.c_str());
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->frame_count, 12);
  EXPECT_EQ(sheet->height, 144);
  EXPECT_EQ(sheet->last_frame->duration, 200);
  ASSERT_EQ(sheet->tag_count, 4);
  EXPECT_EQ(sheet->tags[3].direction, kTagPingPongReverse);
  EXPECT_EQ(sheet->tags[3].repeat, 2);

  FrameStack stack;
  // Passing a FrameStack asks for the uncut form: one frame of 144 * 12 = 1728 rows, with the
  // durations and tags handed over in stack.
  PicStruct* stacked = LoadFrameSheet(ProgramPicList(), sample.c_str(), {}, &stack);
  ASSERT_NE(stacked, nullptr);
  EXPECT_EQ(stacked->frame_count, 1);
  EXPECT_EQ(stacked->height, 144 * 12);
  EXPECT_EQ(stack.frame_count, 12);
  EXPECT_EQ(stack.durations.size(), 12u);
  EXPECT_EQ(stack.tags.size(), 4u);
  EXPECT_TRUE(sink.Lines().empty()) << ::testing::PrintToString(sink.Lines());

  test::ScratchDir dir;
  std::string bytes;
  {
    std::FILE* in = std::fopen(sample.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    // c is an int so that EOF stays distinct from a byte of 0xFF.
    for (int c; (c = std::fgetc(in)) != EOF;) bytes += static_cast<char>(c);
    std::fclose(in);
  }
  const std::string cut = dir.Write("cut.ASE", bytes.substr(0, bytes.size() / 2));
  EXPECT_EQ(LoadFrameSheet(cut.c_str()), nullptr);
  // The sink was still empty before this load, so both lines belong to the cut file.
  EXPECT_EQ(sink.Lines(),
            (std::vector<std::string>{"ERROR: Aseprite: file is shorter than its header says",
                                      "ERROR: " + cut}));
  PicListClose();
  PicListReset();
}

}  // namespace
}  // namespace tamblin::picture
