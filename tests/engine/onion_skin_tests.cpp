// The onion skin: which frames lie under the shown one, in play order, and their pixels against
// a blend and a palette match computed here, plain and packed, clipped at the area's edges.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "engine/key_actions.h"
#include "engine/tick.h"
#include "overlay/onion_blend.h"
#include "sprite/blit_object.h"
#include "sprite/frame_drawer_for.h"
#include "sprite/packed_frame32.h"
#include "support/playback_fixture.h"
#include "timeline/onion_frames.h"

namespace tamblin::test {
namespace {

using engine::Key;

// The blend as the onion skin defines it: the frame's colour half and half with the tint, laid
// over the colour below at opacity / 256, each channel rounded to nearest.
std::uint32_t ReferenceBlend(std::uint32_t below, std::uint32_t frame, std::uint32_t tint,
                             int opacity) {
  std::uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const double b = (below >> shift) & 0xFF;
    const double tinted =
        std::floor((((frame >> shift) & 0xFF) + ((tint >> shift) & 0xFF)) / 2.0 + 0.5);
    const double mixed = b + (tinted - b) * opacity / 256.0;
    out |= static_cast<std::uint32_t>(std::floor(mixed + 0.5)) << shift;
  }
  return out;
}

std::uint32_t Rgb(const common::RgbQuad& c) {
  return std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
}

// The first entry of the 256 nearest to `rgb`.
std::uint8_t ReferenceNearest(const common::RgbQuad* colours, std::uint32_t rgb) {
  long best = -1;
  int index = 0;
  for (int i = 0; i < 256; ++i) {
    long d = 0;
    for (int shift : {16, 8, 0}) {
      const long c = static_cast<long>((Rgb(colours[i]) >> shift) & 0xFF) -
                     static_cast<long>((rgb >> shift) & 0xFF);
      d += c * c;
    }
    if (best < 0 || d < best) {
      best = d;
      index = i;
    }
  }
  return static_cast<std::uint8_t>(index);
}

TEST(OnionBlendTest, TintedFrameOverTheColourBelow) {
  const struct {
    std::uint32_t below, frame, tint;
    int opacity;
    std::uint32_t expected;
  } cases[] = {
      {0x000000, 0xFFFFFF, overlay::kOnionBeforeTint, 128, 0x804040},
      {0x000000, 0xFFFFFF, overlay::kOnionAfterTint, 128, 0x404080},
      {0x102030, 0x808080, overlay::kOnionBeforeTint, 0, 0x102030},
      {0x102030, 0x808080, overlay::kOnionBeforeTint, 256, 0xC04040},
      {0xFFFFFF, 0xFFFFFF, overlay::kOnionAfterTint, 64, 0xDFDFFF},
      // The top bytes play no part and are 0 in the result.
      {0xAA000000, 0xBBFFFFFF, 0xCC000000, 256, 0x808080},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(overlay::OnionBlend(c.below, c.frame, c.tint, c.opacity), c.expected)
        << std::hex << c.below << " " << c.frame << " " << c.tint << " " << std::dec << c.opacity;
    EXPECT_EQ(overlay::OnionBlend(c.below, c.frame, c.tint, c.opacity),
              ReferenceBlend(c.below & 0xFFFFFF, c.frame & 0xFFFFFF, c.tint & 0xFFFFFF, c.opacity));
  }
  EXPECT_EQ(overlay::OnionOpacity(1), 128);
  EXPECT_EQ(overlay::OnionOpacity(2), 64);
  EXPECT_EQ(overlay::OnionOpacity(8), 1);
  EXPECT_EQ(overlay::OnionOpacity(9), 0);
  EXPECT_EQ(overlay::OnionOpacity(0), 0);
}

class OnionSkinTest : public PlaybackTest {
 protected:
  // Five 16 x 4 frames: frame f a bar of index 20 + 10 f in columns 3f to 3f + 3, transparent
  // elsewhere, so that each frame's bar shows beside the others. A 40 x 10 area of index 7.
  void Start(int mode) {
    play_state.anim_pic = MakeAnimation(5, 16, 4, [](int f, int x, int) {
      return static_cast<std::uint8_t>(x >= 3 * f && x < 3 * f + 4 ? 20 + 10 * f : 0);
    });
    play_state.first_frame_no = 0;
    play_state.last_frame_no = 4;
    play_state.play_mode = mode;
    play_state.new_frame_after = -1;
    play_state.new_pos_after = -1;
    play_state.change_frame = 1;
    MakeArea(40, 10, 7);
  }

  // Frame f's pixel at column x of the frame (0: transparent).
  static int FramePixel(int f, int x) { return x >= 3 * f && x < 3 * f + 4 ? 20 + 10 * f : 0; }

