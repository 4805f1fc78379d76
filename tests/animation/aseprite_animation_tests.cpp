#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "animation/load_animation.h"
#include "picture/pic_struct.h"
#include "picture_writers/aseprite_writer.h"
#include "settings/play_state.h"
#include "settings/settings.h"
#include "settings/validate_settings.h"
#include "support/picture_files.h"
#include "support/playback_fixture.h"
#include "support/scratch_dir.h"
#include "support/test_sheet.h"

namespace tamblin::test {
namespace {

namespace writers = picture_writers;

writers::AseChunk NamedLayer(const std::string& name, bool visible = true) {
  writers::AseLayer layer;
  layer.name = name;
  if (!visible) layer.flags = writers::kAseEditable;
  return writers::LayerChunk(layer);
}

// A cel of w x h pixels of one RGBA colour at (x, y).
writers::AseChunk SolidCel(std::uint16_t layer, int x, int y, int w, int h, std::uint32_t rgba) {
  writers::AseCel cel;
  cel.layer = layer;
  cel.x = static_cast<std::int16_t>(x);
  cel.y = static_cast<std::int16_t>(y);
  cel.width = static_cast<std::uint16_t>(w);
  cel.height = static_cast<std::uint16_t>(h);
  for (int i = 0; i < w * h; ++i) {
    cel.pixels.insert(cel.pixels.end(),
                      {static_cast<std::uint8_t>(rgba >> 24), static_cast<std::uint8_t>(rgba >> 16),
                       static_cast<std::uint8_t>(rgba >> 8), static_cast<std::uint8_t>(rgba)});
  }
  return writers::CelChunk(cel);
}

// 4 x 3, three frames of 30, 40 and 50 ms: "body" a 2 x 2 block at (1, 1) in a colour of each
// frame, "hat" the pixel (0, 0), the hidden "notes" the pixel (3, 2); the tag "run" over frames
// 1 and 2, reverse, played 3 times.
std::string LayeredFile() {
  writers::AseFile file;
  file.width = 4;
  file.height = 3;
  const std::uint32_t body[] = {0xC02020FF, 0x20C020FF, 0x2020C0FF};
  for (int f = 0; f < 3; ++f) {
    writers::AseFrame frame;
    frame.duration_ms = static_cast<std::uint16_t>(30 + 10 * f);
    if (f == 0) {
      frame.chunks = {NamedLayer("body"), NamedLayer("hat"), NamedLayer("notes", false)};
      writers::AseTag tag;
      tag.from = 1;
      tag.to = 2;
      tag.direction = 1;
      tag.repeat = 3;
      tag.name = "run";
      frame.chunks.push_back(writers::TagsChunk({tag}));
    }
    frame.chunks.push_back(SolidCel(0, 1, 1, 2, 2, body[f]));
    frame.chunks.push_back(SolidCel(1, 0, 0, 1, 1, 0xFFFF00FF));
    frame.chunks.push_back(SolidCel(2, 3, 2, 1, 1, 0x00FFFFFF));
    file.frames.push_back(std::move(frame));
  }
  const writers::Bytes bytes = file.Build();
  return std::string(bytes.begin(), bytes.end());
}

class AsepriteAnimationTest : public PlaybackTest {
 protected:
  // LoadAnimation of `name` (written with `bytes`) under colour policy 0 (or `policy`), plain
  // frames.
  std::int32_t Load(const std::string& name, const std::string& bytes, const char* layers = "",
                    const char* tag = "", std::int32_t policy = 0) {
    play_state = settings::PlayState{};
    const std::string path = dir.Write(name, bytes);
    std::snprintf(play_state.anim_file, sizeof play_state.anim_file, "%s", path.c_str());
    std::snprintf(play_state.frames.layers, sizeof play_state.frames.layers, "%s", layers);
    std::snprintf(play_state.frames.tag, sizeof play_state.frames.tag, "%s", tag);
    play_state.colour_policy = policy;
    play_state.pack_mode = 0;
    play_state.last_frame_no = -1;
    play_state.area_width = 100;
    play_state.area_height = 50;
    return animation::LoadAnimation(play_state);
  }
  // Pixel (x, y) of frame `f` as the cut frame holds it (rows top-down).
  std::uint8_t Pixel(int f, int x, int y) const {
    const picture::FrameNode* node = play_state.anim_pic->first_frame;
    for (int i = 0; i < f; ++i) node = node->next;
    return node->data[y * play_state.anim_pic->width + x];
  }
  std::uint32_t Colour(std::uint8_t index) const {
    const common::RgbQuad& c = play_state.anim_pic->bitmap_info->colours[index];
    return std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
  }
  ScratchDir dir;
  RecordingMessageSink sink;
};

TEST_F(AsepriteAnimationTest, PlaysItsFramesWithTheirDurationsTagsAndVisibleLayers) {
  const std::string file = LayeredFile();
  for (const char* name : {"walk.aseprite", "WALK.ASE"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Load(name, file, "", "run"), 1) << ::testing::PrintToString(sink.Lines());
    const picture::PicStruct* pic = play_state.anim_pic;
    ASSERT_EQ(pic->frame_count, 3);
    EXPECT_EQ(pic->width, 4);
    EXPECT_EQ(pic->height, 3);
    EXPECT_EQ(play_state.last_frame_no, 2);
    std::vector<std::int32_t> durations;
    for (const picture::FrameNode* n = pic->first_frame; n != nullptr; n = n->next) {
      durations.push_back(n->duration);
    }
    EXPECT_EQ(durations, (std::vector<std::int32_t>{30, 40, 50}));
    ASSERT_EQ(pic->tag_count, 1);
    EXPECT_STREQ(pic->tags[0].name, "run");
    EXPECT_EQ(pic->tags[0].from, 1);
    EXPECT_EQ(pic->tags[0].to, 2);
    EXPECT_EQ(pic->tags[0].direction, picture::kTagReverse);
    EXPECT_EQ(pic->tags[0].repeat, 3);
    EXPECT_EQ(play_state.tag.index, 0);
    // The hat and each frame's body are drawn; the hidden notes and the rest are transparent.
    for (int f = 0; f < 3; ++f) {
      EXPECT_NE(Pixel(f, 0, 0), 0);
      EXPECT_EQ(Colour(Pixel(f, 0, 0)), 0xFFFF00u);
      EXPECT_NE(Pixel(f, 1, 1), 0);
      EXPECT_EQ(Pixel(f, 3, 2), 0);
      EXPECT_EQ(Pixel(f, 3, 0), 0);
    }
    EXPECT_EQ(Colour(Pixel(1, 2, 2)), 0x20C020u);
    picture::PicListClose();
    picture::PicListReset();
  }
  EXPECT_TRUE(sink.Lines().empty()) << ::testing::PrintToString(sink.Lines());
}

TEST_F(AsepriteAnimationTest, TheLayersSettingPicksTheLayersShown) {
  const std::string file = LayeredFile();
  // Named layers show whatever their visible flag; spaces around a name are not part of it.
  ASSERT_EQ(Load("walk.aseprite", file, " notes , hat"), 1)
      << ::testing::PrintToString(sink.Lines());
  EXPECT_NE(Pixel(0, 3, 2), 0);
  EXPECT_NE(Pixel(0, 0, 0), 0);
  EXPECT_EQ(Pixel(0, 1, 1), 0);  // body left out
  picture::PicListClose();
  picture::PicListReset();

  // A name the file has no layer of is refused with the layers it has; nothing stays loaded.
  EXPECT_EQ(Load("walk.aseprite", file, "body,nose"), 0);
  EXPECT_EQ(sink.Lines(), (std::vector<std::string>{
                              "ERROR: Aseprite: no layer \"nose\"; its layers: body, hat, notes",
                              "ERROR: " + dir.File("walk.aseprite")}));
  EXPECT_EQ(picture::PicListCount(), 0);

  // Validation refuses a list with an empty name before anything is read.
  sink.boxes.clear();
  settings::Settings record = settings::current_settings;
  std::snprintf(record.anim, sizeof record.anim, "%s", dir.File("walk.aseprite").c_str());
  std::snprintf(record.layers, sizeof record.layers, "%s", "body,,hat");
  record.width = 100;
  record.height = 50;
  record.time = 10;
  EXPECT_EQ(settings::ValidateSettings(record, play_state), 0);
  ASSERT_EQ(sink.Lines().size(), 1u);
  EXPECT_EQ(sink.Lines()[0].rfind("ERROR: [Frames] layers: \"body,,hat\" has an empty name", 0), 0u)
      << sink.Lines()[0];
}

// The same settings file may switch between sheets: layer names on a sheet without layers play
// the sheet as it is, with a note that they are not used; the .aseprite sheet gets no note.
TEST_F(AsepriteAnimationTest, LayerNamesOnASheetWithoutLayersPlayItWithANote) {
  ASSERT_EQ(Load("sheet.bmp", BmpBytes(FrameSheet(3, 5)), "body"), 1);
  EXPECT_EQ(play_state.anim_pic->frame_count, 3);
  EXPECT_EQ(
      sink.Lines(),
      (std::vector<std::string>{"Message: " + dir.File("sheet.bmp") +
                                " has no layers; [Frames] layers applies only to .aseprite and "
                                ".ase sheets"}));
  picture::PicListClose();
  picture::PicListReset();
  sink.boxes.clear();
  ASSERT_EQ(Load("walk.ase", LayeredFile(), "body"), 1);
  EXPECT_TRUE(sink.Lines().empty()) << ::testing::PrintToString(sink.Lines());
}

// 600 frames of 2 x 64, more than one column of 32768 rows holds: the player cuts them from
// their columns in order, each with its duration, and a tag across the columns' seam plays its
// frames. Frame f draws red f % 200 at (0, 0) and green 20 + f / 200 at (1, 0) and lasts 1 + f ms.
TEST_F(AsepriteAnimationTest, FramesTooManyToStackPlayInOrderWithTheirDurations) {
  writers::AseFile file;
  file.width = 2;
  file.height = 64;
  for (int f = 0; f < 600; ++f) {
    writers::AseFrame frame;
    frame.duration_ms = static_cast<std::uint16_t>(1 + f);
    if (f == 0) {
      writers::AseTag tag;
      tag.from = 290;
      tag.to = 310;
      tag.name = "seam";
      frame.chunks = {NamedLayer("count"), writers::TagsChunk({tag})};
    }
    writers::AseCel cel;
    cel.width = 2;
    cel.height = 1;
    const auto red = static_cast<std::uint8_t>(f % 200);
    const auto green = static_cast<std::uint8_t>(20 + f / 200);
    cel.pixels = {red, 0, 0, 255, 0, green, 0, 255};
    frame.chunks.push_back(writers::CelChunk(cel));
    file.frames.push_back(std::move(frame));
  }
  const writers::Bytes bytes = file.Build();
  for (const std::int32_t policy : {0, settings::kTrueColourPolicy}) {
    SCOPED_TRACE(policy);
    ASSERT_EQ(Load("count.aseprite", std::string(bytes.begin(), bytes.end()), "", "seam", policy),
              1)
        << ::testing::PrintToString(sink.Lines());
    const picture::PicStruct* pic = play_state.anim_pic;
    ASSERT_EQ(pic->frame_count, 600);
    EXPECT_EQ(pic->width, 2);
    EXPECT_EQ(pic->height, 64);
    EXPECT_EQ(play_state.tag.index, 0);
    EXPECT_EQ(pic->tags[0].from, 290);
    EXPECT_EQ(pic->tags[0].to, 310);
    int f = 0;
    for (const picture::FrameNode* n = pic->first_frame; n != nullptr; n = n->next, ++f) {
      SCOPED_TRACE(f);
      EXPECT_EQ(n->duration, 1 + f);
      const std::uint32_t red = static_cast<std::uint32_t>(f % 200) << 16;
      const std::uint32_t green = static_cast<std::uint32_t>(20 + f / 200) << 8;
      if (policy == 0) {
        EXPECT_EQ(Colour(Pixel(f, 0, 0)), red);
        EXPECT_EQ(Colour(Pixel(f, 1, 0)), green);
        EXPECT_EQ(Pixel(f, 0, 63), 0);
      } else {
        // 0xAARRGGBB words, rows `stride` pixels apart.
        const auto* words = reinterpret_cast<const std::uint32_t*>(n->data);
        EXPECT_EQ(words[0], 0xFF000000u | red);
        EXPECT_EQ(words[1], 0xFF000000u | green);
        EXPECT_EQ(words[63 * pic->stride] >> 24, 0u);
      }
    }
    picture::PicListClose();
    picture::PicListReset();
  }
  EXPECT_TRUE(sink.Lines().empty()) << ::testing::PrintToString(sink.Lines());
}

// An opaque file has no key colour: the bottom-right pixel's colour is drawn wherever it is,
// whether the frames are few colours or many (reduced to the halftone palette).
TEST_F(AsepriteAnimationTest, AnOpaqueFileKeepsEveryPixelDrawn) {
  for (const int colours : {2, 300}) {
    SCOPED_TRACE(colours);
    writers::AseFile file;
    file.width = 20;
    file.height = 15;
    writers::AseCel cel;
    cel.width = 20;
    cel.height = 15;
    for (int i = 0; i < 300; ++i) {
      const int c = i % colours;
      cel.pixels.insert(cel.pixels.end(), {static_cast<std::uint8_t>(c), 40,
                                           static_cast<std::uint8_t>(c >> 8 << 7), 255});
    }
    writers::AseFrame frame;
    frame.chunks = {NamedLayer("back"), writers::CelChunk(cel)};
    file.frames.push_back(frame);
    file.frames.push_back(frame);
    const writers::Bytes bytes = file.Build();
    ASSERT_EQ(Load("opaque.aseprite", std::string(bytes.begin(), bytes.end())), 1)
        << ::testing::PrintToString(sink.Lines());
    ASSERT_EQ(play_state.anim_pic->frame_count, 2);
    for (int f = 0; f < 2; ++f) {
      int transparent = 0;
      for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 20; ++x) transparent += Pixel(f, x, y) == 0 ? 1 : 0;
      }
      EXPECT_EQ(transparent, 0) << "frame " << f;
    }
    picture::PicListClose();
    picture::PicListReset();
  }
}

