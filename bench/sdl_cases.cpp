// The workload through SDL2 and SDL2_image: the same work as our cases, so that a ratio taken in
// one run compares like with like. Before a case is timed its result is compared with ours.

#include <SDL.h>
#include <SDL_image.h>

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "cases.h"
#include "page_buffer.h"
#include "picture/bmp_reader.h"
#include "picture/halftone.h"
#include "picture/image.h"
#include "picture/pcx_reader.h"
#include "picture/png_reader.h"
#include "true_colour_cases.h"
#include "true_colour_workload.h"

namespace tamblin::bench {

namespace {

// SDL_FreeSurface accepts null. For a surface made over borrowed pixels, as here, it frees only
// SDL's own record and leaves the pixel memory to its owner.
struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// SDL_GetError returns the latest error text, so this has to be called straight after the failing
// call, before another SDL call can replace the message.
std::string SdlError(const std::string& what) { return what + ": " + SDL_GetError(); }

// One palette object for every INDEX8 surface of the blits: SDL keeps its run-length path only
// when source and destination share it. It lives for the whole run.
SDL_Palette* WorkloadPalette() {
  // The lambda runs once, at the first call, and its result is kept even when it is null. The
  // reference held here is not given back, so the palette outlasts each surface that attaches and
  // later drops it.
  static SDL_Palette* palette = [] {
    SDL_Palette* made = SDL_AllocPalette(256);
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i) {
      const common::RgbQuad& c = TheWorkload().palette[i];
      colours[i] = {c.red, c.green, c.blue, 255};
    }
    if (made != nullptr) SDL_SetPaletteColors(made, colours, 0, 256);
    return made;
  }();
  return palette;
}

// An SDL surface on page-aligned pixels of ours, as our own cases' buffers are, so that both
// sides of a ratio hold still alike. The pixels outlive the surface.
struct PagedSurface {
  // Members are destroyed in reverse order of declaration, so the surface goes before the pixels
  // it points into. Keep this order.
  PageBuffer<std::uint8_t> pixels;
  SurfacePtr surface;
  SDL_Surface* get() const { return surface.get(); }
  // Both tests look at the surface alone: the pixel buffer can exist although SDL refused the
  // surface.
  bool operator==(std::nullptr_t) const { return surface == nullptr; }
  explicit operator bool() const { return surface != nullptr; }
};

// Rows are laid out with no padding, and the callers that fill or read a whole surface in one run
// rely on it. A sprite 96 wide at 4 bytes per pixel has a pitch of 384, and 128 rows take 49152
// bytes. When SDL fails the result compares equal to nullptr and SDL_GetError still holds the
// reason.
PagedSurface MakePaged(std::int32_t w, std::int32_t h, std::int32_t bytes_per_pixel,
                       SDL_PixelFormatEnum format) {
  PagedSurface paged;
  const std::int32_t pitch = w * bytes_per_pixel;
  paged.pixels = PageBuffer<std::uint8_t>(static_cast<std::size_t>(pitch) * h);
  paged.surface.reset(SDL_CreateRGBSurfaceWithFormatFrom(paged.pixels.data(), w, h,
                                                         bytes_per_pixel * 8, pitch, format));
  return paged;
}

// Expects w * h index bytes with no gaps between rows. A null palette leaves the surface with the
// one SDL gave it; a palette that cannot be attached drops the surface, so callers have a single
// failure to test for.
PagedSurface MakeIndexed(const std::uint8_t* pixels, std::int32_t w, std::int32_t h,
                         SDL_Palette* palette) {
  PagedSurface paged = MakePaged(w, h, 1, SDL_PIXELFORMAT_INDEX8);
  if (paged == nullptr) return paged;
  if (palette != nullptr && SDL_SetSurfacePalette(paged.get(), palette) != 0) {
    paged.surface.reset();
    return paged;
  }
  // One copy does for all rows because MakePaged made the pitch equal to w at one byte per pixel.
  std::memcpy(paged.pixels.data(), pixels, static_cast<std::size_t>(w) * h);
  return paged;
}

PagedSurface MakeXrgb(std::int32_t w, std::int32_t h) {
  return MakePaged(w, h, 4, SDL_PIXELFORMAT_XRGB8888);
}

// Steps by the pitch but keeps only w bytes of each row, so padding never reaches the result. The
// pixels are read without a lock, so the surface must not be one SDL has run-length encoded.
std::vector<std::uint8_t> ReadIndexed(const SDL_Surface* surface) {
  std::vector<std::uint8_t> out;
  const auto* rows = static_cast<const std::uint8_t*>(surface->pixels);
  for (std::int32_t y = 0; y < surface->h; ++y) {
    const std::uint8_t* row = rows + static_cast<std::size_t>(y) * surface->pitch;
    out.insert(out.end(), row, row + surface->w);
  }
  return out;
}

// The pixels of rectangle (x, y, w, h) of an XRGB8888 surface as 0x00RRGGBB, rows top first.
std::vector<std::uint32_t> ReadXrgb(const SDL_Surface* surface, std::int32_t x, std::int32_t y,
                                    std::int32_t w, std::int32_t h) {
  // The rectangle has to lie inside the surface, since nothing is clipped here. The top byte of an
  // XRGB8888 pixel carries no colour, so it is masked off and cannot cause a false mismatch.
  std::vector<std::uint32_t> out;
  const auto* rows = static_cast<const std::uint8_t*>(surface->pixels);
  for (std::int32_t row = y; row < y + h; ++row) {
    for (std::int32_t column = x; column < x + w; ++column) {
      std::uint32_t pixel;
      std::memcpy(&pixel, rows + static_cast<std::size_t>(row) * surface->pitch + column * 4u, 4);
      out.push_back(pixel & 0x00FFFFFFu);
    }
  }
  return out;
}

// The sprite with colour key 0, run-length encoded or not, and a destination holding the
// background, both on the workload palette.
struct KeyBlit {
  PagedSurface sprite;
  PagedSurface target;
  std::string error;
};

// Stops at the first failure and leaves its text in error. The surfaces may then be null, so
// callers test error before they blit. Each call gives a target with a fresh background, which
// keeps the comparison and the timed run apart.
KeyBlit MakeKeyBlit(bool rle) {
  const Workload& w = TheWorkload();
  KeyBlit blit;
  blit.sprite = MakeIndexed(w.sprite.data(), kSpriteWidth, kSpriteHeight, WorkloadPalette());
  blit.target = MakeIndexed(w.background.data(), kSurfaceWidth, kSurfaceHeight, WorkloadPalette());
  if (blit.sprite == nullptr || blit.target == nullptr) {
    blit.error = SdlError("SDL surfaces");
  } else if (SDL_SetColorKey(blit.sprite.get(), SDL_TRUE, 0) != 0) {
    blit.error = SdlError("SDL_SetColorKey");
  } else if (rle && SDL_SetSurfaceRLE(blit.sprite.get(), 1) != 0) {
    blit.error = SdlError("SDL_SetSurfaceRLE");
  }
  return blit;
}

// One blit; on the run-length path SDL encodes at the first blit, and must still be on it after.
std::string BlitOnce(KeyBlit& blit, const Position& at, bool rle) {
  // SDL takes only the position from the destination rectangle and writes the clipped result back
  // into it. The rectangle is therefore a local copy, and `at` stays as it was.
  SDL_Rect place{at.x, at.y, 0, 0};
  if (SDL_BlitSurface(blit.sprite.get(), nullptr, blit.target.get(), &place) != 0) {
    return SdlError("SDL_BlitSurface");
  }
  // Without this test a case named for the run-length path could be timing SDL's ordinary keyed
  // blit.
  if (rle && (blit.sprite.get()->flags & SDL_RLEACCEL) == 0) {
    return "SDL left its run-length path (SDL_RLEACCEL cleared after the first blit)";
  }
  return {};
}

// The draw buffer with the sprite at `unclipped`, the source of the presentation cases.
PagedSurface MakeDrawBuffer() {
  // The source picture comes from our own blit, so both sides present the same bytes. MakeIndexed
  // copies them before the statement ends, while the result of OurBlit is still alive.
  return MakeIndexed(OurBlit(SpriteForm::Packed, kPositions[0]).data(), kSurfaceWidth,
                     kSurfaceHeight, WorkloadPalette());
}

// SDL 2.26 cannot scale INDEX8 into XRGB8888, so the doubled route converts into a shadow of
// the surface size first and scales from there.
struct Present {
  PagedSurface source;
  PagedSurface shadow;  // doubled only
  PagedSurface screen;
  std::string error;
};

// PresentOnce picks its route by whether shadow is null. A shadow that could not be made must
// therefore be reported here, or a doubled case would quietly run as a plain one.
Present MakePresent(bool doubled) {
  Present present;
  present.source = MakeDrawBuffer();
  if (doubled) present.shadow = MakeXrgb(kSurfaceWidth, kSurfaceHeight);
  present.screen = doubled ? MakeXrgb(kSurfaceWidth * 2, kSurfaceHeight * 2)
                           : MakeXrgb(kSurfaceWidth, kSurfaceHeight);
  if (present.source == nullptr || present.screen == nullptr || (doubled && !present.shadow)) {
    present.error = SdlError("SDL surfaces");
  }
  return present;
}

// Returns false as soon as an SDL call fails. The rectangles are built anew on each call because
// SDL may rewrite the destination. On the doubled route only the sprite's rectangle is converted
// into the shadow, and its 96 by 128 pixels then become 192 by 256 on the screen, with the origin
// doubled too.
bool PresentOnce(Present& present) {
  SDL_Rect from{kRectX, kRectY, kSpriteWidth, kSpriteHeight};
  SDL_Rect to{kRectX, kRectY, kSpriteWidth, kSpriteHeight};
  if (present.shadow == nullptr) {
    return SDL_BlitSurface(present.source.get(), &from, present.screen.get(), &to) == 0;
  }
  if (SDL_BlitSurface(present.source.get(), &from, present.shadow.get(), &to) != 0) return false;
  SDL_Rect scaled_from{kRectX, kRectY, kSpriteWidth, kSpriteHeight};
  SDL_Rect scaled_to{kRectX * 2, kRectY * 2, kSpriteWidth * 2, kSpriteHeight * 2};
  return SDL_BlitScaled(present.shadow.get(), &scaled_from, present.screen.get(), &scaled_to) == 0;
}

// The 1 hands the stream to IMG_Load_RW, which closes it on success and on failure. The stream
// only points at the file's bytes, which have to stay in place during the call. The result is null
// when SDL_image refuses the data.
SurfacePtr SdlDecode(const PictureFile& file) {
  SDL_RWops* bytes = SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size()));
  return SurfacePtr(IMG_Load_RW(bytes, 1));
}

