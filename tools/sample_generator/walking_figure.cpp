#include "walking_figure.h"

#include <cstddef>
#include <cstdlib>

#include "raster.h"

namespace tamblin::samples {

namespace {

constexpr std::int32_t kInteriorWidth = kWalkFrameOuterWidth - 2;
constexpr std::int32_t kInteriorHeight = kWalkFrameOuterHeight - 2;
// Zero columns between frames and zero rows between bands and round the sheet's edge.
constexpr std::int32_t kGap = 2;
constexpr std::int32_t kMargin = 1;
constexpr std::int32_t kSheetWidth =
    kMargin + kWalkFramesPerBand * (kWalkFrameOuterWidth + kGap) + kGap;
constexpr std::int32_t kBands = kWalkFrameCount / kWalkFramesPerBand;
constexpr std::int32_t kSheetHeight = kMargin + kBands * (kWalkFrameOuterHeight + kGap) + 1;

enum Ink : std::uint8_t {
  kSkin = 2,
  kShirtNear = 3,
  kShirtFar = 4,
  kTrousersNear = 5,
  kTrousersFar = 6,
  kShoes = 7,
  kHair = 8,
  kEye = 9,
};

// Every drawn colour lies on the 6-level colour cube (components multiples of 51), so that
// matching the sheet to the halftone palette keeps each colour exactly and none turns black.
void SetPalette(IndexedPicture* sheet) {
  auto& p = sheet->palette;
  p[kSheetBackground] = {0, 0, 0};
  p[kSheetBorder] = {255, 0, 255};
  p[kSkin] = {255, 204, 153};
  p[kShirtNear] = {204, 51, 51};
  p[kShirtFar] = {153, 0, 0};
  p[kTrousersNear] = {51, 51, 153};
  p[kTrousersFar] = {0, 0, 102};
  p[kShoes] = {102, 51, 0};
  p[kHair] = {51, 0, 0};
  p[kEye] = {51, 51, 51};
  p[kSheetSky] = {153, 204, 255};
  // The rest: a grey ramp, unused by the pixels.
  for (int i = 11; i < 256; ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    p[static_cast<std::size_t>(i)] = {v, v, v};
  }
}

struct Point {
  std::int32_t x, y;
};

// End of a limb of the given length hanging at `degrees` from straight down, forward positive.
Point Swing(Point from, std::int32_t length, std::int32_t degrees) {
  return {from.x + length * SinDeg(degrees) / 1024, from.y + length * CosDeg(degrees) / 1024};
}

void DrawLeg(Point hip, std::int32_t phase, std::uint8_t trousers, const Plot& at,
             std::uint8_t* ink) {
  constexpr std::int32_t kThigh = 28, kShin = 27;
  const std::int32_t thigh = 24 * SinDeg(phase) / 1024;
  // The knee bends most while the leg swings forward.
  const std::int32_t bend = 8 + 30 * (1024 - CosDeg(phase)) / 2048;
  const Point knee = Swing(hip, kThigh, thigh);
  const Point foot = Swing(knee, kShin, thigh - bend);
  *ink = trousers;
  ThickLine(hip.x, hip.y, knee.x, knee.y, 4, at);
  ThickLine(knee.x, knee.y, foot.x, foot.y, 3, at);
  *ink = kShoes;
  ThickLine(foot.x - 2, foot.y, foot.x + 7, foot.y, 2, at);
}

void DrawArm(Point shoulder, std::int32_t phase, std::uint8_t shirt, const Plot& at,
             std::uint8_t* ink) {
  constexpr std::int32_t kUpper = 20, kFore = 18;
  const std::int32_t upper = -30 * SinDeg(phase) / 1024;
  const Point elbow = Swing(shoulder, kUpper, upper);
  const Point hand = Swing(elbow, kFore, upper + 25);
  *ink = shirt;
  ThickLine(shoulder.x, shoulder.y, elbow.x, elbow.y, 3, at);
  ThickLine(elbow.x, elbow.y, hand.x, hand.y, 3, at);
  *ink = kSkin;
  FillDisc(hand.x, hand.y, 3, at);
}

// Draws phase `step` of the walk into the frame interior whose top-left pixel is (left, top),
// `lift` pixels higher than it walks.
void DrawFigure(IndexedPicture* sheet, std::int32_t left, std::int32_t top, std::int32_t step,
                std::int32_t lift = 0) {
  std::uint8_t ink = 0;
  const Plot at = [&](std::int32_t x, std::int32_t y) {
    y -= lift;
    // The figure stays inside the interior, so the border stays whole.
    if (x < 0 || y < 0 || x >= kInteriorWidth || y >= kInteriorHeight) return;
    sheet->pixels[static_cast<std::size_t>(top + y) * sheet->width + (left + x)] = ink;
  };
  const std::int32_t phase = step * 360 / kWalkFrameCount;
  // The body is highest when the legs pass each other.
  const std::int32_t bob = 2 * (1024 - std::abs(SinDeg(phase))) / 1024;
  const Point hip{33, 69 - bob};
  const Point shoulder{34, 33 - bob};

  DrawArm(shoulder, phase + 180, kShirtFar, at, &ink);
  DrawLeg(hip, phase + 180, kTrousersFar, at, &ink);

  ink = kShirtNear;
  ThickLine(shoulder.x, shoulder.y, hip.x, hip.y - 4, 6, at);
  ink = kTrousersNear;
  FillDisc(hip.x, hip.y - 2, 5, at);
  ink = kSkin;
  ThickLine(shoulder.x, shoulder.y, shoulder.x + 1, shoulder.y - 8, 2, at);
  FillDisc(shoulder.x + 2, shoulder.y - 19, 10, at);
  ink = kHair;
  for (std::int32_t x = -9; x <= 8; ++x) {
    ThickLine(shoulder.x + 2 + x, shoulder.y - 29, shoulder.x + 2 + x - (x < 0 ? 2 : 0),
              shoulder.y - 25 + (x < -4 ? 5 : 0), 1, at);
  }
  ink = kEye;
  FillDisc(shoulder.x + 8, shoulder.y - 20, 1, at);

  DrawLeg(hip, phase, kTrousersNear, at, &ink);
  DrawArm(shoulder, phase, kShirtNear, at, &ink);
}

void DrawBorder(IndexedPicture* sheet, std::int32_t left, std::int32_t top) {
  for (std::int32_t x = 0; x < kWalkFrameOuterWidth; ++x) {
    sheet->pixels[static_cast<std::size_t>(top) * sheet->width + left + x] = kSheetBorder;
    sheet->pixels[static_cast<std::size_t>(top + kWalkFrameOuterHeight - 1) * sheet->width + left +
                  x] = kSheetBorder;
  }
  for (std::int32_t y = 0; y < kWalkFrameOuterHeight; ++y) {
    sheet->pixels[static_cast<std::size_t>(top + y) * sheet->width + left] = kSheetBorder;
    sheet->pixels[static_cast<std::size_t>(top + y) * sheet->width + left + kWalkFrameOuterWidth -
                  1] = kSheetBorder;
  }
}

}  // namespace

IndexedPicture MakeWalkSheet() {
  IndexedPicture sheet;
  // An even width keeps the PCX lines free of fill bytes.
  sheet.width = kSheetWidth + (kSheetWidth & 1);
  sheet.height = kSheetHeight;
  sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height, kSheetBackground);
  SetPalette(&sheet);
  for (std::int32_t frame = 0; frame < kWalkFrameCount; ++frame) {
    const std::int32_t left =
        kMargin + (frame % kWalkFramesPerBand) * (kWalkFrameOuterWidth + kGap);
    const std::int32_t top =
        kMargin + (frame / kWalkFramesPerBand) * (kWalkFrameOuterHeight + kGap);
    DrawBorder(&sheet, left, top);
    DrawFigure(&sheet, left + 1, top + 1, frame);
  }
  return sheet;
}

IndexedPicture MakeWalkGrid() {
  constexpr std::int32_t kCells = kWalkFrameCount + kGridIdleFrames;
  constexpr std::int32_t kRows = (kCells + kGridColumns - 1) / kGridColumns;
  IndexedPicture sheet;
  sheet.width = 2 * kGridMargin + kGridColumns * kGridCellWidth + (kGridColumns - 1) * kGridSpacing;
  sheet.height = 2 * kGridMargin + kRows * kGridCellHeight + (kRows - 1) * kGridSpacing;
  sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height, kSheetBackground);
  SetPalette(&sheet);
  for (std::int32_t frame = 0; frame < kWalkFrameCount; ++frame) {
    DrawFigure(&sheet, GridCellX(frame), GridCellY(frame), frame);
  }
  // Standing with the legs together (the walk's phase 0), the body rising and sinking a pixel.
  constexpr std::int32_t kBreath[kGridIdleFrames] = {0, 1, 2, 1};
  for (std::int32_t i = 0; i < kGridIdleFrames; ++i) {
    const std::int32_t cell = kWalkFrameCount + i;
    DrawFigure(&sheet, GridCellX(cell), GridCellY(cell), 0, kBreath[i]);
  }
  return sheet;
}

}  // namespace tamblin::samples
