// `.aseprite` reader: the chunks of the container (aseprite_chunks.cpp) into a document.
//
// What we read of each chunk (little-endian; STRING is a word of length and that many UTF-8
// bytes; PIXEL is 1 byte (index), 2 (grey, alpha) or 4 (red, green, blue, alpha)):
// - 0x2004 layer: flags (1 visible, 8 background, 64 reference), type (0 image, 1 group,
//   2 tilemap), child level, 2 ignored words, blend mode, opacity, 3 reserved, name; a tilemap
//   layer then names its tileset (4); with header flag 4 a 16-byte id follows. Layers are listed
//   bottom to top; a layer of child level n + 1 belongs to the last group of level n.
// - 0x2005 cel: layer index, x, y (signed), opacity, type, z-index (signed), 5 reserved; then
//   type 0 raw: width, height, PIXEL rows; 1 linked: the frame whose cel it shows; 2 compressed
//   image: width, height, a zlib stream of the raw rows; 3 compressed tilemap: width and height
//   in tiles, bits per tile (8, 16, 32), masks of the tile index and of the x, y and diagonal
//   flips (4 each), 10 reserved, a zlib stream of the tile rows.
// - 0x2018 tags: count, 8 reserved; each: from, to, direction (0 forward, 1 reverse, 2 ping-pong,
//   3 ping-pong reverse), repeat, 6 reserved, 3 of colour, 1 extra, name.
// - 0x2019 palette: new size, first and last index changed (4 each), 8 reserved; each entry:
//   flags (1: a name follows), red, green, blue, alpha, name. A frame's new palette outdoes its
//   old ones: 0x0004 (8-bit components) and 0x0011 (6-bit), both a count of packets, each
//   packet entries to skip, a count (0 means 256) and red, green, blue per colour.
// - 0x2023 tileset: id, flags (1 external file, 2 tiles inside, 4 tile 0 is the empty tile;
//   otherwise a tile whose index bits are all set is), tile count, tile width and height, base
//   index, 14 reserved, name; with flag 1 two words of the external file; with flag 2 the size
//   of a zlib stream of all tiles one below the other, then the stream.
// Every other chunk (cel extra, colour profile, external files, mask, path, user data, slices,
// and any type we do not know) is skipped by its size; a colour profile is ignored.
#include "aseprite/aseprite_reader.h"

#include <algorithm>
#include <new>
#include <utility>

#include "aseprite/aseprite_chunks.h"
#include "common/byte_reader.h"
#include "common/message_box.h"
#include "png/zlib_inflate.h"

namespace tamblin::aseprite {

namespace {

constexpr std::uint16_t kLayerVisible = 1;
constexpr std::uint16_t kLayerBackground = 8;
constexpr std::uint16_t kLayerReference = 64;
constexpr std::uint32_t kTilesetExternal = 1;
constexpr std::uint32_t kTilesetInside = 2;
constexpr std::uint32_t kTilesetZeroIsEmpty = 4;
// The editor's default frame time, for a file that gives none at all.
constexpr std::uint32_t kDefaultDurationMs = 100;

bool Fail(std::string* reason, const char* text) {
  *reason = text;
  return false;
}

// The fields of one chunk, read in order. A read past the chunk's end gives 0 and marks the
// chunk cut short, so a handler reads a group of fields and checks once.
class Fields {
 public:
  Fields(const AsepriteChunk& chunk, const char* name)
      : reader_(chunk.data, chunk.size), name_(name) {}