// Runs work only for a key not seen before, and keeps failure texts as well as the empty string
// that means a match. The returned reference stays valid as more keys are added, because a
// std::map does not move its elements. This matters since the benchmark library may enter a case
// several times while it settles the iteration count.
template <typename Key, typename Work>
const std::string& Memoised(std::map<Key, std::string>& done, const Key& key, Work work) {
  auto found = done.find(key);
  if (found == done.end()) found = done.emplace(key, work()).first;
  return found->second;
}

void BM_SdlBlit(benchmark::State& state, bool rle, Position at) {
  if (const std::string& mismatch =
          SdlBlitMismatch(rle ? SpriteForm::Packed : SpriteForm::Plain, at);
      !mismatch.empty()) {
    state.SkipWithError(mismatch.c_str());
    return;
  }
  // The surfaces used by the comparison are gone by now; the timed run gets its own.
  KeyBlit blit = MakeKeyBlit(rle);
  // This untimed blit makes SDL do its run-length encoding before the clock starts, and confirms
  // that the path was kept.
  std::string error = blit.error.empty() ? BlitOnce(blit, at, rle) : blit.error;
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    // Must be remade on every pass: SDL writes the clipped position back, so a sprite placed at x
    // = -10 would leave x = 0 behind and the next pass would draw something else.
    SDL_Rect place{at.x, at.y, 0, 0};
    SDL_BlitSurface(blit.sprite.get(), nullptr, blit.target.get(), &place);
    benchmark::ClobberMemory();
  }
}

