#include <cstring>
#include <string>
#include <vector>

#include "animation/load_animation.h"
#include "animation/prepare_animation.h"
#include "picture_writers/pcx_writer.h"
#include "picture_writers/png_form_writer.h"
#include "sprite/frame_drawer_for.h"
#include "support/picture_files.h"
#include "support/playback_fixture.h"
#include "support/scratch_dir.h"
#include "support/test_sheet.h"

namespace tamblin::test {
namespace {

class LoadAnimationTest : public PlaybackTest {
 protected:
  void Name(char* field, const std::string& path) { std::strncpy(field, path.c_str(), 1023); }
  ScratchDir dir;
};

TEST_F(LoadAnimationTest, LoadsSwapsAndCutsTheSheet) {
  for (int order : {-1, 1}) {
    for (int pack : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "orientation " << order << " pack " << pack);
      picture::PicListClose();
      picture::PicListReset();
      play_state = settings::PlayState{};
      display::orientation = order;
      Name(play_state.anim_file, dir.Write("sheet.bmp", BmpBytes(FrameSheet(3, 5))));
      play_state.colour_policy = 0;
      play_state.pack_mode = pack;
      play_state.last_frame_no = -1;
      play_state.area_width = 100;
      play_state.area_height = 50;
      ASSERT_EQ(animation::LoadAnimation(play_state), 1);
      const picture::PicStruct* pic = play_state.anim_pic;
      EXPECT_EQ(pic->frame_count, 3);
      EXPECT_EQ(pic->width, 8);
      EXPECT_EQ(pic->height, 6);
      EXPECT_EQ(pic->packed, pack);
      EXPECT_EQ(pic->index0_transparent, 1);
      EXPECT_EQ(play_state.transparent_index, 5);
      EXPECT_EQ(play_state.last_frame_no, 2);
      EXPECT_EQ(play_state.area_width, 100);
      // The key's colour now sits at index 0, and the old colour 0 at index 5.
      EXPECT_EQ(pic->bitmap_info->colours[0].blue, 5);
      EXPECT_EQ(pic->bitmap_info->colours[5].blue, 0);
      if (pack == 0) {
        // The interior's top-left pixel was index 0, now the key; rows follow the orientation.
        const std::uint8_t* frame = pic->first_frame->next->data;
        const int top_row = order < 0 ? 0 : 5;
        EXPECT_EQ(frame[top_row * 8 + 0], 5);
        EXPECT_EQ(frame[top_row * 8 + 1], 21);
      }
      EXPECT_TRUE(sink.Lines().empty());
    }
  }
}

// A key that is no halftone colour (grey 100 at index 5) must not be dithered apart, and drawn
// black must not turn transparent: under every policy, from an 8-bit and from a 24-bit file,
// the key's pixels and only they are 0, and the same frames are cut.
TEST_F(LoadAnimationTest, KeyColourAloneIsTransparentUnderEveryPolicy) {
  TestPicture sheet = FrameSheet(2, 5);
  sheet.colours[5] = {100, 100, 100, 0};
  sheet.colours[0] = {0, 0, 0, 0};   // the drawn top-left interior pixel: black
  sheet.colours[21] = {0, 0, 0, 0};  // frame 1 is all black
  sheet.At(4, 4) = 5;                // a transparent hole in frame 0 (interior column 2, row 2)
  for (const bool true_colour : {false, true}) {
    const std::string path =
        dir.Write("sheet.bmp", true_colour ? Bmp24Bytes(sheet) : BmpBytes(sheet));
    for (const int policy : {0, 1, 2, 3}) {
      SCOPED_TRACE(::testing::Message()
                   << (true_colour ? "24-bit" : "8-bit") << " policy " << policy);
      picture::PicListClose();
      picture::PicListReset();
      play_state = settings::PlayState{};
      display::orientation = -1;
      Name(play_state.anim_file, path);
      play_state.colour_policy = policy;
      play_state.last_frame_no = -1;
      ASSERT_EQ(animation::LoadAnimation(play_state), 1);
      EXPECT_TRUE(sink.Lines().empty());
      const picture::PicStruct* pic = play_state.anim_pic;
      ASSERT_EQ(pic->frame_count, 2);
      ASSERT_EQ(pic->width, 8);
      ASSERT_EQ(pic->height, 6);
      for (int f = 0; f < 2; ++f) {
        const std::uint8_t* frame = f == 0 ? pic->first_frame->data : pic->first_frame->next->data;
        for (int y = 0; y < 6; ++y) {
          for (int x = 0; x < 8; ++x) {
            const bool hole = f == 0 && x == 2 && y == 2;
            EXPECT_EQ(frame[y * 8 + x] == 0, hole) << "frame " << f << " at " << x << "," << y;
          }
        }
      }
    }
  }
}

TEST_F(LoadAnimationTest, BackgroundFixesTheAreaAndIsFlippedForBottomUpSurfaces) {
  TestPicture background(300, 200, 40);
  background.At(0, 0) = 41;  // top-left
  const std::string background_path = dir.Write("back.bmp", BmpBytes(background));
  for (int order : {-1, 1}) {
    SCOPED_TRACE(order);
    picture::PicListClose();
    picture::PicListReset();
    play_state = settings::PlayState{};
    display::orientation = order;
    Name(play_state.anim_file, dir.Write("sheet.bmp", BmpBytes(FrameSheet(2, 0))));
    Name(play_state.background_file, background_path);
    play_state.colour_policy = 3;
    play_state.area_width = 640;
    play_state.area_height = 480;
    play_state.last_frame_no = 1;
    ASSERT_EQ(animation::LoadAnimation(play_state), 1);
    EXPECT_EQ(play_state.area_width, 300);
    EXPECT_EQ(play_state.area_height, 200);
    EXPECT_EQ(play_state.transparent_index, 0);
    const std::uint8_t* rows = play_state.background_pic->first_frame->data;
    const int stored_top = order < 0 ? 0 : 199;
    EXPECT_EQ(rows[stored_top * 300], 41);

    animation::PrepareAnimation(play_state, anim_area);
    EXPECT_EQ(anim_area.width, 300);
    EXPECT_EQ(SurfacePixel(anim_area.clean_bits, 0, 0), 41);
    EXPECT_EQ(SurfacePixel(anim_area.clean_bits, 1, 0), 40);
    display::CloseAnimArea(anim_area);
  }
}

TEST_F(LoadAnimationTest, FailuresReturnZeroWithTheLoadersMessages) {
  // A missing sheet: the reader's message, then the loader names the file; nothing more.
  Name(play_state.anim_file, dir.File("missing.bmp"));
  EXPECT_EQ(animation::LoadAnimation(play_state), 0);
  ASSERT_FALSE(sink.Lines().empty());
  EXPECT_EQ(sink.Lines().back(), "ERROR: " + dir.File("missing.bmp"));

  // An unknown extension, of the sheet or of the background, is named with the endings taken.
  sink.Clear();
  const std::string gif = dir.Write("sheet.gif", "GIF89a");
  Name(play_state.anim_file, gif);
  EXPECT_EQ(animation::LoadAnimation(play_state), 0);
  EXPECT_EQ(sink.Lines(),
            std::vector<std::string>{"ERROR: Unknown picture type: " + gif +
                                     " (the name must end in PCX, pcx, BMP, bmp, PNG, png, "
                                     ".ASEPRITE, .aseprite, .ASE or .ase)"});
  sink.Clear();
  Name(play_state.anim_file, dir.Write("sheet.bmp", BmpBytes(FrameSheet(1, 0))));
  Name(play_state.background_file, gif);
  EXPECT_EQ(animation::LoadAnimation(play_state), 0);
  EXPECT_EQ(sink.Lines(),
            std::vector<std::string>{"ERROR: Unknown picture type: " + gif +
                                     " (the name must end in PCX, pcx, BMP, bmp, PNG, png, "
                                     ".ASEPRITE, .aseprite, .ASE or .ase)"});
  play_state.background_file[0] = '\0';
  picture::PicListClose();
  picture::PicListReset();

  // A sheet without frames: the cutter's message, then the sheet's name.
  sink.Clear();
  const std::string empty = dir.Write("empty.bmp", BmpBytes(TestPicture(16, 16, 3)));
  Name(play_state.anim_file, empty);
  EXPECT_EQ(animation::LoadAnimation(play_state), 0);
  EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"ERROR: No animation-frames on picture!",
                                                    "ERROR: " + empty}));

  // A missing background after a good sheet.
  sink.Clear();
  Name(play_state.anim_file, dir.Write("sheet.bmp", BmpBytes(FrameSheet(1, 0))));
  Name(play_state.background_file, dir.File("nothing.bmp"));
  EXPECT_EQ(animation::LoadAnimation(play_state), 0);
  ASSERT_FALSE(sink.Lines().empty());
  EXPECT_EQ(sink.Lines().back(), "ERROR: " + dir.File("nothing.bmp"));
}