  // The sprite's rows as the skin should leave them, sprite at (x, y): each layer of
  // `layers` (frame, tint, distance) blended in order over the background, then the frame.
  void ExpectSkin(int frame, int x, int y,
                  std::initializer_list<std::tuple<int, std::uint32_t, int>> layers) {
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 16; ++column) {
        const int ax = x + column;
        const int ay = y + row;
        if (ax < 0 || ay < 0 || ax >= anim_area.width || ay >= anim_area.height) continue;
        int expected = 7;
        for (const auto& [f, tint, distance] : layers) {
          const int index = FramePixel(f, column);
          if (index == 0) continue;
          expected =
              ReferenceNearest(anim_area.colours, ReferenceBlend(Rgb(anim_area.colours[expected]),
                                                                 Rgb(anim_area.colours[index]),
                                                                 tint, 256 >> distance));
        }
        if (FramePixel(frame, column) != 0) expected = FramePixel(frame, column);
        EXPECT_EQ(SurfacePixel(anim_area.draw_bits, ax, ay), expected) << "at " << ax << "," << ay;
      }
    }
  }
};

TEST_F(OnionSkinTest, FramesBeforeAndAfterInPlayOrderUnderTheShownOne) {
  Start(settings::kPlayStandard);
  play_state.onion_before = 2;
  play_state.onion_after = 1;
  play_state.pos_x = 4;
  play_state.pos_y = 3;
  engine::ApplyKey(Key::N, play_state, anim_area);
  ASSERT_EQ(play_state.onion_shown, 1);
  // Frame 0: before it come 4 and 3 (the loop's end), after it 1.
  engine::Tick(play_state, anim_area);
  const std::uint32_t red = overlay::kOnionBeforeTint;
  const std::uint32_t blue = overlay::kOnionAfterTint;
  ExpectSkin(0, 4, 3, {{3, red, 2}, {1, blue, 1}, {4, red, 1}});
  engine::Tick(play_state, anim_area);
  ExpectSkin(1, 4, 3, {{4, red, 2}, {2, blue, 1}, {0, red, 1}});

  // Ping-Pong on the way down: frame 3 came from 4, and 2 comes next.
  play_state.play_mode = settings::kPlayPingPong;
  play_state.frame_no = 3;
  play_state.direction = settings::kBackward;
  play_state.onion_before = 1;
  engine::Tick(play_state, anim_area);
  ExpectSkin(3, 4, 3, {{2, blue, 1}, {4, red, 1}});

  // Off: the frame alone over the background.
  engine::ApplyKey(Key::N, play_state, anim_area);
  ExpectSkin(3, 4, 3, {});
}

TEST_F(OnionSkinTest, PackedFramesAndTheAreasEdgesGiveTheSamePixels) {
  Start(settings::kPlayStandard);
  // Pack every frame as the cutter does in pack mode.
  const sprite::FrameDrawer& drawer = *sprite::FrameDrawerFor(sprite::PixelFormat::kIndexed8);
  for (picture::FrameNode* n = play_state.anim_pic->first_frame; n != nullptr; n = n->next) {
    std::vector<std::uint8_t> packed(drawer.PackedBound(16, 4));
    const std::size_t size = drawer.Pack(n->data, 16, 16, 4, packed.data());
    common::lfree(n->data);
    n->data = static_cast<std::uint8_t*>(common::lmalloc(size));
    std::memcpy(n->data, packed.data(), size);
  }
  play_state.anim_pic->packed = 1;
  ASSERT_EQ(sprite::StoredForm(*play_state.anim_pic), sprite::FrameForm::kPacked);
  play_state.onion_shown = 1;
  const std::uint32_t red = overlay::kOnionBeforeTint;
  const std::uint32_t blue = overlay::kOnionAfterTint;
  // Cut at the left and top, then at the right and bottom edges.
  play_state.frame_no = 2;
  play_state.pos_x = -5;
  play_state.pos_y = -2;
  engine::Tick(play_state, anim_area);
  ExpectSkin(2, -5, -2, {{3, blue, 1}, {1, red, 1}});
  play_state.frame_no = 2;
  play_state.pos_x = 30;
  play_state.pos_y = 8;
  engine::Tick(play_state, anim_area);
  ExpectSkin(2, 30, 8, {{3, blue, 1}, {1, red, 1}});
  // Where the sprite was is the background again.
  EXPECT_EQ(SurfacePixel(anim_area.draw_bits, 0, 0), 7);
}