// An indexed file of normal layers at full opacity plays its own indices and palette.
TEST_F(AsepriteAnimationTest, AnIndexedFileOfNormalLayersKeepsItsIndicesAndPalette) {
  writers::AsePalette palette;
  for (int i = 0; i < 256; ++i) {
    palette.entries.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                               static_cast<std::uint8_t>(i * 7), 255, std::nullopt});
  }
  writers::AseFile file;
  file.width = 3;
  file.height = 2;
  file.depth = 8;
  file.transparent_index = 0;
  writers::AseCel back;
  back.width = 3;
  back.height = 2;
  back.pixels = {0, 7, 200, 201, 0, 7};
  writers::AseCel front;
  front.layer = 1;
  front.x = 2;
  front.width = 1;
  front.height = 1;
  front.pixels = {99};
  writers::AseFrame frame;
  frame.chunks = {writers::PaletteChunk(palette), NamedLayer("back"), NamedLayer("front"),
                  writers::CelChunk(back), writers::CelChunk(front)};
  file.frames.push_back(frame);
  const writers::Bytes bytes = file.Build();
  ASSERT_EQ(Load("indexed.aseprite", std::string(bytes.begin(), bytes.end())), 1)
      << ::testing::PrintToString(sink.Lines());
  const std::uint8_t want[] = {0, 7, 99, 201, 0, 7};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Pixel(0, i % 3, i / 3), want[i]) << i;
  for (const int i : {7, 99, 201}) {
    EXPECT_EQ(Colour(static_cast<std::uint8_t>(i)),
              std::uint32_t(i) << 16 | std::uint32_t(255 - i) << 8 | std::uint32_t(i * 7 & 255));
  }
  EXPECT_EQ(play_state.transparent_index, 0);
}

}  // namespace
}  // namespace tamblin::test