// The comparison runs the same route on surfaces of its own and tests each SDL result, so the
// timed loop can leave the return value of PresentOnce alone.
void BM_SdlPresent(benchmark::State& state, bool doubled) {
  if (const std::string& mismatch = SdlPresentMismatch(doubled); !mismatch.empty()) {
    state.SkipWithError(mismatch.c_str());
    return;
  }
  Present present = MakePresent(doubled);
  if (!present.error.empty()) {
    state.SkipWithError(present.error.c_str());
    return;
  }
  for (auto _ : state) {
    PresentOnce(present);
    benchmark::ClobberMemory();
  }
}

// The case keeps a pointer, so the file entry has to live until the benchmarks have run. One
// decode up front turns a refused file into a skipped case; the comparison of pixels is in
// SdlDecodeMismatch.
void BM_SdlDecode(benchmark::State& state, const PictureFile* file) {
  if (SdlDecode(*file) == nullptr) {
    state.SkipWithError(SdlError("IMG_Load_RW").c_str());
    return;
  }
  for (auto _ : state) {
    // The surface is freed at the end of each pass, so the time covers allocation and release as
    // well as decoding.
    SurfacePtr decoded = SdlDecode(*file);
    benchmark::DoNotOptimize(decoded.get());
  }
  // The rate counts encoded bytes read, not pixels produced.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file->bytes.size()));
}

