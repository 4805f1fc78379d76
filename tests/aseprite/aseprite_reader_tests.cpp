/*
 * Builds Aseprite files in memory and checks what the reader makes of them: the document a good
 * file gives, and the exact reason a broken one is refused for. BaseFile describes a small valid
 * file; a test changes a part of it, Build turns the description into bytes, and MustRead or
 * ReadAsepriteDocument reads them back. The refusal cases swap chunks by their position in frame
 * 0, so the order in which BaseFile pushes its chunks and the index constants must change
 * together. Cels, links and tags refer to layers and frames by index, so adding a layer or a frame
 * shifts what they point at.
 */
#include "aseprite/aseprite_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "aseprite/aseprite_compositor.h"
#include "aseprite_test_files.h"
#include "support/every_prefix.h"
#include "support/recording_message_sink.h"

namespace tamblin::aseprite {
namespace {

using namespace test;
namespace writers = picture_writers;

constexpr std::uint16_t kLinked = writers::kAseLinkedCel;

// A layer gets its index from the order in which its chunk is pushed, and its parent from the
// level: level 1 right after a group at level 0 makes it that group's child. Blend, opacity and
// flags stay at the defaults of AseLayer, which make it visible.
AseLayer MakeLayer(const std::string& name, std::uint16_t type = writers::kAseImageLayer,
                   std::uint16_t level = 0) {
  AseLayer layer;
  layer.name = name;
  layer.type = type;
  layer.child_level = level;
  return layer;
}

// Position, opacity, z-index and link target stay at their defaults. `pixels` holds plain,
// uncompressed bytes; cases that need a particular compressed stream leave it empty and set
// `stream` on the result.
AseCel Cel(std::uint16_t layer, std::uint16_t type, std::uint16_t width, std::uint16_t height,
           Bytes pixels) {
  AseCel cel;
  cel.layer = layer;
  cel.type = type;
  cel.width = width;
  cel.height = height;
  cel.pixels = std::move(pixels);
  return cel;
}

// Width and height count tiles here, not pixels, so the number of values in `tiles` has to be
// their product: 2 x 1 takes two values. The content travels in `tiles`, and `pixels` is left
// empty.
AseCel TilemapCel(std::uint16_t layer, std::uint16_t width, std::uint16_t height,
                  std::vector<std::uint32_t> tiles) {
  AseCel cel = Cel(layer, writers::kAseTilemapCel, width, height, {});
  cel.tiles = std::move(tiles);
  return cel;
}

// The tiles lie one below the other in a strip 2 pixels wide and 3 * 2 = 6 high: rows 0 and 1 are
// tile 0, rows 2 and 3 tile 1, rows 4 and 5 tile 2. The id must equal the `tileset` of the layer
// that uses it.
AseTileset TwoTiles(std::uint32_t id) {
  AseTileset tileset;
  tileset.id = id;
  tileset.tile_count = 3;  // the empty tile and two of 2 x 2
  tileset.tile_width = tileset.tile_height = 2;
  tileset.pixels = RgbaBytes(Pattern(2, 6, 4));
  return tileset;
}

// Layers 0 "back", 1 "group", 2 "child" in it, 3 "map" (tilemap of tileset 5); frame 0 with a
// compressed, a raw and a tilemap cel, the tags and a palette; frame 1 with a linked cel.
AseFile BaseFile() {
  AseFile file = RgbaFile(4, 3, {});
  // This reference points into `file.frames`, so it must not be used once another frame is pushed,
  // as that may move the frames in memory. All of frame 0 is therefore filled before frame 1 is
  // added.
  std::vector<AseChunk>& first = file.frames[0].chunks;
  AsePalette palette;
  palette.entries = {Entry(1, 2, 3, 255), Entry(4, 5, 6, 128)};
  first.push_back(writers::PaletteChunk(palette));
  first.push_back(writers::TilesetChunk(TwoTiles(5)));
  first.push_back(writers::LayerChunk(MakeLayer("back")));
  first.push_back(writers::LayerChunk(MakeLayer("group", writers::kAseGroupLayer)));
  first.push_back(writers::LayerChunk(MakeLayer("child", writers::kAseImageLayer, 1)));
  AseLayer map = MakeLayer("map", writers::kAseTilemapLayer);
  map.tileset = 5;
  first.push_back(writers::LayerChunk(map));
  // The fields are first frame, last frame, direction, repeat, colour and name. The tag spans
  // frames 0 to 1, so it needs the second frame pushed below; with one frame the file would be
  // refused for a tag beyond the last frame.
  first.push_back(writers::TagsChunk({{0, 1, 2, 3, {9, 9, 9}, "walk"}}));
  first.push_back(ImageCel(0, 0, 0, Pattern(4, 3, 0)));
  first.push_back(
      writers::CelChunk(Cel(2, writers::kAseRawCel, 2, 2, RgbaBytes(Pattern(2, 2, 1)))));
  // Two tiles side by side: tile 1 as it is, and tile 2 with the top bit set, which the reader
  // gives back as the x flip. Index 2 is the highest that the three tiles of TwoTiles allow.
  first.push_back(writers::CelChunk(TilemapCel(3, 2, 1, {1, 2 | 0x80000000u})));
  file.frames.push_back({});
  // The link has no size or pixels of its own. Its target is left at the default, which reads back
  // as frame 0, where layer 0 has a cel with pixels.
  AseCel link = Cel(0, kLinked, 0, 0, {});
  file.frames[1].chunks.push_back(writers::CelChunk(link));
  file.frames[1].duration_ms = 250;
  return file;
}

TEST(AsepriteReaderTest, ReadsTheHeaderFramesLayersAndCels) {
  AseFile file = BaseFile();
  file.frames[0].duration_ms = 0;  // takes the header's old per-file time
  // Frame 0 has no time of its own, so it takes these 80 ms, while frame 1 keeps its 250. The
  // header's value is a fallback and does not override a frame's time.
  file.speed_ms = 80;
  const AsepriteDocument document = MustRead(file);
  EXPECT_EQ(document.width, 4u);
  EXPECT_EQ(document.height, 3u);
  EXPECT_EQ(document.depth, AsepriteDepth::kRgba);
  ASSERT_EQ(document.frames.size(), 2u);
  EXPECT_EQ(document.frames[0].duration_ms, 80u);
  EXPECT_EQ(document.frames[1].duration_ms, 250u);

  ASSERT_EQ(document.layers.size(), 4u);
  EXPECT_EQ(document.layers[1].name, "group");
  EXPECT_EQ(document.layers[1].type, AsepriteLayerType::kGroup);
  // Parents are indices into `layers`, with -1 at the top level. "map" comes after "child" but is
  // back at level 0, so it must not end up in the group.
  EXPECT_EQ(document.layers[2].parent, 1);
  EXPECT_EQ(document.layers[3].parent, -1);
  EXPECT_EQ(document.layers[3].type, AsepriteLayerType::kTilemap);
  // The file names the tileset by its id, 5, and the reader turns that into a position in
  // `document.tilesets`. With one tileset the position is 0; code that looks tiles up must not
  // expect the id here.
  EXPECT_EQ(document.layers[3].tileset, 0);
  ASSERT_EQ(document.tilesets.size(), 1u);
  EXPECT_EQ(document.tilesets[0].pixels, RgbaBytes(Pattern(2, 6, 4)));

  // CelAt takes the frame first and then the layer. It gives null where the layer has no cel in
  // that frame, so the pointers are checked before their images are looked up.
  const AsepriteCel* back = CelAt(document, 0, 0);
  const AsepriteCel* child = CelAt(document, 0, 2);
  const AsepriteCel* map = CelAt(document, 0, 3);
  ASSERT_TRUE(back && child && map);
  EXPECT_EQ(document.images[back->image].pixels, RgbaBytes(Pattern(4, 3, 0)));
  EXPECT_EQ(document.images[child->image].pixels, RgbaBytes(Pattern(2, 2, 1)));
  EXPECT_EQ(document.images[map->image].tiles,
            (std::vector<std::uint32_t>{1, 2 | kAsepriteTileFlipX}));
  const AsepriteCel* linked = CelAt(document, 1, 0);
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(linked->linked_frame, 0);
  // A link shares its target's image by index, so the pixels are not stored twice. The link's own
  // frame number is kept beside it.
  EXPECT_EQ(linked->image, back->image);
  // Layer 2 has a cel in frame 0 but none in frame 1. A missing cel stays missing and does not
  // carry over from the frame before.
  EXPECT_EQ(CelAt(document, 1, 2), nullptr);
}

TEST(AsepriteReaderTest, LayerFlagsAndWhenOpacityAndGroupModesCount) {
  AseLayer hidden = MakeLayer("hidden");
  // Assigning the flags instead of adding to them also drops the visible bit, which is why the
  // layer reads back as hidden while its other two flags are set.
  hidden.flags = writers::kAseBackground | writers::kAseReference;
  hidden.blend = 5;
  hidden.opacity = 90;
  AseLayer group = MakeLayer("group", writers::kAseGroupLayer);
  group.blend = 1;
  group.opacity = 70;
  // Runs through both header bits in all four combinations. Bit 1 makes a layer's opacity count,
  // bit 2 a group's blend mode and opacity. With flags 1 the image layer has opacity 90 and the
  // group 255; with flags 2 it is 255 and 70.
  for (const std::uint32_t flags : {0u, 1u, 2u, 3u}) {
    AseFile file = RgbaFile(1, 1, {writers::LayerChunk(hidden), writers::LayerChunk(group)});
    file.flags = flags;
    const AsepriteDocument document = MustRead(file);
    ASSERT_EQ(document.layers.size(), 2u);
    const AsepriteLayer& image = document.layers[0];
    EXPECT_FALSE(image.visible);
    EXPECT_TRUE(image.background);
    EXPECT_TRUE(image.reference);
    EXPECT_EQ(image.blend, BlendMode::kLighten);
    EXPECT_EQ(image.opacity, (flags & 1) ? 90 : 255) << flags;
    const AsepriteLayer& g = document.layers[1];
    EXPECT_TRUE(g.visible);
    EXPECT_EQ(g.blend, (flags & 2) ? BlendMode::kMultiply : BlendMode::kNormal) << flags;
    // The group's opacity hangs on bit 2 alone: with flags 2 it is 70 although bit 1, which
    // governs the image layer above, is clear.
    EXPECT_EQ(g.opacity, (flags & 2) ? 70 : 255) << flags;
    EXPECT_EQ(document.compose_groups, (flags & 2) != 0);
  }
}

TEST(AsepriteReaderTest, LayerIdsAreSteppedOverWhenTheHeaderSaysTheyAreThere) {
  AseLayer a = MakeLayer("a"), map = MakeLayer("map", writers::kAseTilemapLayer),
           plain = MakeLayer("plain");
  // The ids are put into the layer chunks here, and header bit 4, set below, tells the reader to
  // expect them. The two belong together, so a change to one needs the other.
  a.uuid = map.uuid = plain.uuid = true;
  map.tileset = 5;
  AseFile file = RgbaFile(2, 2,
                          {writers::TilesetChunk(TwoTiles(5)), writers::LayerChunk(a),
                           writers::LayerChunk(map), writers::LayerChunk(plain)});
  file.flags |= 4;
  const AsepriteDocument document = MustRead(file);
  ASSERT_EQ(document.layers.size(), 3u);
  EXPECT_EQ(document.layers[1].tileset, 0);
  EXPECT_EQ(document.layers[2].name, "plain");
}

TEST(AsepriteReaderTest, ReadsTagsInEveryDirectionWithTheirRepeats) {
  AseFile file = BaseFile();
  // A third frame is needed because three of the tags below end at frame 2; with the two frames of
  // the base file they would be refused.
  file.frames.push_back({});
  // This is a second tags chunk in the same frame. Its tags are added behind those of the first
  // chunk and do not replace them, which is why the checks below start at index 1.
  file.frames[0].chunks.push_back(writers::TagsChunk({{0, 0, 0, 0, {}, "forward"},
                                                      {1, 2, 1, 1, {}, "reverse"},
                                                      {0, 2, 2, 2, {}, "ping-pong"},
                                                      {2, 2, 3, 7, {}, "ping-pong reverse"}}));
  const AsepriteDocument document = MustRead(file);
  ASSERT_EQ(document.tags.size(), 5u);  // the base file's tag, then these
  const AsepriteDirection directions[] = {AsepriteDirection::kForward, AsepriteDirection::kReverse,
                                          AsepriteDirection::kPingPong,
                                          AsepriteDirection::kPingPongReverse};
  const std::uint16_t repeats[] = {0, 1, 2, 7};
  for (int i = 0; i < 4; ++i) {
    const AsepriteTag& tag = document.tags[i + 1];
    EXPECT_EQ(tag.direction, directions[i]) << tag.name;
    EXPECT_EQ(tag.repeat, repeats[i]) << tag.name;
  }
  EXPECT_EQ(document.tags[2].from, 1);
  EXPECT_EQ(document.tags[2].to, 2);
  EXPECT_EQ(document.tags[4].name, "ping-pong reverse");
}

TEST(AsepriteReaderTest, PalettesFromTheNewChunkElseTheOldOnes) {
  // Reads a one-pixel indexed file with these chunks and returns its palettes. `colour_count` goes
  // into the header and gives the palette's size when the file has old palette chunks alone; the
  // new chunk brings its own size.
  auto read_palette = [](std::vector<AseChunk> chunks, std::uint16_t colour_count = 256) {
    AseFile file = RgbaFile(1, 1, std::move(chunks));
    file.depth = 8;
    file.color_count = colour_count;
    return MustRead(file).palettes;
  };
  const std::vector<writers::Rgb> colours = {{10, 20, 30}, {40, 50, 60}};
  AsePalette named;
  // Two entries starting at 1 change colours 1 and 2. The size, 5, is larger than the entries
  // given, so it has to come from the chunk's size field and not from counting them.
  named.first = 1;
  named.entries = {Entry(7, 8, 9, 100), Entry(11, 12, 13, 255)};
  named.entries[0].name = "ink";
  named.size = 5;

  // The new chunk: entries 1 and 2 changed, alpha and names kept, 5 entries.
  auto palettes = read_palette({writers::PaletteChunk(named)});
  ASSERT_EQ(palettes.size(), 1u);
  EXPECT_EQ(palettes[0].size, 5u);
  EXPECT_EQ(palettes[0].colors[1], (Rgba{7, 8, 9, 100}));
  EXPECT_EQ(palettes[0].colors[2], (Rgba{11, 12, 13, 255}));
  // Colours that no chunk sets are opaque black, not transparent.
  EXPECT_EQ(palettes[0].colors[0], (Rgba{0, 0, 0, 255}));

  // The old 8-bit chunk: skip 3, then two colours.
  palettes = read_palette({writers::OldPaletteChunk({{3, colours}}, false)}, 16);
  // The old chunks carry no alpha, so their colours come out opaque. Size 16 is the header's count
  // passed above, although the packet sets just two colours.
  EXPECT_EQ(palettes[0].colors[3], (Rgba{10, 20, 30, 255}));
  EXPECT_EQ(palettes[0].colors[4], (Rgba{40, 50, 60, 255}));
  EXPECT_EQ(palettes[0].size, 16u);

  // The old 6-bit chunk: components 0 .. 63 widened to 0 .. 255; two packets.
  palettes = read_palette({writers::OldPaletteChunk({{0, {{63, 32, 0}}}, {1, {{1, 2, 3}}}}, true)});
  // The values agree with c * 4 + c / 16 in whole numbers: 63 gives 252 + 3 = 255, 32 gives 128 +
  // 2 = 130, and 1 gives 4. Multiplying by 4 alone would leave full brightness at 252.
  EXPECT_EQ(palettes[0].colors[0], (Rgba{255, 130, 0, 255}));
  // A packet's skip counts from the end of the packet before it. The first sets colour 0, and the
  // second skips one more, so it lands on 2 and not on 1.
  EXPECT_EQ(palettes[0].colors[2], (Rgba{4, 8, 12, 255}));

  // Both in one frame, in either order: the new one holds.
  for (const bool new_first : {true, false}) {
    // The old chunk writes (10, 20, 30) to colour 1, which the new one also sets, to (7, 8, 9,
    // 100). That overlap makes it visible which chunk won.
    std::vector<AseChunk> chunks = {writers::OldPaletteChunk({{1, colours}}, false)};
    chunks.insert(new_first ? chunks.begin() : chunks.end(), writers::PaletteChunk(named));
    palettes = read_palette(chunks);
    EXPECT_EQ(palettes[0].colors[1], (Rgba{7, 8, 9, 100})) << new_first;
    EXPECT_EQ(palettes[0].size, 5u);
  }

  // A packet of 256 colours, written with the count 0.
  std::vector<writers::Rgb> ramp;
  // Red equals the index, so finding 255 in the last colour proves that the whole packet was read
  // and in the right order.
  for (int i = 0; i < 256; ++i) ramp.push_back({static_cast<std::uint8_t>(i), 0, 0});
  palettes = read_palette({writers::OldPaletteChunk({{0, ramp}}, false)});
  EXPECT_EQ(palettes[0].colors[255], (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(palettes[0].size, 256u);
}

// The chunks a frame does not need are stepped over by their size: the same file with them read
// to the same frames.
TEST(AsepriteReaderTest, SkipsTheChunksItDoesNotNeed) {
  const AsepriteDocument plain = MustRead(BaseFile());
  AseFile file = BaseFile();
  std::vector<AseChunk>& chunks = file.frames[0].chunks;
  const std::vector<AseChunk> extra = {
      writers::UserDataChunk("note", writers::Rgb{1, 2, 3}),
      writers::ColorProfileChunk(1, {}),
      writers::ColorProfileChunk(2, Bytes(40, 7)),
      writers::ExternalFilesChunk("palette.gpl"),
      writers::MaskChunk(9, 3),
      writers::PathChunk(),
      writers::SliceChunk("hitbox"),
      writers::CelExtraChunk(),
      AseChunk{0x7777, Bytes(13, 0xFF), {}},  // a type no version defines
  };
  for (std::size_t i = 0; i < extra.size(); ++i) {
    // Inserting at 2 * i weaves the extra chunks between the real ones: extra 0, palette, extra 1,
    // tileset, extra 2, and so on. A wrong step over any of the nine would therefore spoil a chunk
    // that the frames need. More extras than real chunks plus one would put the position beyond
    // the end.
    chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(2 * i), extra[i]);
  }
  file.frames[1].chunks.push_back(writers::UserDataChunk("", std::nullopt));
  const AsepriteDocument skipped = MustRead(file);
  ASSERT_EQ(skipped.layers.size(), plain.layers.size());
  ASSERT_EQ(skipped.frames.size(), plain.frames.size());
  for (std::uint32_t f = 0; f < plain.frames.size(); ++f) {
    // One canvas of the base file: 4 wide, 3 high, 4 bytes a pixel. The buffers must follow if
    // BaseFile changes its size.
    std::vector<std::uint8_t> a(4 * 3 * 4), b(4 * 3 * 4);
    ASSERT_TRUE(ComposeAsepriteFrame(plain, f, VisibleAsepriteLayers(plain), a.data()));
    ASSERT_TRUE(ComposeAsepriteFrame(skipped, f, VisibleAsepriteLayers(skipped), b.data()));
    EXPECT_EQ(a, b) << "frame " << f;
  }
  EXPECT_EQ(skipped.tags.size(), 1u);
  EXPECT_EQ(skipped.palettes[0].colors[1], plain.palettes[0].colors[1]);
}

// The chunk count comes from the new field unless it is 0; the old one says 0xFFFF beyond it.
TEST(AsepriteReaderTest, ChunkCountsOldAndNew) {
  struct Case {
    const char* what;
    std::optional<std::uint16_t> old_count;
    std::optional<std::uint32_t> new_count;
    std::size_t layers;
  };
  const Case cases[] = {
      {"both", {}, {}, 3},          {"new only", 0xFFFF, {}, 3},
      {"old only", {}, 0u, 3},      {"new counts two", 0xFFFF, 2u, 2},
      {"old counts one", 1, 0u, 1},
  };
  for (const Case& c : cases) {
    AseFile file = RgbaFile(1, 1, {Layer("a"), Layer("b"), Layer("c")});
    // An unset count leaves the field to the file builder, while a set one is written as given.
    // When the count is lower than the chunks present, the rest of the frame is left unread and
    // the file is still accepted: 0xFFFF with a new count of 2 gives layers "a" and "b".
    file.frames[0].old_count = c.old_count;
    file.frames[0].new_count = c.new_count;
    EXPECT_EQ(MustRead(file).layers.size(), c.layers) << c.what;
  }
}

TEST(AsepriteReaderTest, TileValuesGiveIndexFlipsAndTheEmptyTile) {
  struct Case {
    const char* what;
    std::uint16_t bits;
    std::uint32_t tileset_flags;
    std::vector<std::uint32_t> file_tiles;
    std::vector<std::uint32_t> tiles;
  };
  const std::uint32_t kNoTile = kAsepriteEmptyTile;
  // In 32-bit values the low 29 bits are the index and the top three the flips. With the
  // zero-empty flag index 0 is the empty tile; without it 0 is an ordinary tile, and an index of
  // all ones is the empty one. The empty tile loses its flips: 0x1FFFFFFF and 0xFFFFFFFF both give
  // kNoTile.
  const Case cases[] = {
      {"32-bit, tile 0 empty",
       32,
       writers::kAseTilesetInside | writers::kAseTilesetZeroEmpty,
       {0, 1, 2 | 0xE0000000u},
       {kNoTile, 1, 2 | kAsepriteTileFlipX | kAsepriteTileFlipY | kAsepriteTileFlipDiagonal}},
      {"32-bit, all index bits empty",
       32,
       writers::kAseTilesetInside,
       {0, 0x1FFFFFFF, 0xFFFFFFFF, 1 | 0x40000000u},
       {0, kNoTile, kNoTile, 1 | kAsepriteTileFlipY}},
      {"16-bit",
       16,
       writers::kAseTilesetInside | writers::kAseTilesetZeroEmpty,
       {2, 0, 1},
       {2, kNoTile, 1}},
      {"8-bit",
       8,
       writers::kAseTilesetInside | writers::kAseTilesetZeroEmpty,
       {1, 2, 0},
       {1, 2, kNoTile}},
  };
  for (const Case& c : cases) {
    AseTileset tileset = TwoTiles(0);
    tileset.flags = c.tileset_flags;
    // The map is one row as wide as the list of values, so a case can have as many tiles as it
    // likes. Real indices must stay below 3, the number of tiles in TwoTiles.
    AseCel cel = TilemapCel(0, static_cast<std::uint16_t>(c.file_tiles.size()), 1, c.file_tiles);
    cel.bits_per_tile = c.bits;
    // Narrower tiles need an index mask that fits them, 0xFF or 0xFFFF; the 32-bit cases keep the
    // mask from the defaults.
    if (c.bits != 32) cel.index_mask = c.bits == 8 ? 0xFF : 0xFFFF;
    const AsepriteDocument document =
        MustRead(RgbaFile(2, 2,
                          {writers::TilesetChunk(tileset),
                           writers::LayerChunk(MakeLayer("map", writers::kAseTilemapLayer)),
                           writers::CelChunk(cel)}));
    ASSERT_EQ(document.images.size(), 1u) << c.what;
    EXPECT_EQ(document.images[0].tiles, c.tiles) << c.what;
  }
}

// A hostile or broken file: every refusal with its reason, the document left as it was.
struct Refusal {
  // Compared for equality, so rewording a message in the reader means changing it here too.
  // Several cases may share a reason when different faults lead to it.
  const char* reason;
  // Makes the bytes when called, so they are not all held in memory at once.
  std::function<Bytes()> make;
};

// Starts from a fresh BaseFile on each call, so a change made for one case cannot leak into the
// next.
Bytes Built(const std::function<void(AseFile&)>& change) {
  AseFile file = BaseFile();
  change(file);
  return file.Build();
}

// The reference lasts until chunks are added to or removed from that frame, or frames to the file.
// The indices are not checked, so they must name a chunk that BaseFile has made.
AseChunk& Chunk(AseFile& file, std::size_t frame, std::size_t index) {
  return file.frames[frame].chunks[index];
}

// Chunk positions in BaseFile's first frame.
constexpr std::size_t kPalette = 0, kTileset = 1, kBack = 2, kGroup = 3, kChild = 4, kMap = 5,
                      kTags = 6, kBackCel = 7, kChildCel = 8, kMapCel = 9;

std::vector<Refusal> Refusals() {
  auto with = [](std::function<void(AseFile&)> change) {
    return [change] { return Built(change); };
  };
  // Index and cel are copied into the closure, because it runs after this function has returned.
  // The cel takes the place of an existing one, which keeps the other chunks at their positions.
  auto cel = [](std::size_t index, AseCel value) {
    return [index, value] {
      return Built([&](AseFile& f) { Chunk(f, 0, index) = writers::CelChunk(value); });
    };
  };
  // The stream itself is valid zlib; what is wrong is how much it holds. The cel claims 4 x 3
  // pixels of 4 bytes, which is 48, and the cases pass 49 and 47.
  auto stream_cel = [](Bytes raw) {
    AseCel c = Cel(0, writers::kAseCompressedCel, 4, 3, {});
    c.stream = writers::ZlibCompress(raw);
    return c;
  };
  auto linked = [](std::uint16_t layer, std::uint16_t frame) {
    AseCel c = Cel(layer, kLinked, 0, 0, {});
    c.linked_frame = frame;
    return c;
  };
  // Takes the place of "child", right behind the group at level 0. Level 1 is valid there and
  // level 2 is too deep.
  auto layer = [](AseLayer value) {
    return [value] {
      return Built([&](AseFile& f) { Chunk(f, 0, kChild) = writers::LayerChunk(value); });
    };
  };
  auto tileset = [](std::function<void(AseTileset&)> change) {
    return [change] {
      return Built([&](AseFile& f) {
        // Id 5 keeps the map layer's tileset found, so a case fails for its own change. Raising
        // the count to 4, for example, asks for 4 * 16 = 64 bytes where the strip holds 48.
        AseTileset t = TwoTiles(5);
        change(t);
        Chunk(f, 0, kTileset) = writers::TilesetChunk(t);
      });
    };
  };
  auto tag = [](AseTag value) {
    return [value] {
      return Built([&](AseFile& f) { Chunk(f, 0, kTags) = writers::TagsChunk({value}); });
    };
  };
  // The chunk holds one entry whatever range it claims. Size 1 with last 1 reaches past the
  // palette, as the highest index is 0; first 3 with last 2 runs backwards and is refused for the
  // same reason.
  auto palette = [](std::uint32_t size, std::uint32_t first, std::uint32_t last) {
    return [=] {
      return Built([&](AseFile& f) {
        AsePalette p;
        p.entries = {Entry(1, 1, 1, 255)};
        p.size = size;
        p.first = first;
        p.last = last;
        Chunk(f, 0, kPalette) = writers::PaletteChunk(p);
      });
    };
  };
  // The chunk's data cut by `cut` bytes, its size and the frame's made to fit.
  auto cut_chunk = [](std::size_t index, std::size_t cut) {
    return [=] {
      return Built([&](AseFile& f) {
        Bytes& data = Chunk(f, 0, index).data;
        data.resize(data.size() - cut);
      });
    };
  };
  // The first two sit at level 1, which is valid in the group, so their type or blend mode is what
  // gets refused. The third has an ordinary type but skips a level.
  AseLayer type3 = MakeLayer("x", 3, 1), blend19 = MakeLayer("x", 0, 1),
           orphan = MakeLayer("x", 0, 2);
  blend19.blend = 19;
  // Two ways to be too large. This one has few pixels but a side of 40000; the next has sides that
  // are allowed, but 32768 * 4096 is twice the area of the 32768 x 2048 cel below, which passes
  // the size check.
  AseCel big = Cel(2, writers::kAseCompressedCel, 40000, 1, Bytes(4, 0));
  AseCel big_raw = Cel(2, writers::kAseRawCel, 32768, 4096, {});
  // 2 x 2 pixels of 4 bytes need 16 bytes, and this has one fewer.
  AseCel raw_short = Cel(2, writers::kAseRawCel, 2, 2, Bytes(15, 1));
  AseCel type4 = Cel(2, 4, 1, 1, Bytes(4, 1));
  AseCel bits12 = TilemapCel(3, 2, 1, {1, 1});
  bits12.bits_per_tile = 12;
  AseCel map_long = TilemapCel(3, 2, 1, {1, 1});
  // 2 x 1 tiles of 32 bits take 8 bytes, and the stream inflates to 12.
  map_long.stream = writers::ZlibCompress(Bytes(12, 0));
  return {
      {"file ends inside its header",
       [] {
         Bytes bytes = BaseFile().Build();
         bytes.resize(100);
         return bytes;
       }},
      {"not an Aseprite file", with([](AseFile& f) { f.magic = 0xA5E1; })},
      {"file is shorter than its header says",
       with([](AseFile& f) { f.file_size = f.Build().size() + 1; })},
      {"file is longer than its header says",
       with([](AseFile& f) { f.file_size = f.Build().size() - 1; })},
      {"colour depth is not 8, 16 or 32", with([](AseFile& f) { f.depth = 24; })},
      {"no frames", with([](AseFile& f) { f.frame_count = 0; })},
      {"picture has no pixels", with([](AseFile& f) { f.height = 0; })},
      {"picture too large", with([](AseFile& f) { f.width = 32769; })},
      {"picture too large", with([](AseFile& f) { f.width = f.height = 32768; })},
      {"file ends before its last frame", with([](AseFile& f) { f.frame_count = 3; })},
      {"frame without its magic number", with([](AseFile& f) { f.frames[1].magic = 0xF1FB; })},
      {"frame shorter than its header", with([](AseFile& f) { f.frames[1].size = 15; })},
      {"frame runs past the end of the file", with([](AseFile& f) {
         // 16 bytes of frame header, 6 of chunk header and the data are what the frame really has,
         // and 1 more is claimed. As this is the last frame, that byte lies past the end of the
         // file.
         f.frames[1].size =
             static_cast<std::uint32_t>(16 + 6 + f.frames[1].chunks[0].data.size() + 1);
       })},
      {"chunk runs past its frame", with([](AseFile& f) { f.frames[1].new_count = 2; })},
      {"chunk runs past its frame", with([](AseFile& f) {
         Chunk(f, 1, 0).size = static_cast<std::uint32_t>(6 + Chunk(f, 1, 0).data.size() + 1);
       })},
      {"chunk shorter than its header", with([](AseFile& f) { Chunk(f, 1, 0).size = 5; })},
      {"more than 4096 layers", with([](AseFile& f) {
         // With the four layers of frame 0 this makes 4098. The limit counts the layers of the
         // whole file, not those of one frame.
         f.frames[1].chunks.assign(4094, writers::LayerChunk(MakeLayer("more")));
       })},
      {"unknown layer type", layer(type3)},
      {"unknown blend mode", layer(blend19)},
      {"layer nested in no group", layer(orphan)},
      {"layer nested in no group",
       with([](AseFile& f) { Chunk(f, 0, kMap) = writers::LayerChunk(MakeLayer("x", 0, 2)); })},
      {"cel too large", cel(kChildCel, big)},
      {"cel too large", cel(kChildCel, big_raw)},
      {"raw cel shorter than its size", cel(kChildCel, raw_short)},
      {"compressed cel inflates to more than its size",
       cel(kBackCel, stream_cel(Bytes(4 * 3 * 4 + 1, 9)))},
      {"compressed cel inflates to less than its size",
       cel(kBackCel, stream_cel(Bytes(4 * 3 * 4 - 1, 9)))},
      {"compressed cel inflates to less than its size",
       cel(kBackCel,
           [] {
             // The size is within the limits but claims 32768 * 2048 * 4 bytes, 256 MB, from a
             // stream that inflates to 64. The file has to be refused as too short however much it
             // claims.
             AseCel c = Cel(0, writers::kAseCompressedCel, 32768, 2048, {});
             c.stream = writers::ZlibCompress(Bytes(64, 0));
             return c;
           }())},
      {"corrupt compressed cel", cel(kBackCel,
                                     [] {
                                       AseCel c = Cel(0, writers::kAseCompressedCel, 4, 3, {});
                                       c.stream = writers::ZlibCompress(Bytes(48, 9));
                                       // The 48 bytes inflate to the right length, so the checksum
                                       // that ends a zlib stream is all that gives the damage
                                       // away.
                                       c.stream->back() ^= 1;  // the checksum
                                       return c;
                                     }())},
      {"unknown cel type", cel(kChildCel, type4)},
      {"tiles of neither 8, 16 nor 32 bits", cel(kMapCel, bits12)},
      {"compressed tilemap inflates to more than its size", cel(kMapCel, map_long)},
      {"tag ends before it starts", tag({1, 0, 0, 0, {}, "t"})},
      {"tag beyond the last frame", tag({0, 2, 0, 0, {}, "t"})},
      {"unknown tag direction", tag({0, 1, 4, 0, {}, "t"})},
      {"palette entries beyond its size", palette(1, 0, 1)},
      {"palette entries beyond its size", palette(8, 3, 2)},
      {"more than 65536 tiles", tileset([](AseTileset& t) {
         t.tile_count = 65537;
         // An external tileset is refused too, but for another reason. Expecting the tile count
         // here fixes the order: the count is checked first.
         t.flags = writers::kAseTilesetExternal;
       })},
      {"tileset too large", tileset([](AseTileset& t) { t.tile_width = 32769; })},
      {"tileset too large", tileset([](AseTileset& t) {
         // Neither side is too long by itself; 4096 * 4096 * 5 pixels, 320 MB, is too much for the
         // tiles together.
         t.tile_width = t.tile_height = 4096;
         t.tile_count = 5;
       })},
      {"compressed tileset inflates to less than its size",
       tileset([](AseTileset& t) { t.tile_count = 4; })},
      {"cel for a missing layer", cel(kChildCel, Cel(4, writers::kAseRawCel, 1, 1, Bytes(4, 1)))},
      {"two cels for one layer in one frame",
       cel(kChildCel, Cel(0, writers::kAseRawCel, 1, 1, Bytes(4, 1)))},
      {"cel on a group layer", cel(kChildCel, Cel(1, writers::kAseRawCel, 1, 1, Bytes(4, 1)))},
      {"tilemap cel on an image layer", cel(kChildCel, TilemapCel(2, 1, 1, {1}))},
      {"image cel on a tilemap layer",
       cel(kMapCel, Cel(3, writers::kAseRawCel, 1, 1, Bytes(4, 1)))},
      {"linked cel points at its own frame",
       with([&](AseFile& f) { Chunk(f, 1, 0) = writers::CelChunk(linked(0, 1)); })},
      {"linked cel points at a frame without a cel",
       with([&](AseFile& f) { Chunk(f, 1, 0) = writers::CelChunk(linked(0, 2)); })},
      {"linked cel points at a frame without a cel",
       with([&](AseFile& f) { Chunk(f, 0, kChildCel) = writers::CelChunk(linked(2, 1)); })},
      {"linked cel points at another linked cel", with([&](AseFile& f) {
         f.frames.push_back({});
         f.frames[2].chunks.push_back(writers::CelChunk(linked(0, 1)));
       })},
      {"tilemap layer without its tileset", tileset([](AseTileset& t) { t.id = 6; })},
      {"tileset kept in another file",
       tileset([](AseTileset& t) { t.flags = writers::kAseTilesetExternal; })},
      {"two tilesets with one id",
       with([](AseFile& f) { f.frames[1].chunks.push_back(writers::TilesetChunk(TwoTiles(5))); })},
      {"groups nested too deep for the canvas",
       [] {
         // Five nested groups composed on their own would take five canvases of 256 MB.
         AseFile file = RgbaFile(8192, 8192, {});
         // Groups need canvases of their own when this bit is set; otherwise their children go
         // straight onto the frame.
         file.flags |= 2;
         // The level rises by one with each group, so each lies inside the one before it.
         for (std::uint16_t level = 0; level < 5; ++level) {
           file.frames[0].chunks.push_back(
               writers::LayerChunk(MakeLayer("g", writers::kAseGroupLayer, level)));
         }
         return file.Build();
       }},
      {"tile index beyond its tileset", cel(kMapCel, TilemapCel(3, 2, 1, {1, 3}))},
      {"layer chunk is cut short", cut_chunk(kBack, 1)},
      {"cel chunk is cut short", cut_chunk(kChildCel, 2 * 2 * 4 + 4 + 1)},
      {"tags chunk is cut short", cut_chunk(kTags, 1)},
      {"palette chunk is cut short", cut_chunk(kPalette, 1)},
      {"tileset chunk is cut short", cut_chunk(kTileset, 1)},
      {"old palette chunk is cut short", with([](AseFile& f) {
         Chunk(f, 0, kPalette) = writers::OldPaletteChunk({{0, {{1, 2, 3}}}}, false);
         // Takes the last byte of the chunk's only colour, so the packet promises more than the
         // chunk holds.
         Chunk(f, 0, kPalette).data.pop_back();
       })},
  };
}

TEST(AsepriteReaderTest, RefusesHostileFilesWithTheirReasonLeavingTheDocumentAsItWas) {
  for (const Refusal& refusal : Refusals()) {
    const Bytes bytes = refusal.make();
    AsepriteDocument document;
    // A marker that no case would read from its file: if it is still there after the refusal, the
    // reader did not write a half-read document to the caller.
    document.width = 77;
    std::string reason;
    EXPECT_FALSE(ReadAsepriteDocument(bytes.data(), bytes.size(), &document, &reason))
        << refusal.reason;
    EXPECT_EQ(reason, refusal.reason);
    EXPECT_EQ(document.width, 77u) << refusal.reason;
    EXPECT_TRUE(document.frames.empty() && document.layers.empty()) << refusal.reason;
  }
}

TEST(AsepriteReaderTest, ARefusalShowsItsReasonInAnErrorBox) {
  // Has to exist before the read, so that the message lands in its list.
  test::RecordingMessageSink sink;
  AseFile file = BaseFile();
  file.frame_count = 0;
  const Bytes bytes = file.Build();
  AsepriteDocument document;
  EXPECT_FALSE(ReadAsepriteBytes(bytes.data(), bytes.size(), &document));
  EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"ERROR: Aseprite: no frames"}));
  // Drops the first message, so that the check at the end speaks for the good file alone.
  sink.Clear();
  const Bytes good = BaseFile().Build();
  EXPECT_TRUE(ReadAsepriteBytes(good.data(), good.size(), &document));
  EXPECT_TRUE(sink.Lines().empty());
}