  bool Take(std::size_t count, const std::uint8_t** bytes) {
    if (ok_ && reader_.Take(count, bytes)) return true;
    ok_ = false;
    return false;
  }
  std::uint8_t U8() {
    const std::uint8_t* p;
    return Take(1, &p) ? p[0] : 0;
  }
  std::uint16_t U16() {
    const std::uint8_t* p;
    return Take(2, &p) ? common::Le16(p) : 0;
  }
  std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
  std::uint32_t U32() {
    const std::uint8_t* p;
    return Take(4, &p) ? common::Le32(p) : 0;
  }
  void Skip(std::size_t count) {
    const std::uint8_t* p;
    Take(count, &p);
  }
  std::string String() {
    const std::uint16_t length = U16();
    const std::uint8_t* p;
    if (!Take(length, &p)) return {};
    return std::string(reinterpret_cast<const char*>(p), length);
  }
  void SkipString() { Skip(U16()); }
  // Everything left of the chunk.
  void Rest(const std::uint8_t** bytes, std::size_t* size) {
    *bytes = reader_.cursor();
    *size = ok_ ? reader_.Remaining() : 0;
    reader_.MoveTo(reader_.end());
  }
  bool ok() const { return ok_; }
  bool CutShort(std::string* reason) const {
    *reason = std::string(name_) + " chunk is cut short";
    return false;
  }

