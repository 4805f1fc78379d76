#pragma once

// Small `.aseprite` files for the reader and compositor tests, made with the shared writer, and
// what the tests compare them with.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "aseprite/aseprite_document.h"
#include "aseprite/aseprite_reader.h"
#include "blend_reference.h"
#include "picture_writers/aseprite_writer.h"
#include "support/test_image.h"

namespace tamblin::test {

using picture_writers::AseCel;
using picture_writers::AseChunk;
using picture_writers::AseFile;
using picture_writers::AseFrame;
using picture_writers::AseLayer;
using picture_writers::AseOldPacket;
using picture_writers::AsePalette;
using picture_writers::AsePaletteEntry;
using picture_writers::AseTag;
using picture_writers::AseTileset;
using picture_writers::Bytes;

// A picture of w x h reference pixels, rows top first.
using RefImage = TestImage<RefPixel>;

// A pattern that reaches the edge values of every channel and alpha: pixel (x, y) of `seed`.
inline RefImage Pattern(int width, int height, int seed) {
  static constexpr int kValues[] = {0, 1, 127, 128, 254, 255, 64, 200, 33, 170};
  RefImage image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int i = x * 3 + y * 7 + seed;
      image.At(x, y) = {kValues[i % 10], kValues[(i + 3) % 10], kValues[(i * 7 + 1) % 10],
                        kValues[(i * 3 + seed) % 10]};
    }
  }
  return image;
}

inline AsePaletteEntry Entry(int r, int g, int b, int a) {
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
          static_cast<std::uint8_t>(a), std::nullopt};
}

inline Bytes RgbaBytes(const RefImage& image) {
  Bytes out;
  for (const RefPixel& p : image.pixels) {
    out.insert(out.end(), {static_cast<std::uint8_t>(p.r), static_cast<std::uint8_t>(p.g),
                           static_cast<std::uint8_t>(p.b), static_cast<std::uint8_t>(p.a)});
  }
  return out;
}

// A compressed image cel of `image` at (x, y).
inline AseChunk ImageCel(std::uint16_t layer, int x, int y, const RefImage& image,
                         std::uint8_t opacity = 255, std::int16_t z_index = 0) {
  AseCel cel;
  cel.layer = layer;
  cel.x = static_cast<std::int16_t>(x);
  cel.y = static_cast<std::int16_t>(y);
  cel.opacity = opacity;
  cel.z_index = z_index;
  cel.width = static_cast<std::uint16_t>(image.width);
  cel.height = static_cast<std::uint16_t>(image.height);
  cel.pixels = RgbaBytes(image);
  return picture_writers::CelChunk(cel);
}

inline AseChunk Layer(const std::string& name, std::uint16_t blend = 0,
                      std::uint8_t opacity = 255) {
  AseLayer layer;
  layer.name = name;
  layer.blend = blend;
  layer.opacity = opacity;
  return picture_writers::LayerChunk(layer);
}

// An RGBA file of one frame holding `chunks`.
inline AseFile RgbaFile(int width, int height, std::vector<AseChunk> chunks) {
  AseFile file;
  file.width = static_cast<std::uint16_t>(width);
  file.height = static_cast<std::uint16_t>(height);
  file.depth = 32;
  AseFrame frame;
  frame.chunks = std::move(chunks);
  file.frames.push_back(std::move(frame));
  return file;
}

inline bool ReadFile(const AseFile& file, aseprite::AsepriteDocument* document,
                     std::string* reason) {
  const Bytes bytes = file.Build();
  return aseprite::ReadAsepriteDocument(bytes.data(), bytes.size(), document, reason);
}

// The document of a file that must be read; a refusal fails the test with its reason.
inline aseprite::AsepriteDocument MustRead(const AseFile& file) {
  aseprite::AsepriteDocument document;
  std::string reason;
  EXPECT_TRUE(ReadFile(file, &document, &reason)) << reason;
  return document;
}

// One layer of the reference composition: an image drawn at (x, y) with an opacity and a mode.
struct RefDraw {
  RefImage image;
  int x = 0;
  int y = 0;
  int opacity = 255;
  int mode = 0;
};

// Composes the draws in order onto `canvas`, as the editor composes layers.
inline void RefComposeOnto(RefImage& canvas, const std::vector<RefDraw>& draws) {
  for (const RefDraw& draw : draws) {
    for (int y = 0; y < draw.image.height; ++y) {
      for (int x = 0; x < draw.image.width; ++x) {
        const int cx = draw.x + x, cy = draw.y + y;
        if (cx < 0 || cy < 0 || cx >= canvas.width || cy >= canvas.height) continue;
        canvas.At(cx, cy) =
            RefBlend(draw.mode, canvas.At(cx, cy), draw.image.At(x, y), draw.opacity);
      }
    }
  }
}

inline RefImage RefCompose(int width, int height, const std::vector<RefDraw>& draws) {
  RefImage canvas{width, height, std::vector<RefPixel>(static_cast<std::size_t>(width) * height)};
  RefComposeOnto(canvas, draws);
  for (RefPixel& p : canvas.pixels) {
    if (p.a == 0) p = {0, 0, 0, 0};
  }
  return canvas;
}

// Compares a composed RGBA canvas with the reference, naming the first pixels that differ.
inline void ExpectCanvas(const std::vector<std::uint8_t>& rgba, const RefImage& want,
                         const std::string& what) {
  ASSERT_EQ(rgba.size(), want.pixels.size() * 4) << what;
  int failures = 0;
  for (int y = 0; y < want.height; ++y) {
    for (int x = 0; x < want.width; ++x) {
      const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * want.width + x) * 4;
      const RefPixel w = want.At(x, y);
      if ((p[0] != w.r || p[1] != w.g || p[2] != w.b || p[3] != w.a) && ++failures <= 4) {
        ADD_FAILURE() << what << " at (" << x << "," << y << "): " << int{p[0]} << "," << int{p[1]}
                      << "," << int{p[2]} << "," << int{p[3]} << " not " << w.r << "," << w.g << ","
                      << w.b << "," << w.a;
      }
    }
  }
}

}  // namespace tamblin::test