// A file cut at any point is refused, whether its header still gives the whole size (a save in
// progress) or was made to match the cut; the reads stay inside the bytes (ASan builds check).
TEST(AsepriteReaderTest, EveryPrefixOfAFileIsRefused) {
  const Bytes whole = BaseFile().Build();
  test::ForEveryPrefix(whole, [](std::uint8_t* prefix, std::size_t length) {
    AsepriteDocument document;
    std::string reason;
    EXPECT_FALSE(ReadAsepriteDocument(prefix, length, &document, &reason));
    // The file's first four bytes are its size, so a shorter prefix has no room for a matching
    // one.
    if (length >= 4) {
      // Writes the length with the lowest byte first: 300 becomes 0x2C, 0x01, 0, 0. Now the size
      // check passes, and the refusal has to come from the parsing behind it.
      for (int i = 0; i < 4; ++i) prefix[i] = static_cast<std::uint8_t>(length >> (8 * i));
      // Without this the reason from the first read would satisfy the check below, even if the
      // second gave none.
      reason.clear();
      EXPECT_FALSE(ReadAsepriteDocument(prefix, length, &document, &reason));
      EXPECT_FALSE(reason.empty());
    }
    EXPECT_TRUE(document.frames.empty());
  });
  // Shows that the uncut file is accepted, so the refusals above come from the cuts and not from a
  // fault in BaseFile.
  AsepriteDocument document;
  std::string reason;
  EXPECT_TRUE(ReadAsepriteDocument(whole.data(), whole.size(), &document, &reason)) << reason;
}

}  // namespace
}  // namespace tamblin::aseprite