 private:
  common::ByteReader reader_;
  const char* name_;
  bool ok_ = true;
};

struct TileMasks {
  std::uint32_t index = 0;
  std::uint32_t flip_x = 0;
  std::uint32_t flip_y = 0;
  std::uint32_t flip_diagonal = 0;
};

struct PaletteState {
  std::uint32_t size = 0;
  std::array<Rgba, 256> colors{};
};

constexpr Rgba kOpaqueBlack{0, 0, 0, 255};

struct ReadState {
  AsepriteHeader header{};
  AsepriteDocument document;
  std::uint32_t frame = 0;
  // The palette before this frame's chunks, and this frame's changes by new and old chunks.
  PaletteState palette;
  PaletteState new_palette;
  PaletteState old_palette;
  bool new_palette_seen = false;
  bool old_palette_seen = false;
  // The last layer read at each child level, for nesting the next one.
  std::vector<std::uint32_t> levels;
  // Per layer: the tileset id a tilemap layer names. Per tileset: whether tile 0 is the empty
  // tile. Per image: how a tilemap's values hold index and flips.
  std::vector<std::uint32_t> layer_tileset_ids;
  std::vector<bool> zero_is_empty;
  std::vector<TileMasks> tile_masks;
  std::uint64_t decoded_bytes = 0;
};

// Counts bytes of pixels or tiles against the file's budget before they are allocated.
bool Budget(ReadState& state, std::uint64_t bytes, std::string* reason) {
  if (bytes > kAsepriteMaxDecodedBytes - state.decoded_bytes) {
    return Fail(reason, "pixel data too large");
  }
  state.decoded_bytes += bytes;
  return true;
}

// Inflates a cel's or tileset's stream into exactly `out`; `what` names it in the reasons.
bool InflateInto(const std::uint8_t* stream, std::size_t stream_size, std::uint8_t* out,
                 std::size_t out_size, const char* what, std::string* reason) {
  switch (png::InflateZlibExactly(stream, stream_size, out, out_size)) {
    case png::InflateResult::kExact:
      return true;
    case png::InflateResult::kTooMuch:
      *reason = std::string(what) + " inflates to more than its size";
      return false;
    case png::InflateResult::kTooLittle:
      *reason = std::string(what) + " inflates to less than its size";
      return false;
    case png::InflateResult::kNoMemory:
      return Fail(reason, "no memory for decompression");
    case png::InflateResult::kCorrupt:
    default:
      *reason = std::string("corrupt ") + what;
      return false;
  }
}

// A stream too short to give `size` bytes at all; caught before the bytes are allocated.
bool StreamTooShort(std::size_t stream_size, std::uint64_t size) {
  return size > (std::uint64_t{stream_size} + 1) * png::kMaxDeflateExpansion;
}

bool CelSizeAllowed(std::uint64_t width, std::uint64_t height, std::uint64_t bytes) {
  return width <= common::kMaxPictureSide && height <= common::kMaxPictureSide &&
         bytes <= common::kMaxPixelBlockBytes;
}

AsepriteDepth DepthOf(const AsepriteHeader& header) {
  return header.depth_bits == 8    ? AsepriteDepth::kIndexed
         : header.depth_bits == 16 ? AsepriteDepth::kGray
                                   : AsepriteDepth::kRgba;
}

bool HandleLayer(ReadState& state, Fields& fields, std::string* reason) {
  const std::uint16_t flags = fields.U16();
  const std::uint16_t type = fields.U16();
  const std::uint16_t level = fields.U16();
  fields.Skip(4);  // default width and height, unused
  const std::uint16_t blend = fields.U16();
  const std::uint8_t opacity = fields.U8();
  fields.Skip(3);
  std::string name = fields.String();
  const std::uint32_t tileset_id = type == 2 ? fields.U32() : 0;
  if (state.header.flags & kAsepriteLayerUuids) fields.Skip(16);
  if (!fields.ok()) return fields.CutShort(reason);

  std::vector<AsepriteLayer>& layers = state.document.layers;
  if (layers.size() >= kAsepriteMaxLayers) return Fail(reason, "more than 4096 layers");
  if (type > 2) return Fail(reason, "unknown layer type");
  if (blend >= kBlendModeCount) return Fail(reason, "unknown blend mode");
  if (level > state.levels.size() ||
      (level > 0 && layers[state.levels[level - 1]].type != AsepriteLayerType::kGroup)) {
    return Fail(reason, "layer nested in no group");
  }
  AsepriteLayer layer;
  layer.name = std::move(name);
  layer.type = static_cast<AsepriteLayerType>(type);
  layer.parent = level > 0 ? static_cast<std::int32_t>(state.levels[level - 1]) : -1;
  layer.visible = (flags & kLayerVisible) != 0;
  layer.background = (flags & kLayerBackground) != 0;
  layer.reference = (flags & kLayerReference) != 0;
  // A group's blend mode and opacity count only when the file composes groups on their own.
  const bool group = layer.type == AsepriteLayerType::kGroup;
  const bool modes_valid = !group || (state.header.flags & kAsepriteGroupsComposed);
  const bool opacity_valid =
      group ? modes_valid : (state.header.flags & kAsepriteLayerOpacityValid) != 0;
  layer.blend = modes_valid ? static_cast<BlendMode>(blend) : BlendMode::kNormal;
  layer.opacity = opacity_valid ? opacity : 255;
  state.levels.resize(level);
  state.levels.push_back(static_cast<std::uint32_t>(layers.size()));
  layers.push_back(std::move(layer));
  state.layer_tileset_ids.push_back(tileset_id);
  return true;
}

// Adds an image of width x height units of `unit` bytes, within the limits and the budget.
bool NewImage(ReadState& state, std::uint32_t width, std::uint32_t height, std::uint32_t unit,
              bool tilemap, std::int32_t* index, std::string* reason) {
  const std::uint64_t bytes = std::uint64_t{width} * height * unit;
  if (!CelSizeAllowed(width, height, bytes)) return Fail(reason, "cel too large");
  if (!Budget(state, bytes, reason)) return false;
  AsepriteImage image;
  image.width = width;
  image.height = height;
  image.tilemap = tilemap;
  if (tilemap) {
    image.tiles.resize(std::size_t{width} * height);
  } else {
    image.pixels.resize(static_cast<std::size_t>(bytes));
  }
  *index = static_cast<std::int32_t>(state.document.images.size());
  state.document.images.push_back(std::move(image));
  state.tile_masks.push_back({});
  return true;
}

bool ReadTilemap(ReadState& state, Fields& fields, AsepriteCel* cel, std::string* reason) {
  const std::uint16_t width = fields.U16();
  const std::uint16_t height = fields.U16();
  const std::uint16_t bits = fields.U16();
  TileMasks masks;
  masks.index = fields.U32();
  masks.flip_x = fields.U32();
  masks.flip_y = fields.U32();
  masks.flip_diagonal = fields.U32();
  fields.Skip(10);
  if (!fields.ok()) return fields.CutShort(reason);
  if (bits != 8 && bits != 16 && bits != 32)
    return Fail(reason, "tiles of neither 8, 16 nor 32 bits");
  const std::uint32_t tile_bytes = bits / 8;
  const std::uint8_t* stream;
  std::size_t stream_size;
  fields.Rest(&stream, &stream_size);
  const std::uint64_t raw_size = std::uint64_t{width} * height * tile_bytes;
  if (!CelSizeAllowed(width, height, std::uint64_t{width} * height * 4)) {
    return Fail(reason, "cel too large");
  }
  if (StreamTooShort(stream_size, raw_size)) {
    return Fail(reason, "compressed tilemap inflates to less than its size");
  }
  if (!NewImage(state, width, height, 4, true, &cel->image, reason)) return false;
  state.tile_masks.back() = masks;
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(raw_size));
  if (!InflateInto(stream, stream_size, raw.data(), raw.size(), "compressed tilemap", reason)) {
    return false;
  }
  std::vector<std::uint32_t>& tiles = state.document.images.back().tiles;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const std::uint8_t* p = raw.data() + i * tile_bytes;
    tiles[i] = tile_bytes == 1 ? p[0] : tile_bytes == 2 ? common::Le16(p) : common::Le32(p);
  }
  return true;
}

