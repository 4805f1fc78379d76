/*
 * Turns a rectangle of an animation frame into PNG pixel bytes and decides whether they can be
 * blended over the picture before or must replace it. Reset picks the colour type and fills the
 * lookup tables. Rows then builds each rectangle and, for indexed frames, appends colours to the
 * palette as they turn up. Entry numbers never change once given, so rows built earlier stay
 * valid. On kNeedsRgba the caller switches with WidenToRgba, which keeps the old colour type and
 * palette for OldRowToRgba, and builds the rectangle again.
 */
#include "export/apng_pixels.h"

#include <algorithm>

#include "export/png_row_bytes.h"
#include "png/palette_bit_depth.h"

namespace tamblin::export_ {

namespace {

// A palette pixel uses just the first byte, which names entry 0; an RGBA pixel uses all four,
// which gives alpha 0.
constexpr std::uint8_t kUnchanged[4] = {0, 0, 0, 0};

// The word has alpha on top but PNG wants it last: 0x80112233 is written as 11 22 33 80.
void PutRgba(std::uint32_t word, std::uint8_t* out) {
  out[0] = static_cast<std::uint8_t>(word >> 16);
  out[1] = static_cast<std::uint8_t>(word >> 8);
  out[2] = static_cast<std::uint8_t>(word);
  out[3] = static_cast<std::uint8_t>(word >> 24);
}

}  // namespace

void ApngPixels::Reset(const AnimationFormat& format, bool rgba) {
  format_ = format;
  colour_ = format.form == PixelForm::kIndexed8 ? png::PngColour::kPalette
            : rgba                              ? png::PngColour::kRgba
                                                : png::PngColour::kRgb;
  old_colour_ = colour_;
  whole_bytes_ = false;
  entry_of_.fill(-1);
  // Entry 0 is taken before any pixel is seen, even when the format has no transparent index, so
  // 255 entries remain for the colours found later.
  entries_.assign(3, 0);
  old_entries_.clear();
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t* rgb = &format.palette[3 * static_cast<std::size_t>(i)];
    // A negative transparent index equals no i, which leaves every colour opaque.
    const std::uint32_t alpha = i == format.transparent_index ? 0 : 0xff000000u;
    rgba_of_[static_cast<std::size_t>(i)] =
        alpha | std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
  }
  if (format.transparent_index >= 0) {
    entry_of_[static_cast<std::size_t>(format.transparent_index)] = 0;
    std::copy_n(&format.palette[3 * static_cast<std::size_t>(format.transparent_index)], 3,
                entries_.begin());
  }
}