// The sheet as a PNG whose key pixels are transparent, each in a colour of its own (one of them
// the colour of a drawn index): as RGBA, or as a palette with the key entry and an unused one
// transparent.
std::string PngSheet(const TestPicture& sheet, std::uint8_t key, bool palette) {
  picture_writers::PngPicture png;
  png.width = static_cast<std::uint32_t>(sheet.width);
  png.height = static_cast<std::uint32_t>(sheet.height);
  if (palette) {
    png.color_type = 3;
    for (const common::RgbQuad& c : sheet.colours) {
      png.palette_rgb.insert(png.palette_rgb.end(), {c.red, c.green, c.blue});
    }
    png.palette_alpha.assign(256, 255);
    png.palette_alpha[key] = 0;
    png.palette_alpha[200] = 10;
    png.samples.assign(sheet.pixels.begin(), sheet.pixels.end());
  } else {
    png.color_type = 6;
    for (int y = 0; y < sheet.height; ++y) {
      for (int x = 0; x < sheet.width; ++x) {
        const std::uint8_t index = sheet.pixels[y * sheet.width + x];
        common::RgbQuad c = sheet.colours[index];
        std::uint16_t alpha = 255;
        if (index == key) {
          c = x == 1 && y == 1 ? sheet.colours[21]
                               : common::RgbQuad{static_cast<std::uint8_t>(x * 7),
                                                 static_cast<std::uint8_t>(y * 13), 99, 0};
          alpha = static_cast<std::uint16_t>((x + y) % 128);
        }
        png.samples.insert(png.samples.end(), {c.red, c.green, c.blue, alpha});
      }
    }
  }
  const std::vector<std::uint8_t> bytes = picture_writers::EncodePngForm(png);
  return std::string(bytes.begin(), bytes.end());
}