bool HandleCel(ReadState& state, Fields& fields, std::string* reason) {
  AsepriteCel cel;
  cel.layer = fields.U16();
  cel.x = fields.S16();
  cel.y = fields.S16();
  cel.opacity = fields.U8();
  const std::uint16_t type = fields.U16();
  cel.z_index = fields.S16();
  fields.Skip(5);
  if (!fields.ok()) return fields.CutShort(reason);
  const std::uint32_t bpp = BytesPerPixel(state.document.depth);
  switch (type) {
    case 0: {  // raw
      const std::uint16_t width = fields.U16();
      const std::uint16_t height = fields.U16();
      if (!fields.ok()) return fields.CutShort(reason);
      // The pixels are taken from the chunk before their copy is allocated.
      const std::uint64_t bytes = std::uint64_t{width} * height * bpp;
      if (!CelSizeAllowed(width, height, bytes)) return Fail(reason, "cel too large");
      const std::uint8_t* raw;
      if (!fields.Take(static_cast<std::size_t>(bytes), &raw)) {
        return Fail(reason, "raw cel shorter than its size");
      }
      if (!NewImage(state, width, height, bpp, false, &cel.image, reason)) return false;
      std::vector<std::uint8_t>& pixels = state.document.images.back().pixels;
      std::copy(raw, raw + pixels.size(), pixels.begin());
      break;
    }
    case 1: {  // linked
      cel.linked_frame = fields.U16();
      if (!fields.ok()) return fields.CutShort(reason);
      break;
    }
    case 2: {  // compressed image
      const std::uint16_t width = fields.U16();
      const std::uint16_t height = fields.U16();
      if (!fields.ok()) return fields.CutShort(reason);
      const std::uint8_t* stream;
      std::size_t stream_size;
      fields.Rest(&stream, &stream_size);
      const std::uint64_t bytes = std::uint64_t{width} * height * bpp;
      if (!CelSizeAllowed(width, height, bytes)) return Fail(reason, "cel too large");
      if (StreamTooShort(stream_size, bytes)) {
        return Fail(reason, "compressed cel inflates to less than its size");
      }
      if (!NewImage(state, width, height, bpp, false, &cel.image, reason)) return false;
      std::vector<std::uint8_t>& pixels = state.document.images.back().pixels;
      if (!InflateInto(stream, stream_size, pixels.data(), pixels.size(), "compressed cel",
                       reason)) {
        return false;
      }
      break;
    }
    case 3:
      if (!ReadTilemap(state, fields, &cel, reason)) return false;
      break;
    default:
      return Fail(reason, "unknown cel type");
  }
  state.document.frames.back().cels.push_back(cel);
  return true;
}

