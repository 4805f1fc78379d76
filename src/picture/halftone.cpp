#include "picture/halftone.h"

#include <cstddef>

#include "common/memory.h"
#include "common/message_box.h"

namespace tamblin::picture {

namespace {

constexpr int kComponentValues = 256;
constexpr int kThresholds = 64;
constexpr int kLevelStep = 51;

// Cube level of a component under a threshold, pre-multiplied by the colour's weight in
// k = r + 6 g + 36 b, so that matching a pixel costs only look-ups and two additions. Indexed
// threshold first: a row of pixels meets only eight thresholds, whose 3 x 8 table rows stay in
// the first-level cache. Built by the compiler, so no colour is ever matched against empty
// tables.
struct LevelTables {
  std::uint8_t red[kThresholds][kComponentValues];
  std::uint8_t green[kThresholds][kComponentValues];
  std::uint8_t blue[kThresholds][kComponentValues];
};

constexpr LevelTables MakeLevelTables() {
  LevelTables tables{};
  for (int v = 0; v < kComponentValues; ++v) {
    for (int t = 0; t < kThresholds; ++t) {
      const int level = v / kLevelStep + (v % kLevelStep > t ? 1 : 0);
      tables.red[t][v] = static_cast<std::uint8_t>(level);
      tables.green[t][v] = static_cast<std::uint8_t>(6 * level);
      tables.blue[t][v] = static_cast<std::uint8_t>(36 * level);
    }
  }
  return tables;
}

constexpr LevelTables kLevels = MakeLevelTables();

inline std::uint8_t MatchPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                               std::size_t column, std::size_t row) {
  const std::uint8_t t = halftone_dither[(column & 7u) * 8u + (row & 7u)];
  return halftone_translation[kLevels.red[t][red] + kLevels.green[t][green] + kLevels.blue[t][blue]];
}

// A non-positive size in the record means there is nothing to convert.
inline std::size_t Extent(std::int32_t value) {
  return value > 0 ? static_cast<std::size_t>(value) : 0;
}

}  // namespace

std::uint8_t HalftoneIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                           std::uint32_t column, std::uint32_t row) {
  return MatchPixel(red, green, blue, column, row);
}

void HalftoneFrom24(const PicStruct* pic, const std::uint8_t* src, std::uint8_t* dst) {
  if (pic == nullptr || src == nullptr || dst == nullptr) return;
  const std::size_t stride = Extent(pic->stride);
  const std::size_t height = Extent(pic->height);
  for (std::size_t r = 0; r < height; ++r) {
    const std::uint8_t* in = src + r * stride * 3;
    std::uint8_t* out = dst + r * stride;
    // A row meets its threshold again every eight columns: one pass per column phase keeps
    // that threshold's three table rows at hand for all of its pixels.
    for (std::size_t phase = 0; phase < 8 && phase < stride; ++phase) {
      const std::uint8_t t = halftone_dither[phase * 8u + (r & 7u)];
      const std::uint8_t* red = kLevels.red[t];
      const std::uint8_t* green = kLevels.green[t];
      const std::uint8_t* blue = kLevels.blue[t];
      for (std::size_t c = phase; c < stride; c += 8) {
        const std::uint8_t* pixel = in + c * 3;
        out[c] = halftone_translation[red[pixel[2]] + green[pixel[1]] + blue[pixel[0]]];
      }
    }
  }
}

void HalftoneIndexed(const PicStruct* pic, std::uint8_t* pixels, const common::RgbQuad* colours) {
  if (pic == nullptr || pixels == nullptr || colours == nullptr) return;
  const std::size_t stride = Extent(pic->stride);
  const std::size_t height = Extent(pic->height);
  const bool keep_zero = pic->index0_transparent != 0;
  for (std::size_t r = 0; r < height; ++r) {
    std::uint8_t* row = pixels + r * stride;
    for (std::size_t c = 0; c < stride; ++c) {
      const std::uint8_t p = row[c];
      if (keep_zero && p == 0) continue;
      const common::RgbQuad& colour = colours[p];
      std::uint8_t index = MatchPixel(colour.red, colour.green, colour.blue, c, r);
      // A drawn pixel must not turn transparent.
      if (keep_zero && index == 0) index = kHalftoneNearBlack;
      row[c] = index;
    }
  }
}

int HalftoneFrame(PicStruct* pic, FrameNode* node) {
  if (pic == nullptr || node == nullptr || node->data == nullptr) return 1;
  if (pic->bytes_per_pixel == 1) {
    HalftoneIndexed(pic, node->data, pic->bitmap_info ? pic->bitmap_info->colours : nullptr);
    return 1;
  }
  auto* indexed =
      static_cast<std::uint8_t*>(common::lmalloc(Extent(pic->stride) * Extent(pic->height)));
  if (indexed == nullptr) {
    common::ErrorBox("Could not create halftone-bitmap");
    return 0;
  }
  HalftoneFrom24(pic, node->data, indexed);
  common::lfree(node->data);
  node->data = indexed;
  return 1;
}

int HalftonePicture(PicStruct* pic) {
  if (pic == nullptr) return 1;
  for (FrameNode* node = pic->first_frame; node != nullptr; node = node->next) {
    if (!HalftoneFrame(pic, node)) return 0;
  }
  return 1;
}

}  // namespace tamblin::picture
