#include "display/window_image.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "sprite/short_copy.h"
#include "sprite/surface_clip.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tamblin::display {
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

// One row doubled across (the rows below are copied afterwards). `full` columns show both
// their pixels; an odd window width shows only the left pixel of one more column.
template <bool kRgb, bool kIndices>
void DoubleRow(const std::uint8_t* __restrict source, std::uint32_t* __restrict rgb,
               std::uint8_t* __restrict indices, std::int64_t full, std::int64_t last_width,
               const std::uint32_t* __restrict colour_of) {
  std::int64_t column = 0;
#if defined(__SSE2__)
  if constexpr (kRgb && !kIndices && std::endian::native == std::endian::little) {
    // Four colours in one register, each doubled by unpacking it with itself: two 16-byte
    // stores for eight window pixels.
    for (; column + 4 <= full; column += 4) {
      std::uint32_t four;
      std::memcpy(&four, source + column, sizeof four);
      const __m128i colours = _mm_setr_epi32(static_cast<int>(colour_of[four & 0xFFu]),
                                             static_cast<int>(colour_of[(four >> 8) & 0xFFu]),
                                             static_cast<int>(colour_of[(four >> 16) & 0xFFu]),
                                             static_cast<int>(colour_of[four >> 24]));
      auto* out = reinterpret_cast<__m128i*>(rgb + 2 * column);
      _mm_storeu_si128(out, _mm_unpacklo_epi32(colours, colours));
      _mm_storeu_si128(out + 1, _mm_unpackhi_epi32(colours, colours));
    }
  }
#endif
  for (; column < full; ++column) {
    const std::uint8_t index = source[column];
    if constexpr (kRgb) rgb[2 * column] = rgb[2 * column + 1] = colour_of[index];
    if constexpr (kIndices) indices[2 * column] = indices[2 * column + 1] = index;
  }
  if (last_width > 0) {
    if constexpr (kRgb) rgb[2 * full] = colour_of[source[full]];
    if constexpr (kIndices) indices[2 * full] = source[full];
  }
}

// One row at kZoom (3 to 8) across: `full` columns kZoom pixels wide, then one column shown
// `last_width` (0 to kZoom - 1) pixels wide where the window ends inside it.
template <bool kRgb, bool kIndices, int kZoom>
void ZoomRow(const std::uint8_t* __restrict source, std::uint32_t* __restrict rgb,
             std::uint8_t* __restrict indices, std::int64_t full, std::int64_t last_width,
             const std::uint32_t* __restrict colour_of) {
  std::int64_t column = 0;
#if defined(__SSE2__)
  if constexpr (kRgb && kZoom == 3) {
    // Four blocks of three are twelve pixels: three stores of shuffled colours, none of them
    // written twice.
    for (; column + 4 <= full; column += 4) {
      const __m128i four = _mm_setr_epi32(static_cast<int>(colour_of[source[column]]),
                                          static_cast<int>(colour_of[source[column + 1]]),
                                          static_cast<int>(colour_of[source[column + 2]]),
                                          static_cast<int>(colour_of[source[column + 3]]));
      auto* block = reinterpret_cast<__m128i*>(rgb + column * 3);
      _mm_storeu_si128(block, _mm_shuffle_epi32(four, _MM_SHUFFLE(1, 0, 0, 0)));
      _mm_storeu_si128(block + 1, _mm_shuffle_epi32(four, _MM_SHUFFLE(2, 2, 1, 1)));
      _mm_storeu_si128(block + 2, _mm_shuffle_epi32(four, _MM_SHUFFLE(3, 3, 3, 2)));
      if constexpr (kIndices) {
        for (int k = 0; k < 12; ++k) indices[column * 3 + k] = source[column + k / 3];
      }
    }
  }
  if constexpr (kRgb) {
    // A block's colour goes out in 16-byte stores. The last store of a block may reach up to
    // three pixels into the next block, which is written after it, so every column but the
    // last full one takes this path; that one is stored pixel by pixel below.
    for (; column + 1 < full; ++column) {
      const __m128i colour = _mm_set1_epi32(static_cast<int>(colour_of[source[column]]));
      std::uint32_t* block = rgb + column * kZoom;
      for (int k = 0; k < kZoom; k += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(block + k), colour);
      }
      if constexpr (kIndices) std::memset(indices + column * kZoom, source[column], kZoom);
    }
  }
