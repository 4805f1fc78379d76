/*
 * Runs the animation loader on small BMP files that each test draws in memory and writes to a
 * scratch directory. The paths and options go in through the global play_state, and LoadAnimation
 * leaves its pictures and adjusted settings there, while its messages are read from the fixture's
 * sink. The picture list, play_state and the orientation are shared by all loads, so the tests
 * that load in a loop close and reset the list and start from a fresh play_state on each pass.
 */
#include <cstring>
#include <string>
#include <vector>

#include "bmp_file.h"
#include "playback/load_animation.h"
#include "playback/prepare_animation.h"
#include "playback_fixture.h"
#include "support/scratch_dir.h"

namespace tamblin::test {
namespace {

using settings::play_state;

class LoadAnimationTest : public PlaybackTest {
 protected:
  // strncpy writes all 1023 bytes, with zeros after the path, so a shorter name leaves nothing of
  // an earlier one. The field must be at least that long, and the path shorter than 1023
  // characters to be terminated here.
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
      playback::orientation = order;
      Name(play_state.anim_file, dir.Write("sheet.bmp", BmpBytes(FrameSheet(3, 5))));
      play_state.colour_policy = 0;
      play_state.pack_mode = pack;
      // -1 goes in and 2, the index of the last of three frames, must come out.
      play_state.last_frame_no = -1;
      play_state.area_width = 100;
      play_state.area_height = 50;
      ASSERT_EQ(playback::LoadAnimation(), 1);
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
      // FrameSheet gives every colour a blue equal to its index, so blue tells which entry was
      // moved here.
      EXPECT_EQ(pic->bitmap_info->colours[5].blue, 0);
      if (pack == 0) {
        // The interior's top-left pixel was index 0, now the key; rows follow the orientation.
        const std::uint8_t* frame = pic->first_frame->next->data;
        // This is the second frame, whose interior is drawn with 20 + 1 = 21. Bottom-up storage
        // puts the top one of its six rows last, so its first two pixels are at 5 * 8 = 40 and 41.
        const int top_row = order < 0 ? 0 : 5;
        EXPECT_EQ(frame[top_row * 8 + 0], 5);
        EXPECT_EQ(frame[top_row * 8 + 1], 21);
      }
      EXPECT_TRUE(sink.Lines().empty());
    }
  }
}

TEST_F(LoadAnimationTest, BackgroundFixesTheAreaAndIsFlippedForBottomUpSurfaces) {
  TestPicture background(300, 200, 40);
  // One odd pixel marks the corner, so a flipped picture can be told from an upright one.
  background.at(0, 0) = 41;  // top-left
  const std::string background_path = dir.Write("back.bmp", BmpBytes(background));
  for (int order : {-1, 1}) {
    SCOPED_TRACE(order);
    picture::PicListClose();
    picture::PicListReset();
    play_state = settings::PlayState{};
    playback::orientation = order;
    Name(play_state.anim_file, dir.Write("sheet.bmp", BmpBytes(FrameSheet(2, 0))));
    Name(play_state.background_file, background_path);
    play_state.colour_policy = 3;
    // Deliberately unlike the background's 300 x 200, so that the checks below show the area being
    // replaced.
    play_state.area_width = 640;
    play_state.area_height = 480;
    play_state.last_frame_no = 1;
    ASSERT_EQ(playback::LoadAnimation(), 1);
    EXPECT_EQ(play_state.area_width, 300);
    EXPECT_EQ(play_state.area_height, 200);
    EXPECT_EQ(play_state.transparent_index, 0);
    const std::uint8_t* rows = play_state.background_pic->first_frame->data;
    const int stored_top = order < 0 ? 0 : 199;
    EXPECT_EQ(rows[stored_top * 300], 41);

    playback::PrepareAnimation();
    EXPECT_EQ(playback::anim_area.width, 300);
    // Read by surface position, the marked corner must be at (0, 0) for both orientations,
    // although its stored row differs.
    EXPECT_EQ(SurfacePixel(playback::anim_area.clean_bits, 0, 0), 41);
    EXPECT_EQ(SurfacePixel(playback::anim_area.clean_bits, 1, 0), 40);
    playback::CloseAnimArea();
  }
}

// The cases share one play_state. No background is named until the last case, so the earlier
// failures can come only from the sheet.
TEST_F(LoadAnimationTest, FailuresReturnZeroWithTheLoadersMessages) {
  // A missing sheet: the reader's message, then the loader names the file; nothing more.
  Name(play_state.anim_file, dir.File("missing.bmp"));
  EXPECT_EQ(playback::LoadAnimation(), 0);
  // Asserted because back() on an empty list is undefined.
  ASSERT_FALSE(sink.Lines().empty());
  EXPECT_EQ(sink.Lines().back(), "ERROR: " + dir.File("missing.bmp"));

  // An unknown extension is refused silently.
  sink.Clear();
  // The file does exist, so the refusal can't be mistaken for a missing file.
  Name(play_state.anim_file, dir.Write("sheet.gif", "GIF89a"));
  EXPECT_EQ(playback::LoadAnimation(), 0);
  EXPECT_TRUE(sink.Lines().empty());

  // A sheet without frames: the cutter's message, then the sheet's name.
  sink.Clear();
  // A single flat colour has no borders, and so nothing to cut out as a frame.
  const std::string empty = dir.Write("empty.bmp", BmpBytes(TestPicture(16, 16, 3)));
  Name(play_state.anim_file, empty);
  EXPECT_EQ(playback::LoadAnimation(), 0);
  EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"ERROR: No animation-frames on picture!",
                                                    "ERROR: " + empty}));

  // A missing background after a good sheet.
  sink.Clear();
  Name(play_state.anim_file, dir.Write("sheet.bmp", BmpBytes(FrameSheet(1, 0))));
  Name(play_state.background_file, dir.File("nothing.bmp"));
  EXPECT_EQ(playback::LoadAnimation(), 0);
  ASSERT_FALSE(sink.Lines().empty());
  EXPECT_EQ(sink.Lines().back(), "ERROR: " + dir.File("nothing.bmp"));
}

}  // namespace
}  // namespace tamblin::test