// Each frame's pixels as colours, with -1 for the transparent index 0.
std::vector<std::vector<int>> FrameColours(const picture::PicStruct* pic) {
  std::vector<std::vector<int>> frames;
  for (const picture::FrameNode* node = pic->first_frame; node != nullptr; node = node->next) {
    std::vector<int> colours;
    for (int i = 0; i < pic->width * pic->height; ++i) {
      const std::uint8_t index = node->data[i];
      const common::RgbQuad& c = pic->bitmap_info->colours[index];
      colours.push_back(index == 0 ? -1 : (c.red << 16) | (c.green << 8) | c.blue);
    }
    frames.push_back(colours);
  }
  return frames;
}

TEST_F(LoadAnimationTest, PngSheetWithTransparentBackgroundCutsAsThePaletteSheetOfItsKey) {
  const TestPicture sheet = FrameSheet(3, 5);
  const auto load = [&](const std::string& name, const std::string& bytes, int policy) {
    picture::PicListClose();
    picture::PicListReset();
    play_state = settings::PlayState{};
    display::orientation = -1;
    Name(play_state.anim_file, dir.Write(name, bytes));
    play_state.colour_policy = policy;
    play_state.pack_mode = 0;
    play_state.last_frame_no = -1;
    EXPECT_EQ(animation::LoadAnimation(play_state), 1) << name << " policy " << policy;
    return play_state.anim_pic;
  };
  for (const int policy : {0, 1}) {
    const std::vector<std::vector<int>> expected =
        FrameColours(load("sheet.bmp", BmpBytes(sheet), policy));
    ASSERT_EQ(expected.size(), 3u);
    for (const bool palette : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "policy " << policy << " palette " << palette);
      const picture::PicStruct* pic = load("sheet.png", PngSheet(sheet, 5, palette), policy);
      ASSERT_NE(pic, nullptr);
      EXPECT_EQ(FrameColours(pic), expected);
    }
  }
  // Matched to the halftone palette, the transparent pixels are exactly the key's.
  std::vector<std::vector<bool>> clear;
  for (const auto& frame : FrameColours(load("sheet.bmp", BmpBytes(sheet), 0))) {
    clear.emplace_back();
    for (const int colour : frame) clear.back().push_back(colour < 0);
  }
  for (const bool palette : {false, true}) {
    SCOPED_TRACE(::testing::Message() << "policy 2 palette " << palette);
    const picture::PicStruct* pic = load("sheet.png", PngSheet(sheet, 5, palette), 2);
    ASSERT_NE(pic, nullptr);
    std::vector<std::vector<bool>> halftoned;
    for (const auto& frame : FrameColours(pic)) {
      halftoned.emplace_back();
      for (const int colour : frame) halftoned.back().push_back(colour < 0);
    }
    EXPECT_EQ(halftoned, clear);
  }
  EXPECT_TRUE(sink.Lines().empty());
}