#endif
  for (; column < full; ++column) {
    const std::uint8_t index = source[column];
    if constexpr (kRgb) {
      const std::uint32_t colour = colour_of[index];
      for (int k = 0; k < kZoom; ++k) rgb[column * kZoom + k] = colour;
    }
    if constexpr (kIndices) std::memset(indices + column * kZoom, index, kZoom);
  }
  for (std::int64_t k = 0; k < last_width; ++k) {
    if constexpr (kRgb) rgb[full * kZoom + k] = colour_of[source[full]];
    if constexpr (kIndices) indices[full * kZoom + k] = source[full];
  }
}

template <bool kRgb, bool kIndices>
using RowFunction = void (*)(const std::uint8_t*, std::uint32_t*, std::uint8_t*, std::int64_t,
                             std::int64_t, const std::uint32_t*);

// The row routine for a zoom above 1, chosen once per rectangle.
template <bool kRgb, bool kIndices>
RowFunction<kRgb, kIndices> RowFor(std::int64_t zoom) {
  switch (zoom) {
    case 2:
      return DoubleRow<kRgb, kIndices>;
    case 3:
      return ZoomRow<kRgb, kIndices, 3>;
    case 4:
      return ZoomRow<kRgb, kIndices, 4>;
    case 5:
      return ZoomRow<kRgb, kIndices, 5>;
    case 6:
      return ZoomRow<kRgb, kIndices, 6>;
    case 7:
      return ZoomRow<kRgb, kIndices, 7>;
    default:
      return ZoomRow<kRgb, kIndices, 8>;
  }
}

template <bool kRgb, bool kIndices>
void CopyRows(const sprite::Surface& source, const WindowImage& image, std::int64_t left,
              std::int64_t top, std::int64_t right, std::int64_t bottom, std::int64_t zoom,
              const std::uint32_t* colour_of) {
  // Columns shown whole, and how much of the next one the window's right edge leaves.
  const std::int64_t full_columns = std::min(right, std::int64_t{image.width} / zoom);
  const std::int64_t last_width =
      full_columns < right ? std::int64_t{image.width} - full_columns * zoom : 0;
  const std::size_t first = static_cast<std::size_t>(left * zoom);
  const std::size_t count =
      static_cast<std::size_t>(std::min<std::int64_t>(right * zoom, image.width)) - first;
  const RowFunction<kRgb, kIndices> zoom_row = zoom > 1 ? RowFor<kRgb, kIndices>(zoom) : nullptr;
  for (std::int64_t row = top; row < bottom; ++row) {
    // Area row `row` (y downward) lies in memory by the surfaces' row order.
    const std::int64_t stored = source.orientation > 0 ? source.height - 1 - row : row;
    const std::uint8_t* pixels = source.pixels + static_cast<std::size_t>(stored) *
                                                     static_cast<std::size_t>(source.bytes_per_row);
    const std::size_t line = static_cast<std::size_t>(row * zoom) * image.stride;
    std::uint32_t* rgb = kRgb ? image.rgb + line : nullptr;
    std::uint8_t* indices = kIndices ? image.indices + line : nullptr;
    if (zoom_row == nullptr) {
      ConvertRow<kRgb, kIndices>(pixels + left, kRgb ? rgb + left : nullptr,
                                 kIndices ? indices + left : nullptr, right - left, colour_of);
      continue;
    }
    // 2x, the zoom of `double`, is called directly so that it inlines here.
    if (zoom == 2) {
      DoubleRow<kRgb, kIndices>(pixels + left, kRgb ? rgb + first : nullptr,
                                kIndices ? indices + first : nullptr, full_columns - left,
                                last_width, colour_of);
    } else {
      zoom_row(pixels + left, kRgb ? rgb + first : nullptr, kIndices ? indices + first : nullptr,
               full_columns - left, last_width, colour_of);
    }
    // The window rows below repeat this one, down to the window's bottom edge.
    const std::int64_t repeats = std::min(zoom, std::int64_t{image.height} - row * zoom);
    for (std::int64_t k = 1; k < repeats; ++k) {
      const std::size_t offset = static_cast<std::size_t>(k) * image.stride + first;
      if constexpr (kRgb) std::memcpy(rgb + offset, rgb + first, count * 4);
      if constexpr (kIndices) std::memcpy(indices + offset, indices + first, count);
    }
  }
}

