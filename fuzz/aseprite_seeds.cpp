/*
 * Makes the starting inputs for the .aseprite fuzz target by describing small files in memory,
 * building them with the writer and putting a mode byte in front. The small helpers fill in
 * layers, cels and tilesets; each scene function adds them as chunks to an AseFile, where the
 * order of the layer chunks gives the layer numbers the cels refer to. AsepriteSeeds builds the
 * scenes, adds the two samples, runs each through OpenForm for a second, unpacked seed, and
 * finally appends damaged variants. OpenForm reads the finished bytes, not the AseFile, so its
 * offsets must agree with the file format.
 */
#include "aseprite_seeds.h"

#include <libdeflate.h>

#include <fstream>
#include <iterator>
#include <string>

#include "picture_writers/aseprite_writer.h"

namespace tamblin::fuzz {

namespace {

namespace writers = picture_writers;
using writers::AseCel;
using writers::AseChunk;
using writers::AseFile;
using writers::AseLayer;

// Little-endian, as the format stores its numbers. There is no length here, so the caller must
// know that the bytes exist.
std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t Get32(const std::uint8_t* p) {
  return std::uint32_t{Get16(p)} | (std::uint32_t{Get16(p + 2)} << 16);
}
// Keeps only the low 16 bits of `v`; OpenForm checks body sizes against 0xFFFF before it calls
// this.
void Put16(Bytes* out, std::uint32_t v) {
  out->push_back(static_cast<std::uint8_t>(v));
  out->push_back(static_cast<std::uint8_t>(v >> 8));
}

// Pixels of a small pattern: `unit` bytes per pixel, every value class once in a while.
Bytes Pixels(int count, int unit, int seed) {
  static constexpr std::uint8_t kValues[] = {0, 1, 127, 128, 254, 255, 64, 200, 33};
  Bytes out;
  // The step of 5 visits all nine values, and i / 7 shifts the pattern so that it repeats only
  // after 63 bytes instead of 9. With seed 0 the first bytes are 0, 255, 1.
  for (int i = 0; i < count * unit; ++i) out.push_back(kValues[(i * 5 + seed + i / 7) % 9]);
  return out;
}

AseLayer Layer(const std::string& name, std::uint16_t blend = 0, std::uint8_t opacity = 255,
               std::uint16_t type = writers::kAseImageLayer, std::uint16_t level = 0) {
  AseLayer layer;
  layer.name = name;
  layer.blend = blend;
  layer.opacity = opacity;
  layer.type = type;
  layer.child_level = level;
  return layer;
}

// `unit` must be the bytes per pixel of the file the cel goes into: 4 at depth 32, 2 at 16, 1 at
// 8. The default type 2 is the compressed image cel, which OpenForm later inflates.
AseCel Image(std::uint16_t layer, int x, int y, int w, int h, int unit, int seed,
             std::uint8_t opacity = 255, std::int16_t z = 0, std::uint16_t type = 2) {
  AseCel cel;
  cel.layer = layer;
  cel.x = static_cast<std::int16_t>(x);
  cel.y = static_cast<std::int16_t>(y);
  cel.width = static_cast<std::uint16_t>(w);
  cel.height = static_cast<std::uint16_t>(h);
  cel.opacity = opacity;
  cel.z_index = z;
  cel.type = type;
  cel.pixels = Pixels(w * h, unit, seed);
  return cel;
}

// A linked cel carries no pixels or size of its own; `frame` counts from 0 and must hold a cel of
// the same layer. The z-index belongs to the link, so the same pixels can take another place in
// the stack.
AseCel Link(std::uint16_t layer, std::uint16_t frame, std::int16_t z = 0) {
  AseCel cel;
  cel.layer = layer;
  cel.type = writers::kAseLinkedCel;
  cel.linked_frame = frame;
  cel.z_index = z;
  return cel;
}

writers::AseTileset Tiles(std::uint32_t id, int unit, std::uint32_t flags) {
  writers::AseTileset tileset;
  tileset.id = id;
  tileset.flags = flags;
  tileset.tile_count = 4;
  tileset.tile_width = tileset.tile_height = 3;
  // Four tiles of 3 x 3 pixels, one after the other; valid tile numbers are therefore 0 to 3.
  tileset.pixels = Pixels(4 * 9, unit, 3);
  return tileset;
}

AseFile Frames(std::uint16_t width, std::uint16_t height, std::uint16_t depth, int count) {
  AseFile file;
  file.width = width;
  file.height = height;
  file.depth = depth;
  file.frames.resize(count);
  return file;
}

void Add(AseFile& file, int frame, const AseChunk& chunk) {
  // Chunks are kept in the order of the calls, and `frame` must be below the count given to
  // Frames.
  file.frames[frame].chunks.push_back(chunk);
}

// Layers in many modes, a group passed through, z-indexes, hidden and reference layers, linked
// cels and tags of every direction.
AseFile Layered() {
  AseFile file = Frames(12, 9, 32, 3);
  AseLayer hidden = Layer("hidden"), reference = Layer("reference", 3);
  // Clearing all flags also clears the visible bit, while `reference` keeps its defaults and gains
  // one bit.
  hidden.flags = 0;
  reference.flags |= writers::kAseReference;
  // The position in this array is the layer number: base is 0, the group 1, divide 8. Level 1 puts
  // multiply and hue into the group, and dodge at level 0 ends it. The group has no cel, so no cel
  // below names layer 1.
  const AseLayer layers[] = {Layer("base"),
                             Layer("group", 1, 80, writers::kAseGroupLayer),
                             Layer("multiply", 1, 200, 0, 1),
                             Layer("hue", 12, 255, 0, 1),
                             Layer("dodge", 6, 128),
                             Layer("soft", 9, 90),
                             hidden,
                             reference,
                             Layer("divide", 18, 254)};
  for (const AseLayer& layer : layers) Add(file, 0, writers::LayerChunk(layer));
  // The third number takes the directions 0 to 3 in turn. The frame ranges overlap, and the last
  // tag covers frame 2 alone.
  Add(file, 0,
      writers::TagsChunk({{0, 2, 0, 0, {}, "f"},
                          {0, 1, 1, 1, {}, "r"},
                          {1, 2, 2, 2, {}, "p"},
                          {2, 2, 3, 0, {}, "q"}}));
  Add(file, 0, writers::CelChunk(Image(0, 0, 0, 12, 9, 4, 0)));
  // Starts at x = -2, so its first two columns fall outside the canvas; the next cel does the same
  // with its top row.
  Add(file, 0, writers::CelChunk(Image(2, -2, 1, 8, 6, 4, 1, 150)));
  Add(file, 0, writers::CelChunk(Image(3, 4, -1, 7, 5, 4, 2, 255, -2)));
  Add(file, 0, writers::CelChunk(Image(4, 3, 3, 9, 7, 4, 3)));
  Add(file, 0, writers::CelChunk(Image(5, 0, 2, 5, 5, 4, 4, 77, 1)));
  Add(file, 0, writers::CelChunk(Image(6, 1, 1, 3, 3, 4, 5)));
  Add(file, 0, writers::CelChunk(Image(7, 1, 1, 3, 3, 4, 6)));
  // The one cel stored without compression; OpenForm copies such a body unchanged.
  Add(file, 0, writers::CelChunk(Image(8, 6, 0, 6, 9, 4, 7, 255, 0, writers::kAseRawCel)));
  Add(file, 1, writers::CelChunk(Link(0, 0)));
  // Shares the pixels of frame 0 but has z-index 3 where the original has 0.
  Add(file, 1, writers::CelChunk(Link(2, 0, 3)));
  Add(file, 1, writers::CelChunk(Image(4, 2, 2, 4, 4, 4, 8)));
  // Points to frame 1, where layer 4 has an image of its own, so the chain is one link long.
  Add(file, 2, writers::CelChunk(Link(4, 1)));
  return file;
}

// Groups composed on their own, nested, with their own modes and opacities.
AseFile ComposedGroups() {
  AseFile file = Frames(8, 8, 32, 2);
  // Bit 2 of the header flags declares the groups' blend modes and opacities valid; Layered does
  // not set it, which is the difference between the two scenes.
  file.flags |= 2;
  // Levels 0, 1, 2, 2, 1 nest a and b in inner and inner in outer; c returns to level 1 and so
  // belongs to outer only. Cels refer to layers 0, 3, 4 and 5, as 1 and 2 are the groups.
  const AseLayer layers[] = {Layer("base"),
                             Layer("outer", 2, 150, writers::kAseGroupLayer),
                             Layer("inner", 1, 200, writers::kAseGroupLayer, 1),
                             Layer("a", 0, 255, 0, 2),
                             Layer("b", 10, 180, 0, 2),
                             Layer("c", 15, 255, 0, 1)};
  for (const AseLayer& layer : layers) Add(file, 0, writers::LayerChunk(layer));
  Add(file, 0, writers::CelChunk(Image(0, 0, 0, 8, 8, 4, 0)));
  Add(file, 0, writers::CelChunk(Image(3, 1, 1, 5, 5, 4, 1, 255, 1)));
  Add(file, 0, writers::CelChunk(Image(4, 2, 0, 6, 6, 4, 2)));
  Add(file, 0, writers::CelChunk(Image(5, 0, 3, 8, 4, 4, 3)));
  Add(file, 1, writers::CelChunk(Link(3, 0, -1)));
  return file;
}

// An indexed file that composes exactly: a palette, a background, a tilemap with flips.
AseFile IndexedExact() {
  AseFile file = Frames(9, 7, 8, 2);
  file.transparent_index = 3;
  writers::AsePalette palette;
  for (int i = 0; i < 16; ++i) {
    palette.entries.push_back({static_cast<std::uint8_t>(i * 16),
                               static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 7),
                               255, std::nullopt});
  }
  // One named entry among unnamed ones makes the entries differ in length, so a reader cannot step
  // through them at a fixed stride.
  palette.entries[2].name = "ink";
  AseLayer background = Layer("background");
  background.flags |= writers::kAseBackground;
  Add(file, 0, writers::PaletteChunk(palette));
  Add(file, 0, writers::TilesetChunk(Tiles(1, 1, writers::kAseTilesetInside | 4)));
  AseLayer map = Layer("map", 0, 255, writers::kAseTilemapLayer);
  // Matches the id given to Tiles above, not a position in a list.
  map.tileset = 1;
  Add(file, 0, writers::LayerChunk(background));
  Add(file, 0, writers::LayerChunk(map));
  Add(file, 0, writers::LayerChunk(Layer("top")));
  Add(file, 0, writers::CelChunk(Image(0, 0, 0, 9, 7, 1, 0)));
  AseCel tiles;
  tiles.layer = 1;
  tiles.type = writers::kAseTilemapCel;
  tiles.x = -1;
  tiles.y = 1;
  tiles.width = 4;
  tiles.height = 2;
  // Four by two entries: the tile number in the low bits, the flips in the top three. 2 |
  // 0xE0000000 is tile 2 with all three flips. At 3 pixels a tile the map is 12 wide from x = -1,
  // so it passes both sides of the 9-pixel canvas.
  tiles.tiles = {0, 1, 2 | 0x80000000u, 3 | 0x40000000u, 1 | 0x20000000u, 2 | 0xE0000000u, 0, 3};
  Add(file, 0, writers::CelChunk(tiles));
  Add(file, 0, writers::CelChunk(Image(2, 2, 2, 4, 4, 1, 1)));
  // A link to a tilemap cel rather than to an image.
  Add(file, 1, writers::CelChunk(Link(1, 0)));
  Add(file, 1, writers::CelChunk(Image(2, 3, 1, 5, 3, 1, 2)));
  return file;
}

// Old palette chunks (8-bit and 6-bit), a palette change in a later frame.
AseFile OldPalettes() {
  AseFile file = Frames(5, 4, 8, 2);
  file.color_count = 32;
  std::vector<writers::Rgb> colours;
  for (int i = 0; i < 20; ++i) {
    // The largest components are 57 and 38, below 64, so the same list also fits the 6-bit chunk
    // in frame 1.
    colours.push_back({static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(i * 2), 9});
  }
  Add(file, 0, writers::OldPaletteChunk({{0, colours}, {4, colours}}, false));
  Add(file, 0, writers::LayerChunk(Layer("only")));
  Add(file, 0, writers::CelChunk(Image(0, 0, 0, 5, 4, 1, 5)));
  Add(file, 1, writers::OldPaletteChunk({{2, colours}}, true));
  // The pixels stay those of frame 0, so the palette is all that changes between the two frames.
  Add(file, 1, writers::CelChunk(Link(0, 0)));
  return file;
}

AseFile Grey() {
  AseFile file = Frames(6, 5, 16, 1);
  file.flags = 0;  // layer opacities not valid
  Add(file, 0, writers::LayerChunk(Layer("a")));
  // With the header flags at 0 this 100 is not to be applied, while the cel opacity of 99 below
  // still counts. AsepriteSeeds later damages this chunk by its position, 1, so keep the order.
  Add(file, 0, writers::LayerChunk(Layer("b", 2, 100)));
  Add(file, 0, writers::CelChunk(Image(0, 0, 0, 6, 5, 2, 0)));
  Add(file, 0, writers::CelChunk(Image(1, 1, 1, 4, 4, 2, 1, 99)));
  return file;
}

// Tilemaps of 8, 16 and 32 bits, tilesets with tile 0 empty and without.
AseFile Tilemaps() {
  AseFile file = Frames(10, 8, 32, 1);
  file.flags |= 4;  // layers carry an id
  Add(file, 0, writers::TilesetChunk(Tiles(0, 4, writers::kAseTilesetInside | 4)));
  Add(file, 0, writers::TilesetChunk(Tiles(9, 4, writers::kAseTilesetInside)));
  const std::uint16_t bits[] = {8, 16, 32};
  for (int i = 0; i < 3; ++i) {
    AseLayer map = Layer("map" + std::to_string(i), static_cast<std::uint16_t>(i * 5), 255,
                         writers::kAseTilemapLayer);
    // Tileset 9 is the one without the tile-0-empty flag, so the 16-bit map is the one whose tile
    // 0 has pixels to draw.
    map.tileset = i == 1 ? 9 : 0;
    // The layer's id and header bit 4 go together: the bit tells a reader that the layer chunks
    // are longer by the id.
    map.uuid = true;
    Add(file, 0, writers::LayerChunk(map));
    AseCel cel;
    cel.layer = static_cast<std::uint16_t>(i);
    cel.type = writers::kAseTilemapCel;
    cel.x = static_cast<std::int16_t>(i - 1);
    cel.y = static_cast<std::int16_t>(i * 2);
    cel.width = 3;
    cel.height = 2;
    cel.bits_per_tile = bits[i];
    // Index and flip masks must not overlap. With 8 bits, 0x3F leaves two bits, enough for x and y
    // but not the diagonal; with 16 bits, 0x0FFF leaves room for all three. The 32-bit map keeps
    // the defaults of AseCel.
    if (bits[i] != 32) cel.index_mask = bits[i] == 8 ? 0x3F : 0x0FFF;
    if (bits[i] == 8) cel.flip_x_mask = 0x80, cel.flip_y_mask = 0x40, cel.flip_diagonal_mask = 0;
    if (bits[i] == 16)
      cel.flip_x_mask = 0x8000, cel.flip_y_mask = 0x4000, cel.flip_diagonal_mask = 0x2000;
    cel.tiles = {1, 2, 3, 0, 1, 2};
    // 0x0FFF is the whole index mask, tile 4095, far past the four tiles there are. 1 | 0x6000 is
    // tile 1 flipped in y and along the diagonal.
    if (i == 1) cel.tiles = {0x0FFF, 0 | 0x8000, 1 | 0x6000, 2, 3 | 0x2000, 0x0FFF};
    Add(file, 0, writers::CelChunk(cel));
  }
  return file;
}

// Every chunk the reader steps over, between the ones it reads.
AseFile SkippedChunks() {
  AseFile file = Frames(4, 4, 32, 1);
  // The round brackets matter: 24 bytes of value 5, not a list of two bytes.
  Add(file, 0, writers::ColorProfileChunk(2, Bytes(24, 5)));
  Add(file, 0, writers::ExternalFilesChunk("other.aseprite"));
  Add(file, 0, writers::LayerChunk(Layer("a")));
  Add(file, 0, writers::UserDataChunk("layer note", writers::Rgb{1, 2, 3}));
  Add(file, 0, writers::CelChunk(Image(0, 0, 0, 4, 4, 4, 2)));
  Add(file, 0, writers::CelExtraChunk());
  Add(file, 0, writers::MaskChunk(4, 4));
  Add(file, 0, writers::PathChunk());
  Add(file, 0, writers::SliceChunk("slice"));
  // A type number without a name here, so the reader must get past it by its size alone.
  Add(file, 0, AseChunk{0x7777, Bytes(9, 1), {}});
  return file;
}

// Inflates a stream whose size is known; empty when it does not inflate to exactly that.
Bytes Inflate(const std::uint8_t* stream, std::size_t size, std::size_t out_size) {
  Bytes out(out_size);
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  std::size_t produced = 0;
  // libdeflate reports success for a shorter result when it is given `produced`, hence the second
  // comparison; a longer one fails for want of space.
  const bool ok = libdeflate_zlib_decompress(d, stream, size, out.data(), out.size(), &produced) ==
                      LIBDEFLATE_SUCCESS &&
                  produced == out_size;
  libdeflate_free_decompressor(d);
  return ok ? out : Bytes{};
}

// A file of ours in the open form the fuzz target packs itself (see fuzz_read_aseprite.cpp):
// streams inflated back to their pixels, sizes left out. Empty when a frame or chunk does not
// fit that form.
Bytes OpenForm(const Bytes& file) {
  // Takes the sizes and offsets in `file` as they stand, so it is meant for complete files of at
  // least 128 bytes, the header's length. AsepriteSeeds adds the damaged ones after its last call.
  const std::uint16_t depth = Get16(file.data() + 12);
  const std::size_t bpp = depth / 8;
  Bytes out(file.begin(), file.begin() + 128);
  std::size_t at = 128;
  for (std::uint16_t f = 0; f < Get16(file.data() + 6); ++f) {
    const std::uint32_t frame_size = Get32(file.data() + at);
    const std::uint32_t count = Get32(file.data() + at + 12);
    // The open form has one byte for the chunk count. The frame's own size and magic are left out.
    if (count > 255) return {};
    out.insert(out.end(), file.begin() + at + 8, file.begin() + at + 10);  // duration
    out.push_back(static_cast<std::uint8_t>(count));
    std::size_t chunk = at + 16;
    for (std::uint32_t c = 0; c < count; ++c) {
      const std::uint32_t size = Get32(file.data() + chunk);
      const std::uint16_t type = Get16(file.data() + chunk + 4);
      const std::uint8_t* data = file.data() + chunk + 6;
      Bytes body(data, data + size - 6);
      if (type == writers::kAseCel && Get16(data + 7) == writers::kAseCompressedCel) {
        // Layer, position, opacity, type, z-index, width and height take 20 bytes and stay. The
        // stream is what remains of the chunk after these and its 6-byte header, size - 26. The 6
        // x 5 grey cel inflates to 6 * 5 * 2 = 60 bytes.
        const std::size_t pixels = std::size_t{Get16(data + 16)} * Get16(data + 18) * bpp;
        body.resize(20);
        const Bytes raw = Inflate(data + 20, size - 26, pixels);
        body.insert(body.end(), raw.begin(), raw.end());
      } else if (type == writers::kAseCel && Get16(data + 7) == writers::kAseTilemapCel) {
        // A tilemap holds entries, not pixels, so the file's depth does not count: 3 x 2 tiles of
        // 16 bits are 12 bytes. The bit width and four masks stretch the fixed part to 48 bytes.
        const std::size_t bytes =
            std::size_t{Get16(data + 16)} * Get16(data + 18) * (Get16(data + 20) / 8);
        body.resize(48);
        const Bytes raw = Inflate(data + 48, size - 54, bytes);
        body.insert(body.end(), raw.begin(), raw.end());
      } else if (type == writers::kAseTileset && (data[4] & 2)) {
        // The fixed part is 34 bytes, the name, and 8 more when flag 1 refers to an external file.
        // The stream's 4-byte length follows and is dropped. Four 3 x 3 tiles at depth 32 give 144
        // bytes.
        const std::size_t fixed = 34 + Get16(data + 32) + ((data[4] & 1) ? 8 : 0);
        const std::size_t pixels =
            std::size_t{Get32(data + 8)} * Get16(data + 12) * Get16(data + 14) * bpp;
        body.resize(fixed);
        const Bytes raw = Inflate(data + fixed + 4, Get32(data + fixed), pixels);
        body.insert(body.end(), raw.begin(), raw.end());
      }
      if (body.size() > 0xFFFF) return {};
      Put16(&out, type);
      Put16(&out, static_cast<std::uint32_t>(body.size()));
      out.insert(out.end(), body.begin(), body.end());
      // Steps by the size in the original file, not by the rebuilt body, which has usually grown.
      chunk += size;
    }
    at += frame_size;
  }
  return out;
}

// The mode comes first so the target can choose its path before it looks at the file: 0 for bytes
// as they stand, 1 for the open form, 2 for the cut file.
Bytes Prefixed(std::uint8_t mode, const Bytes& file) {
  Bytes out{mode};
  out.insert(out.end(), file.begin(), file.end());
  return out;
}

}  // namespace