std::string PcxBytes(const TestPicture& picture) {
  picture_writers::IndexedPicture indexed;
  indexed.width = picture.width;
  indexed.height = picture.height;
  indexed.pixels = picture.pixels;
  for (std::size_t i = 0; i < indexed.palette.size(); ++i) {
    const common::RgbQuad& c = picture.colours[i];
    indexed.palette[i] = {c.red, c.green, c.blue};
  }
  const picture_writers::Bytes bytes = picture_writers::EncodePcx(indexed).Build();
  return std::string(bytes.begin(), bytes.end());
}

// Each true-colour frame drawn onto a black surface, whichever form it is stored in.
std::vector<std::vector<std::uint32_t>> DrawnFrames(const picture::PicStruct* pic) {
  std::vector<std::vector<std::uint32_t>> frames;
  const sprite::FrameDrawer& drawer = *sprite::FrameDrawerFor(sprite::PixelFormat::kRgb32);
  for (const picture::FrameNode* node = pic->first_frame; node != nullptr; node = node->next) {
    std::vector<std::uint32_t> words(static_cast<std::size_t>(pic->width * pic->height));
    const sprite::Surface black{reinterpret_cast<std::uint8_t*>(words.data()),
                                pic->width,
                                pic->height,
                                pic->width * 4,
                                sprite::PixelFormat::kRgb32,
                                -1};
    if (pic->packed != 0) {
      drawer.DrawPacked(node->data, pic->width, pic->height, black, 0, 0);
    } else {
      drawer.DrawPlain(node->data, pic->width, pic->height, black, 0, 0);
    }
    frames.push_back(words);
  }
  return frames;
}

