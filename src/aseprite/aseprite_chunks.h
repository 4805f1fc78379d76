#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tamblin::aseprite {

// The `.aseprite` container: a 128-byte header, then frames of chunks. This walks it and hands
// every chunk, whole and inside its frame, to a sink; what a chunk means is the sink's business.

inline constexpr std::size_t kAsepriteHeaderSize = 128;
inline constexpr std::size_t kAsepriteFrameHeaderSize = 16;
inline constexpr std::size_t kAsepriteChunkHeaderSize = 6;

// Header flags.
inline constexpr std::uint32_t kAsepriteLayerOpacityValid = 1;
inline constexpr std::uint32_t kAsepriteGroupsComposed = 2;  // group blend and opacity valid
inline constexpr std::uint32_t kAsepriteLayerUuids = 4;

enum AsepriteChunkType : std::uint16_t {
  kAsepriteOldPalette = 0x0004,    // 8-bit components
  kAsepriteOldPalette64 = 0x0011,  // 6-bit components
  kAsepriteLayerChunk = 0x2004,
  kAsepriteCelChunk = 0x2005,
  kAsepriteCelExtraChunk = 0x2006,
  kAsepriteColorProfileChunk = 0x2007,
  kAsepriteExternalFilesChunk = 0x2008,
  kAsepriteMaskChunk = 0x2016,
  kAsepritePathChunk = 0x2017,
  kAsepriteTagsChunk = 0x2018,
  kAsepritePaletteChunk = 0x2019,
  kAsepriteUserDataChunk = 0x2020,
  kAsepriteSliceChunk = 0x2022,
  kAsepriteTilesetChunk = 0x2023,
};

// The header's fields, checked: the magic number, the file size against the bytes given, a
// colour depth of 8, 16 or 32, at least one frame and a canvas within the picture limits.
struct AsepriteHeader {
  std::uint32_t file_size;
  std::uint16_t frames;
  std::uint16_t width;
  std::uint16_t height;
  std::uint16_t depth_bits;
  std::uint32_t flags;
  std::uint16_t speed_ms;  // the old per-file frame time
  std::uint8_t transparent_index;
  std::uint16_t color_count;  // 0 means 256
};

struct AsepriteChunk {
  std::uint32_t frame;
  std::uint16_t type;
  const std::uint8_t* data;  // after the six bytes of size and type
  std::size_t size;
};

// Receives the frames and chunks in file order. A false result stops the walk; `reason` then
// says why (the text after "Aseprite: ").
class AsepriteChunkSink {
 public:
  virtual ~AsepriteChunkSink() = default;
  virtual bool BeginFrame(std::uint32_t frame, std::uint16_t duration_ms, std::string* reason) = 0;
  virtual bool Chunk(const AsepriteChunk& chunk, std::string* reason) = 0;
  virtual bool EndFrame(std::uint32_t frame, std::string* reason) = 0;
};

// The header alone; false with the reason when it is refused.
bool ReadAsepriteHeader(const std::uint8_t* bytes, std::size_t size, AsepriteHeader* header,
                        std::string* reason);

// The header, then every frame and chunk to the sink. Refuses a frame that runs past the end of
// the file or lacks its magic number, and a chunk shorter than its own header or running past
// its frame.
bool WalkAsepriteFile(const std::uint8_t* bytes, std::size_t size, AsepriteHeader* header,
                      AsepriteChunkSink* sink, std::string* reason);

}  // namespace tamblin::aseprite