// A true-colour row at 1x: the surface's 0x00RRGGBB words with the window's alpha on top.
void CopyRow32(const std::uint32_t* __restrict source, std::uint32_t* __restrict rgb,
               std::int64_t count, std::uint32_t alpha) {
  // A window without alpha (the memory screens) takes the surface's words as they are, copied
  // inline: a rectangle's rows are short, and a library call a row costs more than its copy.
  if (alpha == 0) {
    sprite::CopyShort(reinterpret_cast<std::uint8_t*>(rgb),
                      reinterpret_cast<const std::uint8_t*>(source),
                      static_cast<std::size_t>(count) * 4);
    return;
  }
  std::int64_t i = 0;
#if defined(__SSE2__)
  // Four pixels a move: the plain loop is left unvectorised next to the zoomed rows' calls.
  const __m128i top = _mm_set1_epi32(static_cast<int>(alpha));
  for (; i + 4 <= count; i += 4) {
    __m128i four;
    std::memcpy(&four, source + i, sizeof four);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rgb + i), _mm_or_si128(four, top));
  }
#endif
  for (; i < count; ++i) rgb[i] = source[i] | alpha;
}

// A true-colour row zoomed across: `full` columns zoom pixels wide, then one column shown
// `last_width` pixels wide where the window ends inside it.
template <int kZoom>
void ZoomRow32(const std::uint32_t* __restrict source, std::uint32_t* __restrict rgb,
               std::int64_t full, std::int64_t last_width, std::uint32_t alpha) {
  std::int64_t column = 0;
#if defined(__SSE2__)
  if constexpr (kZoom == 2) {
    for (; column + 4 <= full; column += 4) {
      __m128i four;
      std::memcpy(&four, source + column, sizeof four);
      four = _mm_or_si128(four, _mm_set1_epi32(static_cast<int>(alpha)));
      auto* out = reinterpret_cast<__m128i*>(rgb + 2 * column);
      _mm_storeu_si128(out, _mm_unpacklo_epi32(four, four));
      _mm_storeu_si128(out + 1, _mm_unpackhi_epi32(four, four));
    }
  } else {
    if constexpr (kZoom == 3) {
      // Four blocks of three are twelve pixels: three stores of shuffled colours, as ZoomRow.
      const __m128i top = _mm_set1_epi32(static_cast<int>(alpha));
      for (; column + 4 <= full; column += 4) {
        __m128i four;
        std::memcpy(&four, source + column, sizeof four);
        four = _mm_or_si128(four, top);
        auto* block = reinterpret_cast<__m128i*>(rgb + column * 3);
        _mm_storeu_si128(block, _mm_shuffle_epi32(four, _MM_SHUFFLE(1, 0, 0, 0)));
        _mm_storeu_si128(block + 1, _mm_shuffle_epi32(four, _MM_SHUFFLE(2, 2, 1, 1)));
        _mm_storeu_si128(block + 2, _mm_shuffle_epi32(four, _MM_SHUFFLE(3, 3, 3, 2)));
      }
    }
    // As in ZoomRow: every block but the last full one is stored in 16-byte moves that may reach
    // into the next block, which is written after it.
    for (; column + 1 < full; ++column) {
      const __m128i colour = _mm_set1_epi32(static_cast<int>(source[column] | alpha));
      std::uint32_t* block = rgb + column * kZoom;
      for (int k = 0; k < kZoom; k += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(block + k), colour);
      }
    }
  }
#endif
  for (; column < full; ++column) {
    const std::uint32_t colour = source[column] | alpha;
    for (int k = 0; k < kZoom; ++k) rgb[column * kZoom + k] = colour;
  }
  for (std::int64_t k = 0; k < last_width; ++k) rgb[full * kZoom + k] = source[full] | alpha;
}

using Row32Function = void (*)(const std::uint32_t*, std::uint32_t*, std::int64_t, std::int64_t,
                               std::uint32_t);

