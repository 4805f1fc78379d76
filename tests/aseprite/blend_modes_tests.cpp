#include "aseprite/blend_modes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blend_reference.h"

namespace tamblin::aseprite {
namespace {

using test::RefBlend;
using test::RefPixel;

constexpr int kEdges[] = {0, 1, 127, 128, 254, 255};
constexpr int kSeparable[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18};

Rgba Px(int r, int g, int b, int a) {
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
          static_cast<std::uint8_t>(a)};
}

std::string Show(Rgba p) {
  return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + "," +
         std::to_string(p.a) + ")";
}

Rgba FromRef(const RefPixel& p) { return Px(p.r, p.g, p.b, p.a); }
RefPixel ToRef(Rgba p) { return {p.r, p.g, p.b, p.a}; }

BlendMode Mode(int number) { return static_cast<BlendMode>(number); }

// Values worked out by hand from the definitions, one or two per mode, so that the reference
// itself is pinned too. Opaque pixels at full opacity show each mode's own formula.
TEST(BlendModesTest, HandWorkedValues) {
  struct Case {
    BlendMode mode;
    Rgba backdrop, source;
    int opacity;
    Rgba expected;
  };
  const Rgba b100 = Px(100, 100, 100, 255), s200 = Px(200, 200, 200, 255);
  const Case cases[] = {
      // 0 + 255 * 128 / 255 over black at half opacity.
      {BlendMode::kNormal, Px(0, 0, 0, 255), Px(255, 255, 255, 255), 128, Px(128, 128, 128, 255)},
      // Over nothing the source keeps its colour, its alpha scaled: 200 * 128 / 255 = 100.4.
      {BlendMode::kNormal, Px(9, 9, 9, 0), Px(10, 20, 30, 200), 128, Px(10, 20, 30, 100)},
      {BlendMode::kMultiply, b100, s200, 255, Px(78, 78, 78, 255)},      // 20000 / 255 = 78.4
      {BlendMode::kScreen, b100, s200, 255, Px(222, 222, 222, 255)},     // 300 - 78
      {BlendMode::kOverlay, b100, s200, 255, Px(157, 157, 157, 255)},    // 200 * 200 / 255
      {BlendMode::kHardLight, b100, s200, 255, Px(188, 188, 188, 255)},  // screen(100, 145)
      {BlendMode::kDarken, b100, s200, 255, b100},
      {BlendMode::kLighten, b100, s200, 255, s200},
      {BlendMode::kColorDodge, b100, s200, 255, Px(255, 255, 255, 255)},  // 100 >= 255 - 200
      {BlendMode::kColorDodge, b100, Px(100, 100, 100, 255), 255, Px(165, 165, 165, 255)},
      {BlendMode::kColorBurn, b100, s200, 255, Px(57, 57, 57, 255)},  // 255 - 155 * 255 / 200
      {BlendMode::kDifference, b100, s200, 255, b100},
      {BlendMode::kExclusion, b100, s200, 255, Px(144, 144, 144, 255)},  // 300 - 2 * 78
      {BlendMode::kAddition, b100, s200, 255, Px(255, 255, 255, 255)},
      {BlendMode::kSubtract, s200, b100, 255, b100},
      {BlendMode::kDivide, b100, s200, 255, Px(128, 128, 128, 255)},  // 100 * 255 / 200 = 127.5
      // Luminosity of a grey source over a grey backdrop is the source.
      {BlendMode::kLuminosity, b100, s200, 255, s200},
      // Hue and saturation of a grey source take the colour out of the backdrop.
      {BlendMode::kSaturation, Px(255, 0, 0, 255), s200, 255, Px(76, 76, 76, 255)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BlendPixel(c.mode, c.backdrop, c.source, c.opacity), c.expected)
        << BlendModeName(c.mode) << " gives "
        << Show(BlendPixel(c.mode, c.backdrop, c.source, c.opacity));
  }
}

// With an opaque backdrop and source at full opacity a separable mode is its channel formula
// alone: every pair of channel values, the three channels each in a different pair.
TEST(BlendModesTest, SeparableModesMatchTheirChannelFormulasForEveryPair) {
  for (const int mode : kSeparable) {
    int failures = 0;
    for (int b = 0; b < 256 && failures < 5; ++b) {
      for (int s = 0; s < 256 && failures < 5; ++s) {
        const Rgba backdrop = Px(b, 255 - b, s, 255);
        const Rgba source = Px(s, b, 255 - s, 255);
        const Rgba got = BlendPixel(Mode(mode), backdrop, source, 255);
        const Rgba want = Px(test::RefChannel(mode, b, s), test::RefChannel(mode, 255 - b, b),
                             test::RefChannel(mode, s, 255 - s), 255);
        if (got != want) {
          ++failures;
          ADD_FAILURE() << BlendModeName(Mode(mode)) << " b=" << b << " s=" << s << ": "
                        << Show(got) << " not " << Show(want);
        }
      }
    }
  }
}

// The HSL modes on every colour made of the edge values, over every other such colour, opaque.
TEST(BlendModesTest, HslModesMatchTheCompositingFormulas) {
  std::vector<Rgba> colours;
  for (const int r : kEdges)
    for (const int g : kEdges)
      for (const int b : kEdges) colours.push_back(Px(r, g, b, 255));
  colours.push_back(Px(12, 200, 99, 255));
  colours.push_back(Px(250, 3, 160, 255));
  for (int mode = 12; mode <= 15; ++mode) {
    int failures = 0;
    for (const Rgba backdrop : colours) {
      for (const Rgba source : colours) {
        const Rgba got = BlendPixel(Mode(mode), backdrop, source, 255);
        const Rgba want = FromRef(RefBlend(mode, ToRef(backdrop), ToRef(source), 255));
        if (got != want && ++failures <= 5) {
          ADD_FAILURE() << BlendModeName(Mode(mode)) << " " << Show(source) << " over "
                        << Show(backdrop) << ": " << Show(got) << " not " << Show(want);
        }
      }
    }
  }
}

// Every mode with partial alphas and opacities: the edge values for the backdrop's and the
// source's alpha and for the opacity, a few colours each.
TEST(BlendModesTest, EveryModeMatchesTheReferenceAtEveryAlphaAndOpacity) {
  const Rgba colours[] = {Px(0, 0, 0, 0), Px(255, 255, 255, 0), Px(200, 100, 50, 0),
                          Px(1, 128, 254, 0), Px(127, 64, 250, 0)};
  for (int mode = 0; mode < kBlendModeCount; ++mode) {
    int failures = 0;
    for (const Rgba bc : colours) {
      for (const Rgba sc : colours) {
        for (const int ba : kEdges) {
          for (const int sa : kEdges) {
            for (const int opacity : kEdges) {
              const Rgba backdrop = Px(bc.r, bc.g, bc.b, ba);
              const Rgba source = Px(sc.r, sc.g, sc.b, sa);
              const Rgba got = BlendPixel(Mode(mode), backdrop, source, opacity);
              const Rgba want = FromRef(RefBlend(mode, ToRef(backdrop), ToRef(source), opacity));
              if (got != want && ++failures <= 5) {
                ADD_FAILURE() << BlendModeName(Mode(mode)) << " " << Show(source) << " over "
                              << Show(backdrop) << " at " << opacity << ": " << Show(got) << " not "
                              << Show(want);
              }
            }
          }
        }
      }
    }
  }
}

// Over a fully transparent backdrop every mode draws as normal does; a transparent source or
// an opacity of 0 leaves the backdrop's visible colour as it was.
TEST(BlendModesTest, TransparentBackdropOrSourceActsAsNormal) {
  const Rgba sources[] = {Px(200, 100, 50, 255), Px(3, 250, 128, 127), Px(255, 0, 255, 1)};
  const Rgba backdrop = Px(40, 80, 160, 200);
  for (int mode = 0; mode < kBlendModeCount; ++mode) {
    for (const Rgba source : sources) {
      for (const int opacity : kEdges) {
        EXPECT_EQ(BlendPixel(Mode(mode), Px(7, 7, 7, 0), source, opacity),
                  BlendPixel(BlendMode::kNormal, Px(7, 7, 7, 0), source, opacity))
            << BlendModeName(Mode(mode));
      }
      EXPECT_EQ(BlendPixel(Mode(mode), backdrop, source, 0), backdrop) << BlendModeName(Mode(mode));
      EXPECT_EQ(BlendPixel(Mode(mode), backdrop, Px(source.r, source.g, source.b, 0), 255),
                backdrop)
          << BlendModeName(Mode(mode));
    }
  }
}

TEST(BlendModesTest, NamesFollowTheFileNumbers) {
  EXPECT_STREQ(BlendModeName(BlendMode::kNormal), "normal");
  EXPECT_STREQ(BlendModeName(BlendMode::kColorDodge), "color dodge");
  EXPECT_STREQ(BlendModeName(BlendMode::kLuminosity), "luminosity");
  EXPECT_STREQ(BlendModeName(BlendMode::kDivide), "divide");
}

}  // namespace
}  // namespace tamblin::aseprite
