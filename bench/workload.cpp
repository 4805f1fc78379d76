/*
 * Builds the benchmark inputs from fixed formulas, cuts the sprite with the program's own frame
 * cutter and hands out one shared instance. TheWorkload runs Build once; Build fills the arrays,
 * checks the sprite, moves the cut frames to pages of their own and last loads the picture files
 * if their directory exists. A failed check goes through Fail and ends the process, so a caller
 * never sees a partial workload. PaletteRgb and SurfacePair also start from TheWorkload, so
 * whichever is used first pays for the build.
 */
#include "workload.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/memory.h"
#include "sheet/frame_cutter.h"
#include "sprite/packed_frame.h"

namespace tamblin::bench {

namespace {

struct FileName {
  const char* name;
  std::uint32_t width;
  std::uint32_t height;
};

// Build copies these sizes into each PictureFile without decoding the file to compare them, so
// replacing a file with one of another size means changing its row too.
constexpr std::array<FileName, 9> kFileNames{{
    {"picture_640x480_8bit_rle.pcx", 640, 480},
    {"picture_640x480_8bit.bmp", 640, 480},
    {"picture_640x480_8bit_rle8.bmp", 640, 480},
    {"picture_640x480_8bit_rle8_absolute.bmp", 640, 480},
    {"picture_640x480_24bit.bmp", 640, 480},
    {"picture_640x480_8bit.png", 640, 480},
    {"picture_640x480_rgb.png", 640, 480},
    {"picture_640x480_rgba.png", 640, 480},
    {"sprite_96x128_rgba.png", 96, 128},
}};

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "tamblin-bench: workload: %s\n", what);
  std::exit(2);
}

std::uint8_t SpritePixel(std::int64_t x, std::int64_t y) {
  const std::int64_t dx = x - 48;
  const std::int64_t dy = y - 64;
  // The ellipse around (48, 64) with half-axes 46 and 62, multiplied out to stay in integers. At y
  // = 64, x = 94 gives equality and counts as opaque, while x = 95 is transparent.
  const bool transparent = dx * dx * 62 * 62 + dy * dy * 46 * 46 > std::int64_t{46} * 46 * 62 * 62;
  // Here x ^ y is at most 127, so opaque values run from 1 to 128: never 0, the transparent index,
  // and never 255, which CutSprite draws the border with.
  return transparent ? 0 : static_cast<std::uint8_t>(1 + ((x ^ y) % 255));
}

// The sprite as the program gets it: one bordered frame on a frame sheet, cut (and packed) by
// the frame cutter. The sheet leaves an empty row and column around the border, which the band
// search needs below it.
picture::PicStruct* CutSprite(const std::vector<std::uint8_t>& sprite, std::int32_t pack) {
  constexpr std::int32_t kOuterW = kSpriteWidth + 2;
  constexpr std::int32_t kOuterH = kSpriteHeight + 2;
  constexpr std::int32_t kSheetW = kOuterW + 2;
  constexpr std::int32_t kSheetH = kOuterH + 2;
  constexpr std::int32_t kStride = (kSheetW + 3) / 4 * 4;
  picture::PicStruct* pic = picture::PicCreate("workload sprite");
  if (pic == nullptr) Fail("no picture record");
  picture::FrameNode* node = picture::PicAddFrame(pic);
  if (node == nullptr) Fail("no frame node");
  pic->width = kSheetW;
  pic->height = kSheetH;
  pic->stride = kStride;
  pic->bytes_per_pixel = 1;
  pic->depth = 8;
  node->data = static_cast<std::uint8_t*>(common::lcalloc(std::size_t{kStride} * kSheetH));
  if (node->data == nullptr) Fail("no sheet memory");
  auto at = [&](std::int32_t x, std::int32_t y) -> std::uint8_t& {
    return node->data[static_cast<std::size_t>(y) * kStride + static_cast<std::size_t>(x)];
  };
  // On the 100 x 132 sheet the border takes columns 1 and 98 and rows 1 and 130. The sprite fills
  // (2, 2) to (97, 129), so it touches the border without overwriting it.
  for (std::int32_t i = 0; i < kOuterW; ++i) at(1 + i, 1) = at(1 + i, kOuterH) = 255;
  for (std::int32_t j = 0; j < kOuterH; ++j) at(1, 1 + j) = at(kOuterW, 1 + j) = 255;
  for (std::int32_t y = 0; y < kSpriteHeight; ++y) {
    for (std::int32_t x = 0; x < kSpriteWidth; ++x) {
      at(2 + x, 2 + y) = sprite[static_cast<std::size_t>(y) * kSpriteWidth + x];
    }
  }
  // The cutter works on the record in place: width and height go in as the sheet's and must come
  // out as the frame's, which the next check tests.
  if (sheet::CutFrames(pic, pack, kOrientation) != 1) Fail("the frame cutter refused the sprite");
  if (pic->frame_count != 1 || pic->width != kSpriteWidth || pic->height != kSpriteHeight) {
    Fail("the frame cutter did not give one 96 x 128 frame");
  }
  return pic;
}