ApngPixels::Built ApngPixels::Rows(const AnimationFrame& frame, const FrameCanvas* base,
                                   const sprite::Rect& rect, std::vector<std::uint8_t>* rows,
                                   bool over_allowed) {
  // Indexed frames get past this test only after WidenToRgba; from then on their colours come from
  // rgba_of_.
  if (format_.form == PixelForm::kIndexed8 && colour_ == png::PngColour::kPalette) {
    return PaletteRows(frame, base, rect, rows, over_allowed);
  }
  const PixelForm form = format_.form;
  const std::int64_t in_bytes = BytesPerPixel(form);
  const std::size_t out_bytes = static_cast<std::size_t>(png::PngPixelBytes(colour_));
  const auto source_at = [&](std::int32_t x, std::int32_t y) {
    return FrameRow(frame, y) + x * in_bytes;
  };
  const auto alike = [&](const std::uint8_t* pixel, std::int32_t x, std::int32_t y) {
    // Without a base nothing counts as alike, so every pixel is written out.
    return base != nullptr && PixelsAlike(form, pixel, base->Row(y) + x * in_bytes);
  };
  // The pixel as RGBA words, and whether it is fully opaque.
  const auto word_of = [&](const std::uint8_t* pixel) {
    if (form == PixelForm::kIndexed8) return rgba_of_[*pixel];
    const std::uint32_t word = PixelWord(pixel, 0);
    // The top byte of a kRgb32 word carries no meaning. Without forcing it to 255, a zero there
    // would read as transparent and ask for RGBA needlessly.
    return form == PixelForm::kRgb32 ? word | 0xff000000u : word;
  };
  // Needs an entry of its own: indexed pixels in a palette.
  const auto entry_for = [&](std::uint8_t index) -> bool {
    if (entry_of_[index] >= 0) return true;
    const std::size_t entries = entries_.size() / 3;
    if (entries == 256) return false;
    entry_of_[index] = static_cast<std::int16_t>(entries);
    entries_.insert(entries_.end(), &format_.palette[3 * std::size_t{index}],
                    &format_.palette[3 * std::size_t{index}] + 3);
    return true;
  };

  // First what the rectangle asks for: "over" when every changed pixel is opaque, and room in
  // the colour type for every pixel written.
  bool over = over_allowed && colour_ != png::PngColour::kRgb && base != nullptr;
  for (std::int32_t y = rect.y; y < rect.y + rect.h; ++y) {
    for (std::int32_t x = rect.x; x < rect.x + rect.w; ++x) {
      const std::uint8_t* pixel = source_at(x, y);
      const bool opaque = (word_of(pixel) >> 24) == 255;
      // This comes before the test for alike pixels because RGB rows are drawn "source" and so
      // write unchanged pixels too. Nothing has been put in `rows` yet.
      if (colour_ == png::PngColour::kRgb && !opaque) return Built::kNeedsRgba;
      if (alike(pixel, x, y)) continue;
      // Blending would mix such a pixel with the one below instead of replacing it: 0x80ff0000
      // over opaque blue comes out purple. One changed pixel like this turns the whole rectangle
      // to "source".
      if (!opaque) over = false;
    }
  }
  for (std::int32_t y = rect.y; y < rect.y + rect.h; ++y) {
    for (std::int32_t x = rect.x; x < rect.x + rect.w; ++x) {
      const std::uint8_t* pixel = source_at(x, y);
      if (colour_ == png::PngColour::kPalette && !(over && alike(pixel, x, y)) &&
          !entry_for(*pixel)) {
        return Built::kNeedsRgba;
      }
    }
  }

  rows->resize(static_cast<std::size_t>(rect.w) * static_cast<std::size_t>(rect.h) * out_bytes);
  std::uint8_t* out = rows->data();
  for (std::int32_t y = rect.y; y < rect.y + rect.h; ++y) {
    for (std::int32_t x = rect.x; x < rect.x + rect.w; ++x, out += out_bytes) {
      const std::uint8_t* pixel = source_at(x, y);
      // An unchanged pixel may itself be translucent. It must be skipped with zeros, since
      // blending it onto itself would alter it.
      if (over && alike(pixel, x, y)) {
        std::copy_n(kUnchanged, out_bytes, out);
        continue;
      }
      switch (colour_) {
        case png::PngColour::kPalette:
          *out = static_cast<std::uint8_t>(entry_of_[*pixel]);
          break;
        case png::PngColour::kRgb: {
          const std::uint32_t word = word_of(pixel);
          out[0] = static_cast<std::uint8_t>(word >> 16);
          out[1] = static_cast<std::uint8_t>(word >> 8);
          out[2] = static_cast<std::uint8_t>(word);
          break;
        }
        case png::PngColour::kRgba:
          PutRgba(word_of(pixel), out);
          break;
      }
    }
  }
  return over ? Built::kOver : Built::kSource;
}