Bytes ReadSample(const char* name) {
  std::ifstream in(std::string(TAMBLIN_SAMPLES_DIR) + "/" + name, std::ios::binary);
  // A stream that did not open is at its end at once, which gives the empty result.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::pair<std::string, Bytes>> AsepriteSeeds() {
  const std::vector<std::pair<std::string, Bytes>> files = {
      {"layered", Layered().Build()},
      {"composed_groups", ComposedGroups().Build()},
      {"indexed_exact", IndexedExact().Build()},
      {"old_palettes", OldPalettes().Build()},
      {"grey", Grey().Build()},
      {"tilemaps", Tilemaps().Build()},
      {"skipped_chunks", SkippedChunks().Build()},
      {"sample_walk_indexed", ReadSample("walk_indexed.aseprite")},
      {"sample_walk_layers", ReadSample("walk_layers.aseprite")},
  };
  std::vector<std::pair<std::string, Bytes>> seeds;
  for (const auto& [name, bytes] : files) {
    // An unreadable sample is empty and drops out here, and OpenForm can count on a whole header.
    if (bytes.size() < 128) continue;
    seeds.push_back({name + ".aseprite", Prefixed(0, bytes)});
    const Bytes open = OpenForm(bytes);
    if (!open.empty()) seeds.push_back({name + "_open", Prefixed(1, open)});
  }
  // Damaged: cut in a frame with the header's size made to match, and files still being
  // written.
  const Bytes layered = Layered().Build();
  seeds.push_back({"cut_half.aseprite",
                   Prefixed(2, Bytes(layered.begin(), layered.begin() + layered.size() / 2))});
  seeds.push_back(
      {"cut_in_header.aseprite", Prefixed(0, Bytes(layered.begin(), layered.begin() + 60))});
  // Only the last 10 bytes are missing, so the header still states the full size.
  seeds.push_back(
      {"still_being_written.aseprite", Prefixed(0, Bytes(layered.begin(), layered.end() - 10))});
  AseFile bad_magic = Layered();
  // Frame 0 stays intact, so a reader gets through one good frame before it meets the wrong magic.
  bad_magic.frames[1].magic = 0x1234;
  seeds.push_back({"bad_frame_magic.aseprite", Prefixed(0, bad_magic.Build())});
  AseFile long_chunk = Grey();
  // Chunk 1 is the layer "b"; its stated size replaces the true one when the file is built.
  long_chunk.frames[0].chunks[1].size = 400;
  seeds.push_back({"chunk_past_frame.aseprite", Prefixed(0, long_chunk.Build())});
  return seeds;
}

}  // namespace tamblin::fuzz