TEST_F(OnionSkinTest, LayersLeaveOutTheShownFrameAndStopAtEightEachWay) {
  Start(settings::kPlayStandard);
  play_state.onion_shown = 1;
  play_state.onion_before = 20;
  play_state.onion_after = -3;
  const overlay::OnionSkin skin = timeline::OnionSkinFor(play_state);
  // Eight before frame 0 in a loop of five: 4 3 2 1 (0 left out) 4 3 2.
  std::string layers;
  for (int i = 0; i < skin.count; ++i) {
    layers +=
        std::to_string(skin.layers[i].frame) + "/" + std::to_string(skin.layers[i].opacity) + " ";
  }
  EXPECT_EQ(layers, "2/1 3/2 4/4 1/16 2/32 3/64 4/128 ");
  play_state.onion_shown = 0;
  EXPECT_EQ(timeline::OnionSkinFor(play_state).count, 0);
}

}  // namespace
}  // namespace tamblin::test

namespace tamblin::test {
namespace {

// In true colour the onion frame is blended over the pixels themselves: an opaque pixel as the
// blend gives it, a transparent one not at all, a soft one at its alpha's share of the opacity,
// exactly; alike for plain and packed frames, both row orders and a frame cut by the area's
// edge.
TEST(OnionSkin32Test, OpaqueSoftAndTransparentPixelsOverTrueColour) {
  constexpr int kSide = 4;
  constexpr int kArea = 8;
  std::vector<std::uint32_t> frame(kSide * kSide, 0xFF40A060u);  // top row first
  frame[1] = 0x00FFFFFFu;  // transparent
  frame[2] = 0x80C02010u;  // soft, alpha 128
  frame[5] = 0x01FFFFFFu;  // alpha 1
  frame[10] = 0xFE102030u;
  frame[15] = 0xFFFF00FFu;
  constexpr std::uint32_t kBelow = 0x203040u;
  const struct {
    bool packed;
    std::int32_t orientation;
    std::int32_t x, y;
  } cases[] = {{false, -1, 2, 3}, {true, -1, 2, 3}, {false, 1, 2, 3},
               {true, 1, -1, 6}, {false, -1, 6, -2}, {true, -1, -2, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.packed << " " << c.orientation << " " << c.x << ","
                                      << c.y);
    std::vector<std::uint32_t> stored(frame.size());
    for (int row = 0; row < kSide; ++row) {
      const int from = c.orientation > 0 ? kSide - 1 - row : row;
      std::copy_n(&frame[static_cast<std::size_t>(from) * kSide], kSide,
                  &stored[static_cast<std::size_t>(row) * kSide]);
    }
    std::vector<std::uint8_t> data(sprite::PackedSizeBound32(kSide, kSide));
    if (c.packed) {
      data.resize(sprite::PackRows32(reinterpret_cast<const std::uint8_t*>(stored.data()),
                                     kSide * 4, kSide, kSide, data.data()));
    } else {
      data.assign(reinterpret_cast<const std::uint8_t*>(stored.data()),
                  reinterpret_cast<const std::uint8_t*>(stored.data() + stored.size()));
    }
    picture::FrameNode node{nullptr, nullptr, 0, data.data()};
    picture::PicStruct pic{};
    pic.first_frame = pic.last_frame = &node;
    pic.width = pic.stride = pic.height = kSide;
    pic.frame_count = 1;
    pic.bytes_per_pixel = 4;
    pic.packed = c.packed ? 1 : 0;
    std::vector<std::uint32_t> area(kArea * kArea, kBelow);
    const sprite::DrawSurfaces surfaces{{reinterpret_cast<std::uint8_t*>(area.data()), kArea,
                                         kArea, kArea * 4, sprite::PixelFormat::kRgb32,
                                         c.orientation},
                                        {}};
    overlay::OnionSkin onion;
    onion.count = 1;
    onion.layers[0] = {0, overlay::kOnionBeforeTint, 128};
    overlay::DrawOnionSkin(onion, surfaces, nullptr, &pic, c.x, c.y);
    for (int y = 0; y < kArea; ++y) {
      for (int x = 0; x < kArea; ++x) {
        const int memory_row = c.orientation > 0 ? kArea - 1 - y : y;
        const int fx = x - c.x;
        const int fy = y - c.y;
        std::uint32_t expected = kBelow;
        if (fx >= 0 && fx < kSide && fy >= 0 && fy < kSide) {
          const std::uint32_t pixel = frame[static_cast<std::size_t>(fy) * kSide + fx];
          const std::int32_t alpha = static_cast<std::int32_t>(pixel >> 24);
          if (alpha > 0) {
            expected = ReferenceBlend(kBelow, pixel & 0xFFFFFFu, overlay::kOnionBeforeTint,
                                      128 * alpha / 255);
          }
        }
        EXPECT_EQ(area[static_cast<std::size_t>(memory_row) * kArea + x], expected)
            << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace tamblin::test