// The blit that SDL_ConvertSurface runs, into a surface made once: the mapping table is built
// at the first blit and kept, as our halftone tables are built by the compiler.
void BM_SdlConvert24To8(benchmark::State& state) {
  const Workload& w = TheWorkload();
  // The surface borrows the workload's pixels without a copy. The const_cast only satisfies SDL's
  // signature: this surface is a blit source and is not written to.
  SurfacePtr source(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(w.true_colour.data()), kSurfaceWidth, kSurfaceHeight, 24,
      kSurfaceWidth * 3, SDL_PIXELFORMAT_BGR24));
  PagedSurface target = MakePaged(kSurfaceWidth, kSurfaceHeight, 1, SDL_PIXELFORMAT_INDEX8);
  if (source == nullptr || target == nullptr) {
    state.SkipWithError(SdlError("SDL surfaces").c_str());
    return;
  }
  SDL_Color colours[256];
  for (int i = 0; i < 256; ++i) {
    const picture::RgbTriple& c = picture::halftone_rgb[i];
    colours[i] = {c.red, c.green, c.blue, 255};
  }
  // Writes into the palette SDL made for this target. WorkloadPalette is not attached here, so the
  // keyed blits keep their colours.
  SDL_SetPaletteColors(target.get()->format->palette, colours, 0, 256);
  if (SDL_BlitSurface(source.get(), nullptr, target.get(), nullptr) != 0) {
    state.SkipWithError(SdlError("SDL_BlitSurface 24 to 8").c_str());
    return;
  }
  for (auto _ : state) {
    SDL_BlitSurface(source.get(), nullptr, target.get(), nullptr);
    benchmark::ClobberMemory();
  }
}

// Our decoded picture as 0x00RRGGBB pixels, rows top first; empty when refused.
std::vector<std::uint32_t> OurDecodedRgb(const PictureFile& file) {
  // The reader is chosen by the end of the name, in lower case; a name with neither ending goes to
  // the BMP reader.
  const bool pcx = file.name.ends_with(".pcx");
  const bool png = file.name.ends_with(".png");
  picture::Image* image =
      pcx   ? picture::ReadPcxBytes(file.bytes.data(), file.bytes.size(), file.name.c_str())
      : png ? picture::ReadPngBytes(file.bytes.data(), file.bytes.size(), file.name.c_str())
            : picture::ReadBmpBytes(file.bytes.data(), file.bytes.size(), file.name.c_str());
  std::vector<std::uint32_t> out;
  if (image == nullptr) return out;
  const std::size_t pixels = std::size_t{image->width} * image->height;
  for (std::size_t i = 0; i < pixels; ++i) {
    // Alpha is dropped and the two direct layouts are brought to one order. For bytes 10, 20, 30
    // (hexadecimal) the four-byte kind gives 0x102030 and the three-byte kind, with blue first,
    // gives 0x302010.
    if (image->kind == picture::ImageKind::TrueColorAlpha) {
      const std::uint8_t* p = image->data + i * 4;  // red, green, blue, alpha
      out.push_back((std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]);
    } else if (image->kind == picture::ImageKind::TrueColor) {
      const std::uint8_t* p = image->data + i * 3;  // blue, green, red
      out.push_back((std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0]);
    } else {
      const std::uint8_t index = image->data[i];
      const picture::Colormap& map = image->colormap;
      // An index past the colour map becomes 0xFFFFFFFF. ReadXrgb clears the top byte, so no SDL
      // pixel can equal it and the comparison reports the place. Map components lose their low
      // eight bits: 0xAB00 becomes 0xAB.
      out.push_back(index >= map.count ? 0xFFFFFFFFu
                                       : ((std::uint32_t{map.red[index]} >> 8) << 16) |
                                             ((std::uint32_t{map.green[index]} >> 8) << 8) |
                                             (std::uint32_t{map.blue[index]} >> 8));
    }
  }
  // The image belongs to this function once a reader returns it; the pixels were copied out above.
  picture::ImageFree(image);
  return out;
}

