/*
 * Checks how a loaded sheet becomes a playable state: first the exchange of the transparent key
 * with index 0, then the call that builds the drawing surfaces. Most tests set up a play state as
 * loading would leave it, change a few fields, call PrepareAnimation, and read back both anim_area
 * and play_state. The call fills draw_bits and clean_bits alike, uses up the background picture
 * and sets the start values. A test that prepares more than once closes the area in between.
 */
#include <cstring>
#include <vector>

#include "animation/load_animation.h"
#include "animation/prepare_animation.h"
#include "picture/halftone.h"
#include "support/playback_fixture.h"

namespace tamblin::test {
namespace {

// The helpers build pictures in memory, so no file is read. Pictures they make are counted by the
// global picture list, which is why tests that loop reset that list on each pass.
class PrepareTest : public PlaybackTest {
 protected:
  // A 4 x 2 one-frame picture (stride 4) with the given rows, top row first.
  picture::PicStruct* MakeSheet(std::vector<std::uint8_t> pixels, int width, int stride,
                                int height) {
    picture::PicStruct* pic = picture::PicCreate("sheet");
    picture::FrameNode* node = picture::PicAddFrame(pic);
    // The buffer is as large as the vector, not computed from the sizes, so callers must pass
    // stride * height bytes, row fill included; width 3 with stride 4 and height 2 needs 8.
    node->data = static_cast<std::uint8_t*>(common::lmalloc(pixels.size()));
    std::memcpy(node->data, pixels.data(), pixels.size());
    pic->width = width;
    pic->stride = stride;
    pic->height = height;
    pic->bitmap_info =
        static_cast<common::BitmapInfo*>(common::lcalloc(sizeof(common::BitmapInfo)));
    for (int i = 0; i < 256; ++i) {
      pic->bitmap_info->colours[i] = TestColour(i);
      // Marks each entry with its own index, so a test can tell whether a swap of colours also
      // moved the fourth byte.
      pic->bitmap_info->colours[i].reserved = static_cast<std::uint8_t>(i);
    }
    return pic;
  }

  // The play state after LoadAnimation with two 8 x 6 frames and the given key.
  void Loaded(std::int32_t policy, std::uint8_t key, int area_w = 64, int area_h = 48) {
    // Every frame pixel is 1, and the palette is then replaced by TestColour so that it can be
    // told apart from the halftone colours.
    play_state.anim_pic = MakeAnimation(2, 8, 6, [](int, int, int) { return 1; });
    for (int i = 0; i < 256; ++i) play_state.anim_pic->bitmap_info->colours[i] = TestColour(i);
    play_state.colour_policy = policy;
    play_state.transparent_index = key;
    play_state.area_width = area_w;
    play_state.area_height = area_h;
    // Frames 0 to 1 are the whole valid range of a two-frame sheet, so no warning arises unless a
    // test changes these numbers.
    play_state.first_frame_no = 0;
    play_state.last_frame_no = 1;
  }

