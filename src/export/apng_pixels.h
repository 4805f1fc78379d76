#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "export/animation_format.h"
#include "export/frame_canvas.h"
#include "png/png_chunk_payloads.h"
#include "sprite/rectangles.h"

namespace tamblin::export_ {

// How the pixels of an animation become the row bytes of its APNG frames, in the colour type
// the file has so far:
// - indexed frames: a palette of its own, entry 0 fully transparent (the transparent index, if
//   the format names one, is entry 0; the other indices get entries 1 to 255 in the order they
//   first appear), so that a frame drawn with blend op "over" can leave a pixel as it was by
//   holding 0;
// - 0x00RRGGBB frames, and 0xAARRGGBB frames while every pixel is opaque: RGB, always drawn
//   with blend op "source";
// - RGBA, where alpha 0 leaves a pixel as it was: 0xAARRGGBB frames once a pixel is less than
//   opaque, and indexed frames that use more indices than a palette has entries for.
class ApngPixels {
 public:
  // `rgba`: true-colour frames in RGBA from the first frame on, not only once a pixel is less
  // than opaque (indexed frames keep their palette).
  void Reset(const AnimationFormat& format, bool rgba = false);

  png::PngColour colour() const { return colour_; }
  // Bits a pixel: the fewest that hold the palette so far (until UseWholeBytes), 8 for the
  // other colour types.
  int bit_depth() const;
  // From now on 8 bits a pixel whatever the palette holds.
  void UseWholeBytes() { whole_bytes_ = true; }

  enum class Built {
    kOver,       // the rows are to be drawn with blend op "over"
    kSource,     // the rows replace the canvas (blend op "source")
    kNeedsRgba,  // the pixels do not fit the colour type: call WidenToRgba and build again
  };

  // The PNG row bytes of `rect` of `frame`, to be drawn onto `base`, into `rows` (the rows back
  // to back). Drawn "over" whenever `over` allows it, the colour type can leave pixels as they
  // were and every pixel that differs from `base` is opaque: the pixels alike to `base` then
  // leave it as it was, which compresses to almost nothing. Without a base (the first frame,
  // drawn onto the empty canvas) every pixel is written. Rows drawn "source" never need more
  // palette entries than the same rows drawn "over": every pixel of the canvas has one.
  Built Rows(const AnimationFrame& frame, const FrameCanvas* base, const sprite::Rect& rect,
             std::vector<std::uint8_t>* rows, bool over = true);

  // From now on RGBA. The rows stored so far convert with OldRowToRgba.
  void WidenToRgba();
  // A row of `count` pixels in the colour type before WidenToRgba, as RGBA.
  void OldRowToRgba(const std::uint8_t* row, std::int32_t count, std::uint8_t* out) const;

  // The bytes of one pixel that leaves the canvas as it was under blend op "over" (palette
  // and RGBA only).
  std::span<const std::uint8_t> Unchanged() const;
  // The palette's entries so far (red, green, blue each), for PLTE; entry 0 is transparent.
  std::span<const std::uint8_t> PaletteEntries() const;

 private:
  Built PaletteRows(const AnimationFrame& frame, const FrameCanvas* base, const sprite::Rect& rect,
                    std::vector<std::uint8_t>* rows, bool over_allowed);

  AnimationFormat format_;
  png::PngColour colour_ = png::PngColour::kRgb;
  png::PngColour old_colour_ = png::PngColour::kRgb;
  bool whole_bytes_ = false;
  std::array<std::int16_t, 256> entry_of_{};  // indexed: each index's palette entry, or -1
  std::vector<std::uint8_t> entries_;         // the palette, 3 bytes an entry
  std::vector<std::uint8_t> old_entries_;     // the palette the rows before WidenToRgba used
  std::array<std::uint32_t, 256> rgba_of_{};  // indexed in RGBA: each index's 0xAARRGGBB
};

}  // namespace tamblin::export_