// The true-colour sprite as an ARGB8888 surface blended onto an XRGB8888 one: SDL's normal
// blend of straight alpha.
void BM_SdlBlitBlend(benchmark::State& state, Position at) {
  const TrueColourWorkload& w = TheTrueColourWorkload();
  PagedSurface sprite = MakePaged(kSpriteWidth, kSpriteHeight, 4, SDL_PIXELFORMAT_ARGB8888);
  PagedSurface target = MakeXrgb(kSurfaceWidth, kSurfaceHeight);
  if (sprite == nullptr || target == nullptr ||
      SDL_SetSurfaceBlendMode(sprite.get(), SDL_BLENDMODE_BLEND) != 0) {
    state.SkipWithError(SdlError("SDL surfaces").c_str());
    return;
  }
  // Both copies are a single run because MakePaged leaves no padding between rows.
  std::memcpy(sprite.pixels.data(), w.sprite.data(), w.sprite.size() * 4);
  std::memcpy(target.pixels.data(), w.background.data(), w.background.size() * 4);
  SDL_Rect place{at.x, at.y, kSpriteWidth, kSpriteHeight};
  // The comparison needs this first blit onto the untouched background. The timed loop blends
  // again and again over its own output, so the target no longer matches `ours` after it.
  if (SDL_BlitSurface(sprite.get(), nullptr, target.get(), &place) != 0) {
    state.SkipWithError(SdlError("SDL_BlitSurface").c_str());
    return;
  }
  // SDL rounds its blend its own way: within 4 of ours on every channel.
  const std::vector<std::uint32_t> ours = OurTrueColourBlit(SpriteForm::Plain, at);
  const auto* theirs = reinterpret_cast<const std::uint32_t*>(target.pixels.data());
  for (std::size_t i = 0; i < ours.size(); ++i) {
    for (int shift : {16, 8, 0}) {
      const int a = static_cast<int>((ours[i] >> shift) & 0xFFu);
      const int b = static_cast<int>((theirs[i] >> shift) & 0xFFu);
      // A channel of 200 against 204 passes and 200 against 205 fails. The top byte is left out of
      // the comparison.
      if (a - b > 4 || b - a > 4) {
        state.SkipWithError("SDL's blend differs from ours by more than its rounding");
        return;
      }
    }
  }
  for (auto _ : state) {
    // Remade on each pass because SDL stores the clipped rectangle in it.
    SDL_Rect again{at.x, at.y, kSpriteWidth, kSpriteHeight};
    SDL_BlitSurface(sprite.get(), nullptr, target.get(), &again);
    benchmark::DoNotOptimize(target.pixels.data());
    benchmark::ClobberMemory();
  }
}