  std::uint8_t Fill() const { return anim_area.draw_bits[anim_area.size - 1]; }
};

TEST_F(PrepareTest, SwapTransparentIndexTradesTheKeyAndZero) {
  picture::PicStruct* pic = MakeSheet({1, 0, 0, 5, 0, 5, 2, 5}, 4, 4, 2);
  // Copied by value, because the swap rewrites the palette in place.
  const common::RgbQuad old0 = pic->bitmap_info->colours[0];
  const common::RgbQuad old5 = pic->bitmap_info->colours[5];
  animation::SwapTransparentIndex(play_state, pic);
  EXPECT_EQ(play_state.transparent_index, 5);
  const std::vector<std::uint8_t> expected{1, 5, 5, 0, 5, 0, 2, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(pic->first_frame->data, pic->first_frame->data + 8),
            expected);
  const common::RgbQuad* colours = pic->bitmap_info->colours;
  EXPECT_EQ(colours[0].blue, old5.blue);
  EXPECT_EQ(colours[0].green, old5.green);
  EXPECT_EQ(colours[0].red, old5.red);
  EXPECT_EQ(colours[5].red, old0.red);
  EXPECT_EQ(colours[5].blue, old0.blue);
  // The fourth bytes stay with their entries.
  EXPECT_EQ(colours[0].reserved, 0);
  EXPECT_EQ(colours[5].reserved, 5);
}

TEST_F(PrepareTest, SwapTakesTheKeyFromTheLastPixelNotTheRowFill) {
  // Width 3, stride 4: the fill byte at the end of each row is not a pixel.
  picture::PicStruct* pic = MakeSheet({0, 3, 7, 9, 7, 0, 3, 9}, 3, 4, 2);
  animation::SwapTransparentIndex(play_state, pic);
  EXPECT_EQ(play_state.transparent_index, 3);
  const std::vector<std::uint8_t> expected{3, 0, 7, 9, 7, 3, 0, 9};
  EXPECT_EQ(std::vector<std::uint8_t>(pic->first_frame->data, pic->first_frame->data + 8),
            expected);
}

TEST_F(PrepareTest, SheetWithKeyZeroIsLeftAlone) {
  picture::PicStruct* pic = MakeSheet({1, 0, 0, 5, 0, 5, 2, 0}, 4, 4, 2);
  // A stale value that must be overwritten: the key is stored even when it is 0 and no pixel
  // changes.
  play_state.transparent_index = 9;
  animation::SwapTransparentIndex(play_state, pic);
  EXPECT_EQ(play_state.transparent_index, 0);
  const std::vector<std::uint8_t> expected{1, 0, 0, 5, 0, 5, 2, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(pic->first_frame->data, pic->first_frame->data + 8),
            expected);
  EXPECT_EQ(pic->bitmap_info->colours[0].red, TestColour(0).red);
}

// Under policies 0 and 1 the fill goes through the same exchange as the pixels: with key 5, colour
// 5 fills with 0, colour 0 fills with 5, and 7 stays 7. Under 2 and 3, or with key 0, the colour
// is used as given.
TEST_F(PrepareTest, BackgroundColourFollowsTheKeyUnderPicturePolicies) {
  struct Case {
    int policy;
    std::uint8_t key;
    std::uint8_t colour;
    std::uint8_t fill;
  };
  const Case cases[] = {
      {0, 5, 5, 0}, {0, 5, 0, 5}, {0, 5, 7, 7}, {1, 5, 5, 0}, {1, 5, 0, 5},
      {2, 5, 5, 5}, {3, 5, 0, 0}, {0, 0, 0, 0}, {0, 0, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "policy " << c.policy << " key " << int{c.key} << " colour " << int{c.colour});
    display::CloseAnimArea(anim_area);
    picture::PicListClose();
    picture::PicListReset();
    // Replacing the whole state also drops its pointers to pictures of the list just closed.
    play_state = settings::PlayState{};
    Loaded(c.policy, c.key);
    play_state.background_colour = c.colour;
    animation::PrepareAnimation(play_state, anim_area);
    ASSERT_NE(anim_area.draw_bits, nullptr);
    for (std::int32_t i = 0; i < anim_area.size; ++i) {
      ASSERT_EQ(anim_area.draw_bits[i], c.fill);
      ASSERT_EQ(anim_area.clean_bits[i], c.fill);
    }
  }
}

TEST_F(PrepareTest, PolicyChoosesTheSurfaceColours) {
  Loaded(0, 0);
  animation::PrepareAnimation(play_state, anim_area);
  // Guards the test itself: if entry 12 were equal in both palettes, the checks below could not
  // tell which one was used.
  ASSERT_NE(TestColour(12).red, picture::halftone_rgb[12].red);
  EXPECT_EQ(anim_area.colours[12].red, TestColour(12).red);
  display::CloseAnimArea(anim_area);
  play_state.colour_policy = 3;
  animation::PrepareAnimation(play_state, anim_area);
  EXPECT_EQ(anim_area.colours[12].red, picture::halftone_rgb[12].red);
}

// 641 is rounded up to 644, the next multiple of 4, in the area only; the play state keeps the
// requested 641. The fill must cover the three added columns too, hence 644 * 10 bytes.
TEST_F(PrepareTest, AreaWidthIsRoundedAndFilledEntirely) {
  Loaded(2, 0, 641, 10);
  play_state.background_colour = 33;
  animation::PrepareAnimation(play_state, anim_area);
  EXPECT_EQ(anim_area.width, 644);
  EXPECT_EQ(play_state.area_width, 641);
  for (std::int32_t i = 0; i < 644 * 10; ++i) ASSERT_EQ(anim_area.clean_bits[i], 33);
}

TEST_F(PrepareTest, BackgroundIsSwappedCopiedAndFreed) {
  for (int policy : {0, 2}) {
    SCOPED_TRACE(policy);
    display::CloseAnimArea(anim_area);
    picture::PicListClose();
    picture::PicListReset();
    play_state = settings::PlayState{};
    Loaded(policy, 5, 8, 2);
    std::strcpy(play_state.background_file, "background.bmp");
    play_state.background_pic =
        MakeSheet({0, 5, 7, 5, 1, 0, 0, 2, 9, 9, 9, 9, 4, 4, 4, 4}, 8, 8, 2);
    EXPECT_EQ(picture::PicListCount(), 2);
    animation::PrepareAnimation(play_state, anim_area);
    const std::vector<std::uint8_t> swapped{5, 0, 7, 0, 1, 5, 5, 2, 9, 9, 9, 9, 4, 4, 4, 4};
    const std::vector<std::uint8_t> original{0, 5, 7, 5, 1, 0, 0, 2, 9, 9, 9, 9, 4, 4, 4, 4};
    const auto& expected = policy < 2 ? swapped : original;
    EXPECT_EQ(std::vector<std::uint8_t>(anim_area.draw_bits, anim_area.draw_bits + 16), expected);
    EXPECT_EQ(std::vector<std::uint8_t>(anim_area.clean_bits, anim_area.clean_bits + 16), expected);
    // The background has left the list and its pointer is cleared, so nothing can reach it
    // afterwards; the one picture still counted is the sheet.
    EXPECT_EQ(play_state.background_pic, nullptr);
    EXPECT_EQ(picture::PicListCount(), 1);
  }
}

TEST_F(PrepareTest, BackgroundCopyNeverReadsPastThePicture) {
  // A picture smaller than the surfaces (as a stale size could make it): only its bytes are
  // copied, the rest of the surfaces stays 0.
  Loaded(2, 0, 16, 4);
  // The surfaces hold 16 * 4 = 64 bytes but the picture only 8, so byte 7 is the last one copied
  // and byte 8 the first left at 0.
  std::strcpy(play_state.background_file, "background.bmp");
  play_state.background_pic = MakeSheet({3, 3, 3, 3, 3, 3, 3, 3}, 8, 8, 1);
  animation::PrepareAnimation(play_state, anim_area);
  EXPECT_EQ(anim_area.size, 64);
  EXPECT_EQ(anim_area.draw_bits[7], 3);
  EXPECT_EQ(anim_area.draw_bits[8], 0);
  EXPECT_EQ(anim_area.clean_bits[63], 0);
}

TEST_F(PrepareTest, StartValuesAreSet) {
  Loaded(2, 0);
  play_state.start_x = 12;
  play_state.start_y = -7;
  play_state.first_frame_no = 1;
  play_state.play_mode = settings::kPlayReverse;
  // Both counters start nonzero so that their reset shows, while zoom must come through unchanged.
  play_state.positions_since_frame = 4;
  play_state.frames_since_position = 3;
  play_state.zoom = 5;
  animation::PrepareAnimation(play_state, anim_area);
  EXPECT_EQ(play_state.pos_x, 12);
  EXPECT_EQ(play_state.pos_y, -7);
  // Reverse play still begins at first_frame_no; only the direction differs.
  EXPECT_EQ(play_state.frame_no, 1);
  EXPECT_EQ(play_state.direction, settings::kBackward);
  EXPECT_EQ(play_state.positions_since_frame, 0);
  EXPECT_EQ(play_state.frames_since_position, 0);
  EXPECT_EQ(play_state.zoom, 5);
  EXPECT_TRUE(sink.Lines().empty());
}

TEST_F(PrepareTest, FrameRangeBeyondTheSheetIsCorrectedWithWarnings) {
  Loaded(2, 0);
  // With two frames the highest number is 1, so 2 is the smallest value that must be refused.
  play_state.first_frame_no = 2;  // equal to the frame count
  play_state.last_frame_no = 7;
  animation::PrepareAnimation(play_state, anim_area);
  EXPECT_EQ(sink.Lines(),
            (std::vector<std::string>{
                "ERROR: firstframe-num. to high, setting to 0", "Max frame-number 1",
                "ERROR: lastframe-num. to high, setting to lastframe", "Max frame-number 1"}));
  EXPECT_EQ(play_state.first_frame_no, 0);
  EXPECT_EQ(play_state.last_frame_no, 1);
  // The range is corrected before the current frame is taken from it, otherwise this would be 2.
  EXPECT_EQ(play_state.frame_no, 0);
}

// Policy 7 matches no case, so no surface is requested and no message is given. The start values
// are set all the same, and the background is still released.
TEST_F(PrepareTest, UnknownPolicyMakesNoSurfacesAndStillStarts) {
  Loaded(7, 5);
  std::strcpy(play_state.background_file, "background.bmp");
  play_state.background_pic = MakeSheet({0, 5, 7, 5, 1, 0, 0, 2}, 4, 4, 2);
  play_state.start_x = 3;
  play_state.first_frame_no = 1;
  animation::PrepareAnimation(play_state, anim_area);
  EXPECT_EQ(anim_area.draw_bits, nullptr);
  EXPECT_EQ(factory.created, 0);
  EXPECT_EQ(play_state.pos_x, 3);
  EXPECT_EQ(play_state.frame_no, 1);
  EXPECT_EQ(play_state.background_pic, nullptr);
  EXPECT_TRUE(sink.Lines().empty());
}

TEST_F(PrepareTest, FailedAreaStillSetsTheStartValues) {
  Loaded(0, 5);
  // Makes the surface creation fail. That costs one message, but position and frame number must
  // still be set as after a success.
  factory.fail = true;
  play_state.start_x = 9;
  play_state.first_frame_no = 1;
  animation::PrepareAnimation(play_state, anim_area);
  EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"ERROR: Animation-Window"}));
  EXPECT_EQ(play_state.pos_x, 9);
  EXPECT_EQ(play_state.frame_no, 1);
  EXPECT_EQ(anim_area.window, nullptr);
}

}  // namespace
}  // namespace tamblin::test