bool HandleTags(ReadState& state, Fields& fields, std::string* reason) {
  const std::uint16_t count = fields.U16();
  fields.Skip(8);
  for (std::uint32_t i = 0; i < count; ++i) {
    AsepriteTag tag;
    tag.from = fields.U16();
    tag.to = fields.U16();
    const std::uint8_t direction = fields.U8();
    tag.repeat = fields.U16();
    fields.Skip(6 + 3 + 1);  // reserved, the old colour, an extra byte
    tag.name = fields.String();
    if (!fields.ok()) return fields.CutShort(reason);
    if (tag.from > tag.to) return Fail(reason, "tag ends before it starts");
    if (tag.to >= state.header.frames) return Fail(reason, "tag beyond the last frame");
    if (direction > 3) return Fail(reason, "unknown tag direction");
    tag.direction = static_cast<AsepriteDirection>(direction);
    state.document.tags.push_back(std::move(tag));
  }
  return fields.ok() || fields.CutShort(reason);
}

// Entries from `size` on are unset: opaque black, as in a file that gives none.
void ClearBeyondSize(PaletteState& palette) {
  for (std::uint32_t i = std::min<std::uint32_t>(palette.size, 256); i < 256; ++i) {
    palette.colors[i] = kOpaqueBlack;
  }
}

bool HandlePalette(ReadState& state, Fields& fields, std::string* reason) {
  const std::uint32_t size = fields.U32();
  const std::uint32_t first = fields.U32();
  const std::uint32_t last = fields.U32();
  fields.Skip(8);
  if (!fields.ok()) return fields.CutShort(reason);
  if (first > last || last >= size) return Fail(reason, "palette entries beyond its size");
  PaletteState work = state.new_palette_seen ? state.new_palette : state.palette;
  work.size = size;
  // Each entry takes at least six bytes, so a forged range ends at the chunk's end.
  for (std::uint64_t i = first; i <= last; ++i) {
    const std::uint16_t flags = fields.U16();
    Rgba colour;
    colour.r = fields.U8();
    colour.g = fields.U8();
    colour.b = fields.U8();
    colour.a = fields.U8();
    if (flags & 1) fields.SkipString();
    if (!fields.ok()) return fields.CutShort(reason);
    if (i < 256) work.colors[i] = colour;
  }
  ClearBeyondSize(work);
  state.new_palette = work;
  state.new_palette_seen = true;
  return true;
}

template <bool kSixBits>
bool HandleOldPalette(ReadState& state, Fields& fields, std::string* reason) {
  PaletteState work = state.old_palette_seen ? state.old_palette : state.palette;
  const std::uint16_t packets = fields.U16();
  std::uint32_t index = 0;
  for (std::uint32_t p = 0; p < packets; ++p) {
    index += fields.U8();
    const std::uint32_t count = fields.U8();
    const std::uint32_t colours = count == 0 ? 256 : count;
    for (std::uint32_t c = 0; c < colours; ++c, ++index) {
      std::uint8_t rgb[3] = {fields.U8(), fields.U8(), fields.U8()};
      if (!fields.ok()) return fields.CutShort(reason);
      if constexpr (kSixBits) {
        for (std::uint8_t& v : rgb) {
          v = std::min<std::uint8_t>(v, 63);
          v = static_cast<std::uint8_t>((v << 2) | (v >> 4));
        }
      }
      if (index < 256) work.colors[index] = {rgb[0], rgb[1], rgb[2], 255};
    }
    work.size = std::max(work.size, index);
  }
  if (!fields.ok()) return fields.CutShort(reason);
  state.old_palette = work;
  state.old_palette_seen = true;
  return true;
}

