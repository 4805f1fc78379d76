#include "tropical_scene.h"

#include <cstddef>
#include <cstdint>

#include "raster.h"

namespace tamblin::samples {

namespace {

constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;
constexpr std::int32_t kHorizon = 290;

Rgb Mix(Rgb a, Rgb b, std::int32_t part, std::int32_t whole) {
  auto channel = [&](std::uint8_t from, std::uint8_t to) {
    return static_cast<std::uint8_t>(from + (to - from) * part / whole);
  };
  return {channel(a.red, b.red), channel(a.green, b.green), channel(a.blue, b.blue)};
}

class Canvas {
 public:
  explicit Canvas(RgbPicture* picture) : picture_(picture) {}
  Rgb& At(std::int32_t x, std::int32_t y) {
    return picture_->pixels[static_cast<std::size_t>(y) * kWidth + x];
  }
  // A plot in the given colour, clipped to the picture.
  Plot Ink(Rgb colour) {
    return [this, colour](std::int32_t x, std::int32_t y) {
      if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) At(x, y) = colour;
    };
  }

 private:
  RgbPicture* picture_;
};

// The top of the sand in each column: a gentle curve.
std::int32_t Shoreline(std::int32_t x) { return 372 + 14 * SinDeg(x * 3 / 5 + 40) / 1024; }

void PaintSkySeaAndSand(Canvas* canvas) {
  for (std::int32_t y = 0; y < kHeight; ++y) {
    for (std::int32_t x = 0; x < kWidth; ++x) {
      Rgb colour;
      if (y < kHorizon) {
        colour = Mix({30, 80, 190}, {175, 220, 250}, y, kHorizon);
      } else if (y < Shoreline(x)) {
        colour = Mix({10, 70, 140}, {40, 170, 190}, y - kHorizon, 372 - kHorizon + 14);
        // Wave crests: short bright dashes that get longer towards the beach.
        const std::int32_t depth = y - kHorizon;
        const std::int32_t wave = (x + 9 * SinDeg(y * 23) / 1024 + y * 37) % (60 + depth / 2);
        if (y % 6 == 0 && wave < 6 + depth / 8) colour = Mix(colour, {230, 245, 250}, 2, 3);
      } else {
        colour = Mix({240, 215, 160}, {205, 170, 110}, y - 358, kHeight - 358);
      }
      canvas->At(x, y) = colour;
    }
  }
  // Foam along the water's edge, and a darker wet band below it.
  for (std::int32_t x = 0; x < kWidth; ++x) {
    const std::int32_t edge = Shoreline(x);
    canvas->At(x, edge - 1) = {240, 250, 250};
    for (std::int32_t y = edge; y < edge + 4 && y < kHeight; ++y) {
      canvas->At(x, y) = Mix(canvas->At(x, y), {150, 120, 80}, 1, 3);
    }
  }
  // Shells and pebbles from a fixed sequence, so the beach looks the same every time.
  std::uint32_t seed = 12345;
  for (int i = 0; i < 900; ++i) {
    seed = seed * 1103515245u + 12345u;
    const auto x = static_cast<std::int32_t>((seed >> 8) % kWidth);
    seed = seed * 1103515245u + 12345u;
    const std::int32_t y = 380 + static_cast<std::int32_t>((seed >> 8) % (kHeight - 380));
    if (y >= Shoreline(x) + 4) canvas->At(x, y) = Mix(canvas->At(x, y), {120, 90, 60}, 1, 2);
  }
}

void PaintSun(Canvas* canvas) {
  constexpr std::int32_t kX = 500, kY = 85;
  for (std::int32_t r = 70; r > 40; r -= 6) {
    // Halo rings, each a little brighter than the sky around it.
    FillDisc(kX, kY, r, [&](std::int32_t x, std::int32_t y) {
      if (x < 0 || y < 0 || x >= kWidth || y >= kHorizon) return;
      Rgb& pixel = canvas->At(x, y);
      pixel = Mix(pixel, {255, 240, 180}, 1, 6);
    });
  }
  FillDisc(kX, kY, 38, canvas->Ink({255, 225, 80}));
  FillDisc(kX - 6, kY - 6, 26, canvas->Ink({255, 240, 140}));
  // Its reflection: broken gold dashes on the water below it.
  for (std::int32_t y = kHorizon + 2; y < 360; y += 5) {
    const std::int32_t half = 10 + (y - kHorizon) / 3;
    for (std::int32_t x = kX - half; x <= kX + half; ++x) {
      if ((x * 7 + y * 3) % 11 < 5) canvas->At(x, y) = Mix(canvas->At(x, y), {255, 220, 110}, 3, 4);
    }
  }
}

void PaintPalm(Canvas* canvas) {
  const Rgb bark{125, 85, 45};
  const Rgb bark_dark{90, 60, 30};
  // The trunk leans right and curves: a quadratic from the foot to the crown.
  constexpr std::int32_t kFootX = 130, kFootY = 452, kBendX = 150, kBendY = 330;
  constexpr std::int32_t kCrownX = 215, kCrownY = 205;
  constexpr std::int32_t kSteps = 120;
  for (std::int32_t i = 0; i <= kSteps; ++i) {
    const std::int32_t a = kSteps - i, b = i;
    const std::int32_t x =
        (a * a * kFootX + 2 * a * b * kBendX + b * b * kCrownX) / (kSteps * kSteps);
    const std::int32_t y =
        (a * a * kFootY + 2 * a * b * kBendY + b * b * kCrownY) / (kSteps * kSteps);
    const std::int32_t radius = 11 - 5 * i / kSteps;
    FillDisc(x, y, radius, canvas->Ink((i / 6) % 2 ? bark : bark_dark));
  }
  // Fronds: each a drooping arc of shrinking discs, drawn in a dark and a light green.
  const std::int32_t angles[] = {-170, -140, -105, -60, -20, 15, 40};
  const std::int32_t lengths[] = {110, 120, 90, 80, 120, 115, 95};
  for (int f = 0; f < 7; ++f) {
    for (int shade = 0; shade < 2; ++shade) {
      const Rgb green = shade == 0 ? Rgb{20, 100, 30} : Rgb{50, 150, 50};
      std::int32_t x = kCrownX * 16, y = kCrownY * 16;
      std::int32_t angle = angles[f];
      for (std::int32_t s = 0; s < lengths[f] / 3; ++s) {
        x += 3 * CosDeg(angle) / 64;
        y += 3 * SinDeg(angle) / 64;
        // Droop: the frond turns towards the ground as it goes.
        angle += (CosDeg(angle) > 0 ? 2 : -2);
        const std::int32_t width = 7 - 6 * s / (lengths[f] / 3);
        FillDisc(x / 16, y / 16 - shade, width - shade * 2 > 0 ? width - shade * 2 : 1,
                 canvas->Ink(green));
      }
    }
  }
  const Rgb nut{95, 60, 25};
  FillDisc(kCrownX - 8, kCrownY + 10, 7, canvas->Ink(nut));
  FillDisc(kCrownX + 6, kCrownY + 12, 7, canvas->Ink(nut));
  FillDisc(kCrownX - 1, kCrownY + 20, 6, canvas->Ink(nut));
}

}  // namespace

RgbPicture MakeTropicalScene() {
  RgbPicture picture;
  picture.width = kWidth;
  picture.height = kHeight;
  picture.pixels.assign(static_cast<std::size_t>(kWidth) * kHeight, Rgb{0, 0, 0});
  Canvas canvas(&picture);
  PaintSkySeaAndSand(&canvas);
  PaintSun(&canvas);
  PaintPalm(&canvas);
  return picture;
}

}  // namespace tamblin::samples