// Bytes of the packed workload frame: its rows' runs, walked as the packed blitter walks them.
std::size_t PackedLength(const std::uint8_t* frame) {
  const std::uint8_t* p = frame;
  for (std::int32_t row = 0; row < kSpriteHeight; ++row) {
    for (std::int32_t covered = 0; covered < kSpriteWidth;) {
      const std::int32_t count = p[0];
      // A zero count would leave `covered` unchanged and the walk would never end.
      if (count == 0) Fail("the packed frame has an empty run");
      covered += count;
      // A run is a count byte and a second byte; unless that marks a skip, count pixel bytes
      // follow. Ten skipped pixels take 2 bytes, ten drawn ones 12. Rows have no end marker: the
      // next one starts once 96 pixels are covered.
      p += 2 + (p[1] != sprite::kSkipRun ? count : 0);
    }
  }
  return static_cast<std::size_t>(p - frame);
}

// The frame's bytes moved to pages of their own; the picture frees them as it frees any frame.
void MoveFrameToPages(picture::PicStruct* pic, std::size_t bytes) {
  picture::FrameNode* node = pic->first_frame;
  auto* paged = static_cast<std::uint8_t*>(AllocatePages(bytes));
  if (paged == nullptr) Fail("no page-aligned frame memory");
  // The copy has to come before the free, and `bytes` must be the frame's full length, or its tail
  // is lost.
  std::memcpy(paged, node->data, bytes);
  common::lfree(node->data);
  node->data = paged;
}

std::string DataDir() {
  if (const char* dir = std::getenv("TAMBLIN_BENCH_DATA"); dir != nullptr && *dir != '\0') {
    return dir;
  }
  return TAMBLIN_BENCH_DATA_DIR;
}

Workload Build() {
  Workload w;
  w.background.resize(std::size_t{kSurfaceWidth} * kSurfaceHeight);
  for (std::int32_t y = 0; y < kSurfaceHeight; ++y) {
    for (std::int32_t x = 0; x < kSurfaceWidth; ++x) {
      w.background[static_cast<std::size_t>(y) * kSurfaceWidth + x] =
          static_cast<std::uint8_t>((x * 7 + y * 13) % 256);
    }
  }
  w.sprite.resize(std::size_t{kSpriteWidth} * kSpriteHeight);
  std::int32_t opaque = 0;
  for (std::int32_t y = 0; y < kSpriteHeight; ++y) {
    for (std::int32_t x = 0; x < kSpriteWidth; ++x) {
      const std::uint8_t s = SpritePixel(x, y);
      w.sprite[static_cast<std::size_t>(y) * kSpriteWidth + x] = s;
      if (s != 0) ++opaque;
    }
  }
  // Ties the drawn shape to the published constant; pi * 46 * 62 is about 8960, so the count is
  // plausible for this ellipse.
  if (opaque != kOpaquePixels) Fail("the sprite does not have 8957 opaque pixels");
  for (int i = 0; i < 256; ++i) {
    // The first component, 255 - i, differs for each index, so no two palette entries are the same
    // colour. Entry 100 is {155, 44, 100, 0}, as 300 wraps to 44.
    w.palette[i] = {static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>((3 * i) % 256),
                    static_cast<std::uint8_t>(i), 0};
  }
  w.true_colour = PageBuffer<std::uint8_t>(w.background.size() * 3);
  for (std::size_t i = 0; i < w.background.size(); ++i) {
    const common::RgbQuad& c = w.palette[w.background[i]];
    w.true_colour[3 * i] = c.blue;
    w.true_colour[3 * i + 1] = c.green;
    w.true_colour[3 * i + 2] = c.red;
  }
  w.packed = CutSprite(w.sprite, 1);
  w.plain = CutSprite(w.sprite, 0);
  // The packed length depends on the runs and has to be walked; the plain frame is simply 96 * 128
  // = 12288 bytes.
  MoveFrameToPages(w.packed, PackedLength(w.packed->first_frame->data));
  MoveFrameToPages(w.plain, w.sprite.size());
  if (std::memcmp(w.plain->first_frame->data, w.sprite.data(), w.sprite.size()) != 0) {
    Fail("the cut plain frame differs from the sprite");
  }

  w.data_dir = DataDir();
  std::error_code error;
  // The error_code form does not throw: a missing directory just leaves have_data false and the
  // list empty. Once the directory exists, though, each listed file must open.
  w.have_data = std::filesystem::is_directory(w.data_dir, error);
  if (w.have_data) {
    for (const FileName& file : kFileNames) {
      std::ifstream in(std::filesystem::path(w.data_dir) / file.name, std::ios::binary);
      if (!in) Fail((std::string("cannot read ") + file.name).c_str());
      const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
      w.files.push_back(
          PictureFile{file.name, file.width, file.height, PageBuffer<std::uint8_t>(bytes)});
    }
  }
  return w;
}

}  // namespace

const Workload& TheWorkload() {
  // A local static is initialised once, even with several threads calling. Build must not call
  // TheWorkload or PaletteRgb itself, since that would re-enter the initialisation.
  static const Workload workload = Build();
  return workload;
}

std::uint32_t PaletteRgb(std::uint8_t index) {
  const common::RgbQuad& c = TheWorkload().palette[index];
  return (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}

SurfacePair::SurfacePair() : draw(TheWorkload().background), clean(TheWorkload().background) {}

sprite::DrawSurfaces SurfacePair::View() {
  // The view is made from pointers into this pair's buffers, so the pair must outlive it. The
  // orientation is the one CutSprite cuts the frames with.
  return sprite::IndexedSurfaces(draw.data(), clean.data(), kSurfaceWidth, kSurfaceHeight,
                                 kOrientation);
}

}  // namespace tamblin::bench