bool HandleTileset(ReadState& state, Fields& fields, std::string* reason) {
  AsepriteTileset tileset;
  tileset.id = fields.U32();
  const std::uint32_t flags = fields.U32();
  tileset.tile_count = fields.U32();
  tileset.tile_width = fields.U16();
  tileset.tile_height = fields.U16();
  fields.Skip(2 + 14);  // base index, reserved
  tileset.name = fields.String();
  if (flags & kTilesetExternal) fields.Skip(8);
  if (!fields.ok()) return fields.CutShort(reason);
  if (tileset.tile_count > kAsepriteMaxTiles) return Fail(reason, "more than 65536 tiles");
  if (flags & kTilesetInside) {
    const std::uint32_t stream_size = fields.U32();
    const std::uint8_t* stream;
    if (!fields.Take(stream_size, &stream)) return fields.CutShort(reason);
    const std::uint64_t bytes = std::uint64_t{tileset.tile_width} * tileset.tile_height *
                                tileset.tile_count * BytesPerPixel(state.document.depth);
    if (!CelSizeAllowed(tileset.tile_width, tileset.tile_height, bytes)) {
      return Fail(reason, "tileset too large");
    }
    if (StreamTooShort(stream_size, bytes)) {
      return Fail(reason, "compressed tileset inflates to less than its size");
    }
    if (!Budget(state, bytes, reason)) return false;
    tileset.pixels.resize(static_cast<std::size_t>(bytes));
    if (!InflateInto(stream, stream_size, tileset.pixels.data(), tileset.pixels.size(),
                     "compressed tileset", reason)) {
      return false;
    }
    tileset.tiles_inside = true;
  }
  state.document.tilesets.push_back(std::move(tileset));
  state.zero_is_empty.push_back((flags & kTilesetZeroIsEmpty) != 0);
  return true;
}

using ChunkHandler = bool (*)(ReadState&, Fields&, std::string*);

struct HandlerRow {
  std::uint16_t type;
  const char* name;
  ChunkHandler handle;
};

// The chunks that make up what a frame shows; every other type is skipped by its size.
constexpr HandlerRow kHandlers[] = {
    {kAsepriteOldPalette, "old palette", HandleOldPalette<false>},
    {kAsepriteOldPalette64, "old palette", HandleOldPalette<true>},
    {kAsepriteLayerChunk, "layer", HandleLayer},
    {kAsepriteCelChunk, "cel", HandleCel},
    {kAsepriteTagsChunk, "tags", HandleTags},
    {kAsepritePaletteChunk, "palette", HandlePalette},
    {kAsepriteTilesetChunk, "tileset", HandleTileset},
};

class DocumentSink : public AsepriteChunkSink {
 public:
  explicit DocumentSink(ReadState* state) : state_(*state) {}

  bool BeginFrame(std::uint32_t frame, std::uint16_t duration_ms, std::string*) override {
    if (frame == 0) Start();
    state_.frame = frame;
    // A frame without a time of its own takes the file's old per-file time.
    AsepriteFrame entry;
    entry.duration_ms = duration_ms != 0              ? duration_ms
                        : state_.header.speed_ms != 0 ? state_.header.speed_ms
                                                      : kDefaultDurationMs;
    state_.document.frames.push_back(std::move(entry));
    state_.new_palette_seen = state_.old_palette_seen = false;
    return true;
  }

  bool Chunk(const AsepriteChunk& chunk, std::string* reason) override {
    for (const HandlerRow& row : kHandlers) {
      if (row.type == chunk.type) {
        Fields fields(chunk, row.name);
        return row.handle(state_, fields, reason);
      }
    }
    return true;
  }

  bool EndFrame(std::uint32_t frame, std::string*) override {
    if (!state_.new_palette_seen && !state_.old_palette_seen) return true;
    const PaletteState& changed = state_.new_palette_seen ? state_.new_palette : state_.old_palette;
    // A palette chunk that repeats the palette in use starts no new one.
    if (changed.size == state_.palette.size && changed.colors == state_.palette.colors) return true;
    state_.palette = changed;
    std::vector<AsepritePalette>& palettes = state_.document.palettes;
    if (frame != 0) palettes.push_back({});
    palettes.back().first_frame = frame;
    palettes.back().size = state_.palette.size;
    palettes.back().colors = state_.palette.colors;
    return true;
  }

