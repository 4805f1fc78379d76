#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture_writers/picture_data.h"

namespace tamblin::picture_writers {

// An `.aseprite` file field by field: the 128-byte header, then each frame's 16-byte header and
// its chunks. Sizes and counts are worked out from what is given unless a test sets them, and
// every field may hold a value no reader accepts, for the files a reader must refuse.

// Chunk types, as the files number them.
enum AseChunkType : std::uint16_t {
  kAseOldPalette = 0x0004,
  kAseOldPalette64 = 0x0011,
  kAseLayer = 0x2004,
  kAseCel = 0x2005,
  kAseCelExtra = 0x2006,
  kAseColorProfile = 0x2007,
  kAseExternalFiles = 0x2008,
  kAseMask = 0x2016,
  kAsePath = 0x2017,
  kAseTags = 0x2018,
  kAsePalette = 0x2019,
  kAseUserData = 0x2020,
  kAseSlice = 0x2022,
  kAseTileset = 0x2023,
};

struct AseChunk {
  std::uint16_t type = 0;
  Bytes data;
  std::optional<std::uint32_t> size;  // the size field; 6 + data by default
};

struct AseFrame {
  std::uint16_t duration_ms = 100;
  std::vector<AseChunk> chunks;
  std::uint16_t magic = 0xF1FA;
  std::optional<std::uint32_t> size;       // 16 + the chunks by default
  std::optional<std::uint16_t> old_count;  // the chunk count, 0xFFFF from 0xFFFF on
  std::optional<std::uint32_t> new_count;  // the chunk count
};

struct AseFile {
  std::optional<std::uint32_t> file_size;  // the bytes written by default
  std::uint16_t magic = 0xA5E0;
  std::optional<std::uint16_t> frame_count;  // frames.size() by default
  std::uint16_t width = 1;
  std::uint16_t height = 1;
  std::uint16_t depth = 32;
  std::uint32_t flags = 1;  // layer opacity valid
  std::uint16_t speed_ms = 100;
  std::uint8_t transparent_index = 0;
  std::uint16_t color_count = 256;
  std::vector<AseFrame> frames;

  Bytes Build() const;
};

// Layer flags and types.
inline constexpr std::uint16_t kAseVisible = 1;
inline constexpr std::uint16_t kAseEditable = 2;
inline constexpr std::uint16_t kAseBackground = 8;
inline constexpr std::uint16_t kAseReference = 64;
inline constexpr std::uint16_t kAseImageLayer = 0;
inline constexpr std::uint16_t kAseGroupLayer = 1;
inline constexpr std::uint16_t kAseTilemapLayer = 2;

struct AseLayer {
  std::uint16_t flags = kAseVisible | kAseEditable;
  std::uint16_t type = kAseImageLayer;
  std::uint16_t child_level = 0;
  std::uint16_t blend = 0;
  std::uint8_t opacity = 255;
  std::string name;
  std::uint32_t tileset = 0;  // tilemap layers
  bool uuid = false;          // a 16-byte id follows (header flag 4)
};
AseChunk LayerChunk(const AseLayer& layer);

// Cel types.
inline constexpr std::uint16_t kAseRawCel = 0;
inline constexpr std::uint16_t kAseLinkedCel = 1;
inline constexpr std::uint16_t kAseCompressedCel = 2;
inline constexpr std::uint16_t kAseTilemapCel = 3;

struct AseCel {
  std::uint16_t layer = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint8_t opacity = 255;
  std::uint16_t type = kAseCompressedCel;
  std::int16_t z_index = 0;
  // Raw and compressed images: size in pixels and the pixels (PIXEL rows); tilemaps: size in
  // tiles and the tile values at bits_per_tile.
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  Bytes pixels;
  std::vector<std::uint32_t> tiles;
  std::uint16_t bits_per_tile = 32;
  std::uint32_t index_mask = 0x1FFFFFFF;
  std::uint32_t flip_x_mask = 0x80000000;
  std::uint32_t flip_y_mask = 0x40000000;
  std::uint32_t flip_diagonal_mask = 0x20000000;
  std::uint16_t linked_frame = 0;
  // Written in place of the compressed pixels or tiles, when set.
  std::optional<Bytes> stream;
};
AseChunk CelChunk(const AseCel& cel);

struct AsePaletteEntry {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  std::optional<std::string> name;
};
struct AsePalette {
  std::optional<std::uint32_t> size;  // first + entries by default
  std::uint32_t first = 0;
  std::optional<std::uint32_t> last;  // first + entries - 1 by default
  std::vector<AsePaletteEntry> entries;
};
AseChunk PaletteChunk(const AsePalette& palette);

// An old palette chunk: packets of entries to skip and colours (components 0 .. 255, or 0 .. 63
// in the 6-bit kind); a packet of 256 colours is written with the count 0.
struct AseOldPacket {
  std::uint8_t skip = 0;
  std::vector<Rgb> colors;
};
AseChunk OldPaletteChunk(const std::vector<AseOldPacket>& packets, bool six_bits);

struct AseTag {
  std::uint16_t from = 0;
  std::uint16_t to = 0;
  std::uint8_t direction = 0;  // 0 forward, 1 reverse, 2 ping-pong, 3 ping-pong reverse
  std::uint16_t repeat = 0;
  Rgb colour{0, 0, 0};
  std::string name;
};
AseChunk TagsChunk(const std::vector<AseTag>& tags);

inline constexpr std::uint32_t kAseTilesetExternal = 1;
inline constexpr std::uint32_t kAseTilesetInside = 2;
inline constexpr std::uint32_t kAseTilesetZeroEmpty = 4;

struct AseTileset {
  std::uint32_t id = 0;
  std::uint32_t flags = kAseTilesetInside | kAseTilesetZeroEmpty;
  std::uint32_t tile_count = 0;
  std::uint16_t tile_width = 0;
  std::uint16_t tile_height = 0;
  std::int16_t base_index = 1;
  std::string name;
  std::uint32_t external_file = 0;
  std::uint32_t external_id = 0;
  Bytes pixels;  // the tiles one below the other, PIXELs
  std::optional<Bytes> stream;
};
AseChunk TilesetChunk(const AseTileset& tileset);

// Chunks a reader steps over, each with plausible contents.
AseChunk UserDataChunk(const std::string& text, std::optional<Rgb> colour);
AseChunk ColorProfileChunk(std::uint16_t type, const Bytes& icc);  // 1 sRGB, 2 ICC
AseChunk CelExtraChunk();
AseChunk ExternalFilesChunk(const std::string& file_name);
AseChunk MaskChunk(std::uint16_t width, std::uint16_t height);
AseChunk PathChunk();
AseChunk SliceChunk(const std::string& name);

// A zlib stream of `bytes`.
Bytes ZlibCompress(const Bytes& bytes);

}  // namespace tamblin::picture_writers