// Rows() for indexed frames in a palette file, the usual case, in plain loops over the bytes.
ApngPixels::Built ApngPixels::PaletteRows(const AnimationFrame& frame, const FrameCanvas* base,
                                          const sprite::Rect& rect, std::vector<std::uint8_t>* rows,
                                          bool over_allowed) {
  const std::size_t width = static_cast<std::size_t>(rect.w);
  const auto source_row = [&](std::int32_t y) { return FrameRow(frame, y) + rect.x; };
  const auto base_row = [&](std::int32_t y) { return base->Row(y) + rect.x; };
  bool over = over_allowed && base != nullptr;
  // "Over" only when no pixel that differs from the base is the transparent index.
  if (over && format_.transparent_index >= 0) {
    const auto transparent = static_cast<std::uint8_t>(format_.transparent_index);
    for (std::int32_t y = rect.y; y < rect.y + rect.h && over; ++y) {
      const std::uint8_t* pixel = source_row(y);
      const std::uint8_t* under = base_row(y);
      for (std::size_t x = 0; x < width; ++x) {
        // Entry 0 keeps what lies below, so "over" cannot make a visible pixel transparent. If the
        // base holds index 5 here and the frame the transparent index, the whole rectangle has to
        // be drawn "source".
        if (pixel[x] == transparent && under[x] != transparent) {
          over = false;
          break;
        }
      }
    }
  }
  rows->resize(width * static_cast<std::size_t>(rect.h));
  std::uint8_t* out = rows->data();
  for (std::int32_t y = rect.y; y < rect.y + rect.h; ++y, out += width) {
    const std::uint8_t* pixel = source_row(y);
    // A null `under` stands for "source" in the loop below, where each pixel then gets its real
    // entry.
    const std::uint8_t* under = over ? base_row(y) : nullptr;
    for (std::size_t x = 0; x < width; ++x) {
      if (under != nullptr && pixel[x] == under[x]) {
        out[x] = kUnchanged[0];
        continue;
      }
      const std::uint8_t index = pixel[x];
      if (entry_of_[index] < 0) {
        const std::size_t entries = entries_.size() / 3;
        // Only a format without a transparent index gets here: entry 0 is reserved, so the 256th
        // distinct index finds no room. `rows` is then partly filled and must be built again after
        // widening.
        if (entries == 256) return Built::kNeedsRgba;
        entry_of_[index] = static_cast<std::int16_t>(entries);
        entries_.insert(entries_.end(), &format_.palette[3 * std::size_t{index}],
                        &format_.palette[3 * std::size_t{index}] + 3);
      }
      out[x] = static_cast<std::uint8_t>(entry_of_[index]);
    }
  }
  return over ? Built::kOver : Built::kSource;
}

// Call this at most once after a Reset. A second call would record RGBA as the old colour type,
// and OldRowToRgba would then read stored palette or RGB rows wrongly.
void ApngPixels::WidenToRgba() {
  old_colour_ = colour_;
  old_entries_ = entries_;
  colour_ = png::PngColour::kRgba;
}

void ApngPixels::OldRowToRgba(const std::uint8_t* row, std::int32_t count,
                              std::uint8_t* out) const {
  for (std::int32_t x = 0; x < count; ++x, out += 4) {
    if (old_colour_ == png::PngColour::kPalette) {
      // Palette rows are read at one byte a pixel, as Rows wrote them, not packed into fewer bits.
      const std::size_t entry = row[x];
      std::copy_n(&old_entries_[3 * entry], 3, out);
      // Entry 0 becomes alpha 0, so a converted row keeps its meaning under the blend op it was
      // built for. Entry 3, for example, takes palette bytes 9 to 11 and alpha 255.
      out[3] = entry == 0 ? 0 : 255;
    } else {
      std::copy_n(row + 3 * x, 3, out);
      out[3] = 255;
    }
  }
}

// The count includes the reserved entry 0, and the result can grow after any Rows call that adds
// colours. Rows itself writes whole bytes whatever this returns.
int ApngPixels::bit_depth() const {
  return colour_ == png::PngColour::kPalette && !whole_bytes_
             ? png::PaletteBitDepth(entries_.size() / 3)
             : 8;
}

std::span<const std::uint8_t> ApngPixels::Unchanged() const {
  return {kUnchanged, static_cast<std::size_t>(png::PngPixelBytes(colour_))};
}

// The span points into the growing vector, so a later Rows call that adds an entry, or a Reset,
// can leave it dangling.
std::span<const std::uint8_t> ApngPixels::PaletteEntries() const { return entries_; }

}  // namespace tamblin::export_