 private:
  // The header is known once the first frame begins.
  void Start() {
    AsepriteDocument& document = state_.document;
    const AsepriteHeader& header = state_.header;
    document.width = header.width;
    document.height = header.height;
    document.depth = DepthOf(header);
    document.transparent_index = header.transparent_index;
    document.compose_groups = (header.flags & kAsepriteGroupsComposed) != 0;
    document.frames.reserve(header.frames);
    state_.palette.size = header.color_count == 0 ? 256 : header.color_count;
    state_.palette.colors.fill(kOpaqueBlack);
    document.palettes.push_back({0, state_.palette.size, state_.palette.colors});
  }

  ReadState& state_;
};

// Tileset ids sorted for lookup: (id, index in the document).
using TilesetIndex = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

bool ResolveTilemapLayers(ReadState& state, std::string* reason) {
  AsepriteDocument& document = state.document;
  TilesetIndex index;
  for (std::uint32_t i = 0; i < document.tilesets.size(); ++i) {
    index.emplace_back(document.tilesets[i].id, i);
  }
  std::sort(index.begin(), index.end());
  for (std::size_t i = 1; i < index.size(); ++i) {
    if (index[i].first == index[i - 1].first) return Fail(reason, "two tilesets with one id");
  }
  for (std::size_t l = 0; l < document.layers.size(); ++l) {
    AsepriteLayer& layer = document.layers[l];
    if (layer.type != AsepriteLayerType::kTilemap) continue;
    const auto found = std::lower_bound(index.begin(), index.end(),
                                        std::make_pair(state.layer_tileset_ids[l], 0u));
    if (found == index.end() || found->first != state.layer_tileset_ids[l]) {
      return Fail(reason, "tilemap layer without its tileset");
    }
    if (!document.tilesets[found->second].tiles_inside) {
      return Fail(reason, "tileset kept in another file");
    }
    layer.tileset = static_cast<std::int32_t>(found->second);
  }
  return true;
}

// Each frame's cels sorted by layer, one per layer at most, each on a layer that can hold it.
bool CheckCels(ReadState& state, std::string* reason) {
  AsepriteDocument& document = state.document;
  for (AsepriteFrame& frame : document.frames) {
    std::stable_sort(frame.cels.begin(), frame.cels.end(),
                     [](const AsepriteCel& a, const AsepriteCel& b) { return a.layer < b.layer; });
    for (std::size_t i = 0; i < frame.cels.size(); ++i) {
      const AsepriteCel& cel = frame.cels[i];
      if (cel.layer >= document.layers.size()) return Fail(reason, "cel for a missing layer");
      if (i > 0 && frame.cels[i - 1].layer == cel.layer) {
        return Fail(reason, "two cels for one layer in one frame");
      }
      const AsepriteLayerType type = document.layers[cel.layer].type;
      if (type == AsepriteLayerType::kGroup) return Fail(reason, "cel on a group layer");
      if (cel.image < 0) continue;  // linked: checked with its target
      const bool tilemap = document.images[cel.image].tilemap;
      if (tilemap && type != AsepriteLayerType::kTilemap) {
        return Fail(reason, "tilemap cel on an image layer");
      }
      if (!tilemap && type == AsepriteLayerType::kTilemap) {
        return Fail(reason, "image cel on a tilemap layer");
      }
    }
  }
  return true;
}

// A linked cel shows the pixels, place and opacity of the cel of its layer in another frame,
// which must hold pixels of its own (the editor links every cel to the first one of its chain).
bool ResolveLinks(ReadState& state, std::string* reason) {
  AsepriteDocument& document = state.document;
  for (std::uint32_t f = 0; f < document.frames.size(); ++f) {
    for (AsepriteCel& cel : document.frames[f].cels) {
      if (cel.linked_frame < 0) continue;
      if (static_cast<std::uint32_t>(cel.linked_frame) == f) {
        return Fail(reason, "linked cel points at its own frame");
      }
      const AsepriteCel* target =
          static_cast<std::uint32_t>(cel.linked_frame) < document.frames.size()
              ? CelAt(document, static_cast<std::uint32_t>(cel.linked_frame), cel.layer)
              : nullptr;
      if (target == nullptr) return Fail(reason, "linked cel points at a frame without a cel");
      if (target->linked_frame >= 0) return Fail(reason, "linked cel points at another linked cel");
      cel.x = target->x;
      cel.y = target->y;
      cel.opacity = target->opacity;
      cel.image = target->image;
    }
  }
  return true;
}

