#include "playback/window_image.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "sprite/surface_clip.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tamblin::playback {
namespace {

// One row at 1x. The draw buffer and the window image never overlap; saying so keeps the loop
// free of reloads. The planes written are fixed at compile time, so the loop tests nothing per
// pixel. Four colours are gathered into one vector register and stored with one 16-byte move:
// the window rows rarely stay in the first-level cache, and a quarter of the stores reaches
// them noticeably sooner than one store per pixel.
template <bool kRgb, bool kIndices>
void ConvertRow(const std::uint8_t* __restrict source, std::uint32_t* __restrict rgb,
                std::uint8_t* __restrict indices, std::int64_t count,
                const std::uint32_t* __restrict colour_of) {
  std::int64_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 4 <= count; i += 4) {
      std::uint32_t four;
      std::memcpy(&four, source + i, sizeof four);
      if constexpr (kIndices) std::memcpy(indices + i, &four, sizeof four);
      if constexpr (kRgb) {
        const std::uint32_t c0 = colour_of[four & 0xFFu];
        const std::uint32_t c1 = colour_of[(four >> 8) & 0xFFu];
        const std::uint32_t c2 = colour_of[(four >> 16) & 0xFFu];
        const std::uint32_t c3 = colour_of[four >> 24];
#if defined(__SSE2__)
        const __m128i low = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(c0)),
                                               _mm_cvtsi32_si128(static_cast<int>(c1)));
        const __m128i high = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(c2)),
                                                _mm_cvtsi32_si128(static_cast<int>(c3)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(rgb + i), _mm_unpacklo_epi64(low, high));
#else
        rgb[i] = c0;
        rgb[i + 1] = c1;
        rgb[i + 2] = c2;
        rgb[i + 3] = c3;
#endif
      }
    }
  }
  for (; i < count; ++i) {
    if constexpr (kIndices) indices[i] = source[i];
    if constexpr (kRgb) rgb[i] = colour_of[source[i]];
  }
}

// One row doubled across (the row below is copied afterwards). `full` columns show both their
// pixels; an odd window width shows only the left pixel of one more column.
template <bool kRgb, bool kIndices>
void DoubleRow(const std::uint8_t* __restrict source, std::uint32_t* __restrict rgb,
               std::uint8_t* __restrict indices, std::int64_t full, bool half_column,
               const std::uint32_t* __restrict colour_of) {
  for (std::int64_t column = 0; column < full; ++column) {
    const std::uint8_t index = source[column];
    if constexpr (kRgb) rgb[2 * column] = rgb[2 * column + 1] = colour_of[index];
    if constexpr (kIndices) indices[2 * column] = indices[2 * column + 1] = index;
  }
  if (half_column) {
    if constexpr (kRgb) rgb[2 * full] = colour_of[source[full]];
    if constexpr (kIndices) indices[2 * full] = source[full];
  }
}

template <bool kRgb, bool kIndices>
void CopyRows(const sprite::DrawSurfaces& surfaces, const WindowImage& image, std::int64_t left,
              std::int64_t top, std::int64_t right, std::int64_t bottom, bool doubled,
              const std::uint32_t* colour_of) {
  const std::int64_t scale = doubled ? 2 : 1;
  const std::int64_t full_columns = std::min(right, std::int64_t{image.width} / 2);
  for (std::int64_t row = top; row < bottom; ++row) {
    // Area row `row` (y downward) lies in memory by the surfaces' row order.
    const std::int64_t stored = surfaces.orientation > 0 ? surfaces.height - 1 - row : row;
    const std::uint8_t* source = surfaces.draw_bits + static_cast<std::size_t>(stored) *
                                                          static_cast<std::size_t>(surfaces.width);
    const std::size_t line = static_cast<std::size_t>(row * scale) * image.stride;
    std::uint32_t* rgb = kRgb ? image.rgb + line : nullptr;
    std::uint8_t* indices = kIndices ? image.indices + line : nullptr;
    if (!doubled) {
      ConvertRow<kRgb, kIndices>(source + left, kRgb ? rgb + left : nullptr,
                                 kIndices ? indices + left : nullptr, right - left, colour_of);
      continue;
    }
    DoubleRow<kRgb, kIndices>(source + left, kRgb ? rgb + 2 * left : nullptr,
                              kIndices ? indices + 2 * left : nullptr, full_columns - left,
                              full_columns < right, colour_of);
    if (row * 2 + 1 < image.height) {
      const std::size_t first = static_cast<std::size_t>(2 * left);
      const std::size_t count =
          static_cast<std::size_t>(std::min<std::int64_t>(2 * right, image.width)) - first;
      if constexpr (kRgb) std::memcpy(rgb + image.stride + first, rgb + first, count * 4);
      if constexpr (kIndices) std::memcpy(indices + image.stride + first, indices + first, count);
    }
  }
}

}  // namespace

void CopyRectToWindow(const sprite::DrawSurfaces& surfaces, const common::RgbQuad* colours,
                      const sprite::Rect& rect, bool doubled, const WindowImage& image,
                      WindowColours& converted) {
  if (surfaces.draw_bits == nullptr || image.width <= 0 || image.height <= 0) return;
  if (image.rgb == nullptr && image.indices == nullptr) return;
  if (image.rgb != nullptr && colours == nullptr) return;

  // Clipping is decided once, before any pixel is touched: surface columns and rows of which
  // the window shows at least one pixel.
  const sprite::SurfaceClip on_surface =
      sprite::ClipToSurface(rect.x, rect.y, rect.w, rect.h, surfaces.width, surfaces.height);
  if (!on_surface.visible) return;
  const sprite::SurfaceClip shown =
      sprite::ClipToSurface(on_surface.x, on_surface.y, on_surface.w, on_surface.h, image.width,
                            image.height, doubled ? 2 : 1);
  if (!shown.visible) return;
  const std::int64_t left = shown.x;
  const std::int64_t top = shown.y;
  const std::int64_t right = left + shown.w;
  const std::int64_t bottom = top + shown.h;

  // One look-up per pixel: the colour table becomes window pixels, once per table.
  if (image.rgb != nullptr &&
      (!converted.valid || converted.alpha != image.alpha ||
       std::memcmp(converted.source, colours, sizeof converted.source) != 0)) {
    for (int i = 0; i < 256; ++i) {
      converted.pixel[i] = (image.alpha << 24) | (std::uint32_t{colours[i].red} << 16) |
                           (std::uint32_t{colours[i].green} << 8) | colours[i].blue;
    }
    std::memcpy(converted.source, colours, sizeof converted.source);
    converted.alpha = image.alpha;
    converted.valid = true;
  }
  const std::uint32_t* colour_of = converted.pixel;
  if (image.rgb != nullptr && image.indices != nullptr) {
    CopyRows<true, true>(surfaces, image, left, top, right, bottom, doubled, colour_of);
  } else if (image.rgb != nullptr) {
    CopyRows<true, false>(surfaces, image, left, top, right, bottom, doubled, colour_of);
  } else {
    CopyRows<false, true>(surfaces, image, left, top, right, bottom, doubled, colour_of);
  }
}

}  // namespace tamblin::playback