// Every sheet that cuts at 8 bits cuts into the same frames in true colour, with the same pixels
// transparent and every drawn pixel in the colour its file gives it: the key is the bottom-right
// pixel's index or colour (PCX, BMP) or the file's transparency (PNG), by borders and by grid
// cells, plain and packed, in both row orders.
TEST_F(LoadAnimationTest, TrueColourCutsTheFramesThatEightBitsCut) {
  const TestPicture sheet = FrameSheet(3, 5);
  const auto load = [&](const std::string& name, const std::string& bytes, int policy, int pack,
                        int order, bool grid) {
    picture::PicListClose();
    picture::PicListReset();
    play_state = settings::PlayState{};
    display::orientation = order;
    Name(play_state.anim_file, dir.Write(name, bytes));
    play_state.colour_policy = policy;
    play_state.pack_mode = pack;
    play_state.last_frame_no = -1;
    if (grid) play_state.frames = {settings::kGridLayout, 11, 11, 0, 0, 0};
    EXPECT_EQ(animation::LoadAnimation(play_state), 1) << name << " policy " << policy;
    return play_state.anim_pic;
  };
  const std::pair<const char*, std::string> files[] = {
      {"sheet.pcx", PcxBytes(sheet)},
      {"sheet.bmp", BmpBytes(sheet)},
      {"sheet24.bmp", Bmp24Bytes(sheet)},
      {"rgba.png", PngSheet(sheet, 5, false)},
      {"palette.png", PngSheet(sheet, 5, true)},
  };
  for (const bool grid : {false, true}) {
    for (const int order : {-1, 1}) {
      const picture::PicStruct* reference = load("sheet.bmp", BmpBytes(sheet), 0, 0, order, grid);
      ASSERT_NE(reference, nullptr);
      const std::vector<std::vector<int>> expected = FrameColours(reference);
      const std::int32_t width = reference->width;
      const std::int32_t height = reference->height;
      for (const auto& [name, bytes] : files) {
        std::vector<std::vector<std::uint32_t>> plain_drawn;
        for (const int pack : {0, 1}) {
          SCOPED_TRACE(::testing::Message() << name << (grid ? " grid" : " border") << " order "
                                            << order << " pack " << pack);
          const picture::PicStruct* pic =
              load(name, bytes, settings::kTrueColourPolicy, pack, order, grid);
          ASSERT_NE(pic, nullptr);
          EXPECT_EQ(pic->bytes_per_pixel, 4);
          EXPECT_EQ(pic->packed, pack);
          ASSERT_EQ(pic->width, width);
          ASSERT_EQ(pic->height, height);
          ASSERT_EQ(pic->frame_count, static_cast<std::int32_t>(expected.size()));
          if (pack != 0) {
            // The packed frames draw exactly as the plain ones.
            EXPECT_EQ(DrawnFrames(pic), plain_drawn);
            continue;
          }
          plain_drawn = DrawnFrames(pic);
          std::vector<std::vector<std::uint32_t>> frames;
          for (const picture::FrameNode* node = pic->first_frame; node != nullptr;
               node = node->next) {
            const auto* words = reinterpret_cast<const std::uint32_t*>(node->data);
            frames.emplace_back(words, words + width * height);
          }
          for (std::size_t f = 0; f < frames.size(); ++f) {
            for (std::size_t i = 0; i < frames[f].size(); ++i) {
              const std::uint32_t argb = frames[f][i];
              if (expected[f][i] < 0) {
                ASSERT_LT(argb >> 24, 128u) << "frame " << f << " pixel " << i;
              } else {
                ASSERT_EQ(argb, 0xFF000000u | static_cast<std::uint32_t>(expected[f][i]))
                    << "frame " << f << " pixel " << i;
              }
            }
          }
        }
      }
    }
  }
  EXPECT_TRUE(sink.Lines().empty()) << ::testing::PrintToString(sink.Lines());
}

// A sheet that fits the pixel limits at 8 bits may not at 32: it is refused, not cut short.
TEST_F(LoadAnimationTest, TrueColourRefusesASheetWhose32BitFormIsTooLarge) {
  // 8192 x 8200 of one index: 64 MiB at 8 bits, within the limit; 256 MiB and more at 32.
  TestPicture huge(8192, 8200, 0);
  huge.Border(1, 1, 10, 10, 9);
  Name(play_state.anim_file, dir.Write("huge.pcx", PcxBytes(huge)));
  play_state.colour_policy = settings::kTrueColourPolicy;
  play_state.last_frame_no = -1;
  EXPECT_EQ(animation::LoadAnimation(play_state), 0);
  ASSERT_FALSE(sink.Lines().empty());
  EXPECT_EQ(sink.Lines().front(), "ERROR: Picture too large.");
}

}  // namespace
}  // namespace tamblin::test