// Tile values into index and our flip bits, each index inside the layer's tileset.
bool NormaliseTiles(ReadState& state, std::string* reason) {
  AsepriteDocument& document = state.document;
  for (const AsepriteFrame& frame : document.frames) {
    for (const AsepriteCel& cel : frame.cels) {
      if (cel.linked_frame >= 0 || !document.images[cel.image].tilemap) continue;
      const std::int32_t set = document.layers[cel.layer].tileset;
      const AsepriteTileset& tileset = document.tilesets[set];
      const bool zero_is_empty = state.zero_is_empty[set];
      const TileMasks& masks = state.tile_masks[cel.image];
      for (std::uint32_t& tile : document.images[cel.image].tiles) {
        const std::uint32_t index = tile & masks.index;
        if (zero_is_empty ? index == 0 : index == masks.index) {
          tile = kAsepriteEmptyTile;
          continue;
        }
        if (index >= tileset.tile_count) return Fail(reason, "tile index beyond its tileset");
        tile = index | ((tile & masks.flip_x) ? kAsepriteTileFlipX : 0) |
               ((tile & masks.flip_y) ? kAsepriteTileFlipY : 0) |
               ((tile & masks.flip_diagonal) ? kAsepriteTileFlipDiagonal : 0);
      }
    }
  }
  return true;
}

// Composing a group on its own takes a canvas for it while its children are drawn, so the
// deepest nesting of groups decides how many canvases a frame needs at once.
bool CheckGroupCanvases(ReadState& state, std::string* reason) {
  const AsepriteDocument& document = state.document;
  if (!document.compose_groups) return true;
  // Per layer: the groups it lies in, itself included.
  std::vector<std::uint32_t> groups(document.layers.size(), 0);
  std::uint32_t deepest = 0;
  for (std::size_t i = 0; i < document.layers.size(); ++i) {
    const std::int32_t parent = document.layers[i].parent;
    groups[i] = (parent < 0 ? 0 : groups[parent]) +
                (document.layers[i].type == AsepriteLayerType::kGroup ? 1 : 0);
    deepest = std::max(deepest, groups[i]);
  }
  const std::uint64_t canvas = std::uint64_t{document.width} * document.height * 4;
  if (deepest * canvas > kAsepriteMaxDecodedBytes - state.decoded_bytes) {
    return Fail(reason, "groups nested too deep for the canvas");
  }
  return true;
}

}  // namespace

bool ReadAsepriteDocument(const std::uint8_t* bytes, std::size_t size, AsepriteDocument* document,
                          std::string* reason) {
  try {
    ReadState state;
    DocumentSink sink(&state);
    if (!WalkAsepriteFile(bytes, size, &state.header, &sink, reason)) return false;
    if (!ResolveTilemapLayers(state, reason) || !CheckCels(state, reason) ||
        !ResolveLinks(state, reason) || !NormaliseTiles(state, reason) ||
        !CheckGroupCanvases(state, reason)) {
      return false;
    }
    *document = std::move(state.document);
    return true;
  } catch (const std::bad_alloc&) {
    *reason = "not enough memory";
    return false;
  }
}

bool ReadAsepriteBytes(const std::uint8_t* bytes, std::size_t size, AsepriteDocument* document) {
  std::string reason;
  if (ReadAsepriteDocument(bytes, size, document, &reason)) return true;
  common::ErrorBox("Aseprite: " + reason);
  return false;
}

}  // namespace tamblin::aseprite