Row32Function Row32For(std::int64_t zoom) {
  switch (zoom) {
    case 2:
      return ZoomRow32<2>;
    case 3:
      return ZoomRow32<3>;
    case 4:
      return ZoomRow32<4>;
    case 5:
      return ZoomRow32<5>;
    case 6:
      return ZoomRow32<6>;
    case 7:
      return ZoomRow32<7>;
    default:
      return ZoomRow32<8>;
  }
}

// CopyRows for a true-colour surface: the colours are the pixels, and no index plane is written.
void CopyRows32(const sprite::Surface& source, const WindowImage& image, std::int64_t left,
                std::int64_t top, std::int64_t right, std::int64_t bottom, std::int64_t zoom) {
  const std::int64_t full_columns = std::min(right, std::int64_t{image.width} / zoom);
  const std::int64_t last_width =
      full_columns < right ? std::int64_t{image.width} - full_columns * zoom : 0;
  const std::size_t first = static_cast<std::size_t>(left * zoom);
  const std::size_t count =
      static_cast<std::size_t>(std::min<std::int64_t>(right * zoom, image.width)) - first;
  const std::uint32_t alpha = image.alpha << 24;
  const Row32Function zoom_row = zoom > 1 ? Row32For(zoom) : nullptr;
  for (std::int64_t row = top; row < bottom; ++row) {
    const std::int64_t stored = source.orientation > 0 ? source.height - 1 - row : row;
    // Surface rows are whole 32-bit words in a block of them.
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(
        source.pixels +
        static_cast<std::size_t>(stored) * static_cast<std::size_t>(source.bytes_per_row));
    std::uint32_t* rgb = image.rgb + static_cast<std::size_t>(row * zoom) * image.stride;
    if (zoom_row == nullptr) {
      CopyRow32(pixels + left, rgb + left, right - left, alpha);
      continue;
    }
    zoom_row(pixels + left, rgb + first, full_columns - left, last_width, alpha);
    const std::int64_t repeats = std::min(zoom, std::int64_t{image.height} - row * zoom);
    for (std::int64_t k = 1; k < repeats; ++k) {
      std::memcpy(rgb + static_cast<std::size_t>(k) * image.stride + first, rgb + first, count * 4);
    }
  }
}

}  // namespace

void CopyRectToWindow(const sprite::Surface& source, const common::RgbQuad* colours,
                      const sprite::Rect& rect, std::int32_t zoom, const WindowImage& image,
                      WindowColours& converted) {
  if (source.pixels == nullptr || image.width <= 0 || image.height <= 0) return;
  const bool true_colour = source.format == sprite::PixelFormat::kRgb32;
  // True colour has no indices to show; indices are shown through the colour table.
  if (true_colour ? image.rgb == nullptr : image.rgb == nullptr && image.indices == nullptr) return;
  if (!true_colour && image.rgb != nullptr && colours == nullptr) return;

  // Clipping is decided once, before any pixel is touched: surface columns and rows of which
  // the window shows at least one pixel.
  const std::int64_t scale = std::clamp<std::int64_t>(zoom, settings::kMinZoom, settings::kMaxZoom);
  const sprite::SurfaceClip on_surface =
      sprite::ClipToSurface(rect.x, rect.y, rect.w, rect.h, source.width, source.height);
  if (!on_surface.visible) return;
  const sprite::SurfaceClip shown =
      sprite::ClipToSurface(on_surface.x, on_surface.y, on_surface.w, on_surface.h, image.width,
                            image.height, static_cast<std::int32_t>(scale));
  if (!shown.visible) return;
  const std::int64_t left = shown.x;
  const std::int64_t top = shown.y;
  const std::int64_t right = left + shown.w;
  const std::int64_t bottom = top + shown.h;
  if (true_colour) {
    CopyRows32(source, image, left, top, right, bottom, scale);
    return;
  }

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
    CopyRows<true, true>(source, image, left, top, right, bottom, scale, colour_of);
  } else if (image.rgb != nullptr) {
    CopyRows<true, false>(source, image, left, top, right, bottom, scale, colour_of);
  } else {
    CopyRows<false, true>(source, image, left, top, right, bottom, scale, colour_of);
  }
}

}  // namespace tamblin::display