// XRGB8888 to XRGB8888, the workload rectangle to the same place: true colour's presentation.
void BM_SdlPresent32(benchmark::State& state) {
  const TrueColourWorkload& w = TheTrueColourWorkload();
  PagedSurface draw = MakeXrgb(kSurfaceWidth, kSurfaceHeight);
  PagedSurface screen = MakeXrgb(kSurfaceWidth, kSurfaceHeight);
  if (draw == nullptr || screen == nullptr) {
    state.SkipWithError(SdlError("SDL surfaces").c_str());
    return;
  }
  std::memcpy(draw.pixels.data(), w.background.data(), w.background.size() * 4);
  for (auto _ : state) {
    SDL_Rect from{kRectX, kRectY, kSpriteWidth, kSpriteHeight};
    // SDL may change the destination rectangle, so it is a copy made afresh on each pass.
    SDL_Rect to = from;
    SDL_BlitSurface(draw.get(), &from, screen.get(), &to);
    benchmark::DoNotOptimize(screen.pixels.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

// Returns the empty string when both blits agree, otherwise the reason. Results are remembered by
// form and position name, so two positions must not share a name or the second would get the first
// one's answer.
const std::string& SdlBlitMismatch(SpriteForm form, const Position& at) {
  static std::map<std::pair<SpriteForm, std::string>, std::string> done;
  return Memoised(done, std::pair{form, std::string(at.name)}, [&]() -> std::string {
    const bool rle = form == SpriteForm::Packed;
    KeyBlit blit = MakeKeyBlit(rle);
    if (!blit.error.empty()) return blit.error;
    if (std::string error = BlitOnce(blit, at, rle); !error.empty()) return error;
    const std::vector<std::uint8_t> theirs = ReadIndexed(blit.target.get());
    const std::vector<std::uint8_t> ours = OurBlit(form, at);
    // Stops at the first difference; a shorter SDL result counts as one. The byte number gives the
    // place: on a surface 640 wide, byte 641 is row 1, column 1.
    for (std::size_t i = 0; i < ours.size(); ++i) {
      if (i >= theirs.size() || ours[i] != theirs[i]) {
        return "BlitObject and SDL_BlitSurface differ at byte " + std::to_string(i);
      }
    }
    return {};
  });
}

// Compares only the presented rectangle, not the whole screen. The pixel number in the message
// counts within that rectangle, whose rows are 96 pixels long, or 192 when doubled; in the doubled
// case pixel 193 is row 1, column 1.
const std::string& SdlPresentMismatch(bool doubled) {
  static std::map<bool, std::string> done;
  return Memoised(done, doubled, [&]() -> std::string {
    Present present = MakePresent(doubled);
    if (!present.error.empty()) return present.error;
    if (!PresentOnce(present)) return SdlError("SDL present");
    const std::int32_t scale = doubled ? 2 : 1;
    const std::vector<std::uint32_t> theirs =
        ReadXrgb(present.screen.get(), kRectX * scale, kRectY * scale, kSpriteWidth * scale,
                 kSpriteHeight * scale);
    const std::vector<std::uint32_t> ours = OurPresent(doubled ? 2 : 1);
    for (std::size_t i = 0; i < theirs.size(); ++i) {
      if (i >= ours.size() || ours[i] != theirs[i]) {
        return "PresentRect and SDL differ at window pixel " + std::to_string(i) +
               " of the rectangle";
      }
    }
    return {};
  });
}

// Results are remembered by file name, so names have to be distinct.
const std::string& SdlDecodeMismatch(const PictureFile& file) {
  static std::map<std::string, std::string> done;
  return Memoised(done, file.name, [&]() -> std::string {
    SurfacePtr decoded = SdlDecode(file);
    if (decoded == nullptr) return SdlError("IMG_Load_RW");
    // SDL_image returns whatever format suits the file. Converting to XRGB8888 first lets one
    // reader serve paletted and direct pictures alike.
    SurfacePtr rgb(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_XRGB8888, 0));
    if (rgb == nullptr) return SdlError("SDL_ConvertSurfaceFormat");
    const std::vector<std::uint32_t> theirs = ReadXrgb(rgb.get(), 0, 0, rgb->w, rgb->h);
    const std::vector<std::uint32_t> ours = OurDecodedRgb(file);
    // Also catches a file our reader refused, since OurDecodedRgb then returns no pixels. Equal
    // sizes make the indexing below valid for both.
    if (ours.size() != theirs.size()) return "our reader and IMG_Load differ in size";
    for (std::size_t i = 0; i < ours.size(); ++i) {
      if (ours[i] != theirs[i]) {
        return "our reader and IMG_Load differ at pixel " + std::to_string(i);
      }
    }
    return {};
  });
}

// Positions and flags are stored with each case by value.
void RegisterSdlCases() {
  for (bool rle : {true, false}) {
    for (const Position& at : kPositions) {
      const std::string name = std::string(rle ? "SDL/blit_key_rle/" : "SDL/blit_key/") + at.name;
      benchmark::RegisterBenchmark(name.c_str(), BM_SdlBlit, rle, at);
    }
  }
  benchmark::RegisterBenchmark("SDL/present_1x", BM_SdlPresent, false);
  benchmark::RegisterBenchmark("SDL/present_2x", BM_SdlPresent, true);
  // Bound by reference on purpose: the address passed on must be that of the workload's own entry,
  // not of a loop copy that dies before the cases run.
  for (const PictureFile& file : TheWorkload().files) {
    benchmark::RegisterBenchmark(("SDL/decode/" + file.name).c_str(), BM_SdlDecode, &file);
  }
  benchmark::RegisterBenchmark("SDL/convert_24_to_8/640x480", BM_SdlConvert24To8);
  for (const Position& at : kPositions) {
    benchmark::RegisterBenchmark((std::string("SDL/blit_blend/") + at.name).c_str(),
                                 BM_SdlBlitBlend, at);
  }
  benchmark::RegisterBenchmark("SDL/present32_1x", BM_SdlPresent32);
}

}  // namespace tamblin::bench
