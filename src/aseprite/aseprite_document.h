#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "aseprite/blend_modes.h"

namespace tamblin::aseprite {

// An `.aseprite` file as the reader hands it over: every frame, layer, cel, tag, palette and
// tileset checked and resolved (linked cels point at their pixels, tile indices lie inside their
// tileset), ready for the compositor. Pixels stay in the file's colour depth.

// Bytes per pixel: 1 (palette indices), 2 (grey value, alpha), 4 (red, green, blue, alpha).
enum class AsepriteDepth : std::uint8_t { kIndexed = 1, kGray = 2, kRgba = 4 };

enum class AsepriteLayerType : std::uint8_t { kImage = 0, kGroup = 1, kTilemap = 2 };

struct AsepriteLayer {
  std::string name;
  AsepriteLayerType type = AsepriteLayerType::kImage;
  // The group holding this layer, or -1 at the top. Layers are listed bottom to top, as the
  // file lists them; a group comes before its children.
  std::int32_t parent = -1;
  bool visible = true;  // its own flag; a hidden group hides its children as well
  bool background = false;
  bool reference = false;  // a reference layer, never part of a composed frame
  BlendMode blend = BlendMode::kNormal;
  // 255 when the file says layer opacities are not valid (and for groups unless it says theirs
  // are); blend is then normal for groups too.
  std::uint8_t opacity = 255;
  std::int32_t tileset = -1;  // tilemap layers: index into AsepriteDocument::tilesets
};

// Tile values of a tilemap cel once read: the tile's index in its tileset and the flips.
inline constexpr std::uint32_t kAsepriteEmptyTile = 0xFFFFFFFFu;
inline constexpr std::uint32_t kAsepriteTileIndexMask = 0x0000FFFFu;
inline constexpr std::uint32_t kAsepriteTileFlipX = 0x80000000u;
inline constexpr std::uint32_t kAsepriteTileFlipY = 0x40000000u;
inline constexpr std::uint32_t kAsepriteTileFlipDiagonal = 0x20000000u;  // x and y swapped

// The pixels of an image cel (rows top first, width * bytes per pixel each), or the tiles of a
// tilemap cel (rows top first, width tiles each). Linked cels share one.
struct AsepriteImage {
  std::uint32_t width = 0;   // pixels, or tiles
  std::uint32_t height = 0;  // rows of pixels, or of tiles
  bool tilemap = false;
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint32_t> tiles;
};

struct AsepriteCel {
  std::uint16_t layer = 0;
  std::int32_t x = 0;  // the top-left pixel on the canvas
  std::int32_t y = 0;
  std::uint8_t opacity = 255;
  // Moves the cel up (+) or down (-) among the layers in this frame's drawing order.
  std::int16_t z_index = 0;
  std::int32_t image = -1;         // index into AsepriteDocument::images
  std::int32_t linked_frame = -1;  // the frame whose pixels and place a linked cel shows
};

struct AsepriteFrame {
  std::uint32_t duration_ms = 0;
  std::vector<AsepriteCel> cels;  // at most one per layer, by layer
};

enum class AsepriteDirection : std::uint8_t {
  kForward = 0,
  kReverse = 1,
  kPingPong = 2,
  kPingPongReverse = 3,
};

struct AsepriteTag {
  std::string name;
  std::uint16_t from = 0;
  std::uint16_t to = 0;  // inclusive, from <= to < frame count
  AsepriteDirection direction = AsepriteDirection::kForward;
  std::uint16_t repeat = 0;  // 0: not given
};

// The palette from `first_frame` on (until the next one). Entries beyond `size`, and every
// entry of a file without a palette, are opaque black.
struct AsepritePalette {
  std::uint32_t first_frame = 0;
  std::uint32_t size = 0;  // entries the file gives; only the first 256 are kept
  std::array<Rgba, 256> colors{};
};

struct AsepriteTileset {
  std::uint32_t id = 0;
  std::uint32_t tile_count = 0;
  std::uint32_t tile_width = 0;
  std::uint32_t tile_height = 0;
  std::string name;
  // The tiles one below the other (tile_width x tile_height each) in the file's depth; empty
  // when the tiles live in another file.
  bool tiles_inside = false;
  std::vector<std::uint8_t> pixels;
};

struct AsepriteDocument {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  AsepriteDepth depth = AsepriteDepth::kRgba;
  // Indexed files: the index that is transparent in every layer but the background.
  std::uint8_t transparent_index = 0;
  // Groups are composed on their own first, then put on the frame with their blend mode and
  // opacity; otherwise their children are composed straight onto the frame.
  bool compose_groups = false;
  std::vector<AsepriteFrame> frames;
  std::vector<AsepriteLayer> layers;
  std::vector<AsepriteTag> tags;
  std::vector<AsepritePalette> palettes;  // at least one, by first_frame ascending
  std::vector<AsepriteTileset> tilesets;
  std::vector<AsepriteImage> images;
};

inline std::uint32_t BytesPerPixel(AsepriteDepth depth) {
  return static_cast<std::uint32_t>(depth);
}

// The palette that frame `frame` uses.
const AsepritePalette& PaletteAt(const AsepriteDocument& document, std::uint32_t frame);

// The cel of `layer` in `frame`, or null.
const AsepriteCel* CelAt(const AsepriteDocument& document, std::uint32_t frame,
                         std::uint32_t layer);

}  // namespace tamblin::aseprite
