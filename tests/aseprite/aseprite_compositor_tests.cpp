#include "aseprite/aseprite_compositor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "aseprite_test_files.h"

namespace tamblin::aseprite {
namespace {

using namespace test;

std::vector<std::uint8_t> Compose(const AsepriteDocument& document, std::uint32_t frame,
                                  const AsepriteLayerSet& layers) {
  if (frame >= document.frames.size()) return {};  // the file was refused
  std::vector<std::uint8_t> rgba(std::size_t{document.width} * document.height * 4, 0xEE);
  EXPECT_TRUE(ComposeAsepriteFrame(document, frame, layers, rgba.data()));
  return rgba;
}

std::vector<std::uint8_t> ComposeVisible(const AsepriteDocument& document,
                                         std::uint32_t frame = 0) {
  return Compose(document, frame, VisibleAsepriteLayers(document));
}

// Every mode, each over a backdrop of partial alphas, at a layer opacity times a cel opacity,
// from a cel that hangs over the canvas's left and bottom edges.
TEST(AsepriteCompositorTest, EveryModeComposesAsTheReference) {
  const RefImage bottom = Pattern(6, 4, 0);
  const RefImage top = Pattern(5, 4, 3);
  for (int mode = 0; mode < kBlendModeCount; ++mode) {
    const AseFile file = RgbaFile(6, 4,
                                  {Layer("bottom"), Layer("top", mode, 200),
                                   ImageCel(0, 0, 0, bottom), ImageCel(1, -1, 1, top, 150)});
    const AsepriteDocument document = MustRead(file);
    const RefImage want =
        RefCompose(6, 4, {{bottom, 0, 0, 255, 0}, {top, -1, 1, RefMul(150, 200), mode}});
    ExpectCanvas(ComposeVisible(document), want, BlendModeName(static_cast<BlendMode>(mode)));
  }
}

TEST(AsepriteCompositorTest, HiddenAndReferenceLayersAndHiddenGroupsAreLeftOut) {
  const RefImage a = Pattern(4, 3, 1), b = Pattern(4, 3, 2), c = Pattern(4, 3, 5),
                 d = Pattern(4, 3, 7);
  AseLayer hidden, reference, group, child;
  hidden.name = "hidden";
  hidden.flags = 0;
  reference.name = "reference";
  reference.flags |= picture_writers::kAseReference;
  group.name = "group";
  group.type = picture_writers::kAseGroupLayer;
  group.flags = 0;
  child.name = "child";
  child.child_level = 1;
  const AseFile file = RgbaFile(4, 3,
                                {Layer("shown"), LayerChunk(hidden), LayerChunk(reference),
                                 LayerChunk(group), LayerChunk(child), ImageCel(0, 0, 0, a),
                                 ImageCel(1, 0, 0, b), ImageCel(2, 0, 0, c), ImageCel(4, 0, 0, d)});
  const AsepriteDocument document = MustRead(file);
  EXPECT_EQ(VisibleAsepriteLayers(document), (AsepriteLayerSet{true, false, false, false, false}));
  ExpectCanvas(ComposeVisible(document), RefCompose(4, 3, {{a}}), "visible layers");

  // Named layers show whatever their flags say; a group brings its children, a child its
  // group; reference layers stay out.
  AsepriteLayerSet named;
  std::string missing;
  ASSERT_TRUE(NamedAsepriteLayers(document, {"hidden", "group", "reference"}, &named, &missing));
  EXPECT_EQ(named, (AsepriteLayerSet{false, true, false, true, true}));
  ExpectCanvas(Compose(document, 0, named), RefCompose(4, 3, {{b}, {d}}), "named layers");
  ASSERT_TRUE(NamedAsepriteLayers(document, {"child"}, &named, &missing));
  EXPECT_EQ(named, (AsepriteLayerSet{false, false, false, true, true}));
  EXPECT_FALSE(NamedAsepriteLayers(document, {"shown", "nowhere"}, &named, &missing));
  EXPECT_EQ(missing, "nowhere");
}

// Order = layer index + z-index, the smaller z-index first on a tie: layers 0 to 3 with
// z-indexes 3, 0, -1, 0 have the keys 3, 1, 1, 3, so they are drawn as 2, 1, 3, 0.
TEST(AsepriteCompositorTest, ZIndexMovesCelsAmongTheLayers) {
  const RefImage p0 = Pattern(3, 3, 0), p1 = Pattern(3, 3, 1), p2 = Pattern(3, 3, 2),
                 p3 = Pattern(3, 3, 3);
  const AseFile file = RgbaFile(
      3, 3,
      {Layer("l0"), Layer("l1", 1), Layer("l2", 2), Layer("l3", 10), ImageCel(0, 0, 0, p0, 255, 3),
       ImageCel(1, 0, 0, p1), ImageCel(2, 0, 0, p2, 255, -1), ImageCel(3, 0, 0, p3)});
  const AsepriteDocument document = MustRead(file);
  ExpectCanvas(
      ComposeVisible(document),
      RefCompose(3, 3,
                 {{p2, 0, 0, 255, 2}, {p1, 0, 0, 255, 1}, {p3, 0, 0, 255, 10}, {p0, 0, 0, 255, 0}}),
      "z-index order");
}

// Unless the file says groups are composed on their own, a group's children go straight onto
// the frame, each in its own mode, and the group's mode and opacity are not valid.
TEST(AsepriteCompositorTest, GroupsPassTheirChildrenThroughByDefault) {
  const RefImage base = Pattern(4, 4, 4), inner = Pattern(4, 4, 6), over = Pattern(4, 4, 8);
  AseLayer group;
  group.name = "group";
  group.type = picture_writers::kAseGroupLayer;
  group.blend = 1;
  group.opacity = 60;
  AseLayer child;
  child.name = "child";
  child.child_level = 1;
  child.blend = 2;
  child.opacity = 180;
  const std::vector<AseChunk> chunks = {Layer("base"),           LayerChunk(group),
                                        LayerChunk(child),       Layer("over", 3),
                                        ImageCel(0, 0, 0, base), ImageCel(2, 1, 0, inner, 100),
                                        ImageCel(3, 0, 1, over)};
  const AsepriteDocument passed = MustRead(RgbaFile(4, 4, chunks));
  EXPECT_FALSE(passed.compose_groups);
  EXPECT_EQ(passed.layers[1].blend, BlendMode::kNormal);
  EXPECT_EQ(passed.layers[1].opacity, 255);
  ExpectCanvas(ComposeVisible(passed),
               RefCompose(4, 4, {{base}, {inner, 1, 0, RefMul(100, 180), 2}, {over, 0, 1, 255, 3}}),
               "group passed through");

  // Composed on their own: the children into a transparent canvas, that onto the frame in the
  // group's mode at the group's opacity.
  AseFile composed_file = RgbaFile(4, 4, chunks);
  composed_file.flags |= 2;
  const AsepriteDocument composed = MustRead(composed_file);
  EXPECT_TRUE(composed.compose_groups);
  RefImage group_canvas = RefCompose(4, 4, {{inner, 1, 0, RefMul(100, 180), 2}});
  RefImage want = RefCompose(4, 4, {{base}});
  RefComposeOnto(want, {{group_canvas, 0, 0, 60, 1}, {over, 0, 1, 255, 3}});
  for (RefPixel& p : want.pixels) {
    if (p.a == 0) p = {0, 0, 0, 0};
  }
  ExpectCanvas(ComposeVisible(composed), want, "group composed on its own");
}

// A composed group's z-indexes order its children among themselves, not among the whole tree.
TEST(AsepriteCompositorTest, ComposedGroupsOrderTheirChildrenByZIndex) {
  const RefImage outside = Pattern(2, 2, 1), first = Pattern(2, 2, 2), second = Pattern(2, 2, 3);
  AseLayer group;
  group.name = "group";
  group.type = picture_writers::kAseGroupLayer;
  AseLayer a, b;
  a.name = "a";
  b.name = "b";
  a.child_level = b.child_level = 1;
  b.blend = 1;
  AseFile file = RgbaFile(2, 2,
                          {Layer("outside", 2), LayerChunk(group), LayerChunk(a), LayerChunk(b),
                           ImageCel(0, 0, 0, outside, 255, 5), ImageCel(2, 0, 0, first, 255, 1),
                           ImageCel(3, 0, 0, second)});
  file.flags |= 2;
  const AsepriteDocument document = MustRead(file);
  // Top level: outside (0 + 5) after the group (1 + 0). In the group: a (0 + 1) after b (1 + 0)
  // on a tie of keys, its larger z-index last.
  RefImage group_canvas = RefCompose(2, 2, {{second, 0, 0, 255, 1}, {first}});
  ExpectCanvas(ComposeVisible(document),
               RefCompose(2, 2, {{group_canvas}, {outside, 0, 0, 255, 2}}), "composed group order");
}

// Indexed pictures: palette colours (alpha included), the transparent index left out of every
// layer, and a frame that starts in the transparent index's colour when a background is drawn.
TEST(AsepriteCompositorTest, IndexedFilesComposeThroughTheirPalette) {
  AsePalette palette;
  for (int i = 0; i < 6; ++i) {
    palette.entries.push_back(Entry(40 * i, 200 - 30 * i, 7 * i, i == 5 ? 128 : 255));
  }
  AseLayer background;
  background.name = "background";
  background.flags |= picture_writers::kAseBackground;
  AseCel back, front;
  back.width = front.width = 3;
  back.height = front.height = 2;
  back.pixels = {2, 2, 1, 3, 2, 2};  // index 2 is transparent
  front.layer = 1;
  front.x = 1;
  front.pixels = {2, 4, 5, 3, 2, 1};
  AseFile file;
  file.width = 3;
  file.height = 2;
  file.depth = 8;
  file.transparent_index = 2;
  file.frames.push_back({});
  file.frames[0].chunks = {PaletteChunk(palette), LayerChunk(background), Layer("front"),
                           CelChunk(back), CelChunk(front)};
  const AsepriteDocument document = MustRead(file);
  auto colour = [&](int i) {
    const AsePaletteEntry& e = palette.entries[i];
    return RefPixel{e.r, e.g, e.b, e.a};
  };
  RefImage back_image{3, 2, {colour(2), colour(2), colour(1), colour(3), colour(2), colour(2)}};
  RefImage front_image{
      3, 2, {{0, 0, 0, 0}, colour(4), colour(5), colour(3), {0, 0, 0, 0}, colour(1)}};
  RefImage want{3, 2, std::vector<RefPixel>(6, colour(2))};
  // The background's own transparent-index pixels show the colour the frame starts in.
  back_image.pixels[0] = back_image.pixels[1] = back_image.pixels[4] =
      back_image.pixels[5] = {0, 0, 0, 0};
  RefComposeOnto(want, {{back_image}, {front_image, 1, 0, 255, 0}});
  ExpectCanvas(ComposeVisible(document), want, "indexed with background");

  // Not exact: entry 5 is half transparent. Without it every drawn index is the topmost one.
  EXPECT_FALSE(AsepriteComposesExactly(document, VisibleAsepriteLayers(document)));
  file.frames[0].chunks[0] = PaletteChunk([&] {
    AsePalette opaque = palette;
    opaque.entries[5].a = 255;
    return opaque;
  }());
  const AsepriteDocument opaque = MustRead(file);
  const AsepriteLayerSet layers = VisibleAsepriteLayers(opaque);
  ASSERT_TRUE(AsepriteComposesExactly(opaque, layers));
  std::vector<std::uint8_t> indices(6, 0xEE);
  std::int32_t key = 0;
  ASSERT_TRUE(ComposeAsepriteFrameIndexed(opaque, 0, layers, indices.data(), &key));
  EXPECT_EQ(key, -1);
  EXPECT_EQ(indices, (std::vector<std::uint8_t>{2, 2, 4, 3, 3, 2}));
  // The exact frame through the palette is the composed one.
  const std::vector<std::uint8_t> rgba = ComposeVisible(opaque);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const Rgba c = PaletteAt(opaque, 0).colors[indices[i]];
    EXPECT_EQ((Rgba{rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]}), c) << i;
  }

  // Without the background the transparent index is transparent, and it is the key.
  AsepriteLayerSet front_only{false, true};
  ASSERT_TRUE(AsepriteComposesExactly(opaque, front_only));
  ASSERT_TRUE(ComposeAsepriteFrameIndexed(opaque, 0, front_only, indices.data(), &key));
  EXPECT_EQ(key, 2);
  EXPECT_EQ(indices, (std::vector<std::uint8_t>{2, 2, 4, 2, 3, 2}));
  ExpectCanvas(Compose(opaque, 0, front_only), RefCompose(3, 2, {{front_image, 1, 0, 255, 0}}),
               "indexed without background");
}

TEST(AsepriteCompositorTest, ExactIndexedCompositeNeedsNormalLayersAtFullOpacity) {
  auto file_with = [](std::uint16_t blend, std::uint8_t layer_opacity, std::uint8_t cel_opacity,
                      bool second_palette) {
    AseFile file;
    file.width = file.height = 2;
    file.depth = 8;
    AsePalette palette;
    palette.entries.assign(4, Entry(10, 20, 30, 255));
    AseCel cel;
    cel.width = cel.height = 2;
    cel.opacity = cel_opacity;
    cel.pixels = {0, 1, 2, 3};
    file.frames.push_back({});
    file.frames[0].chunks = {PaletteChunk(palette), Layer("only", blend, layer_opacity),
                             CelChunk(cel)};
    file.frames.push_back({});
    if (second_palette) {
      palette.entries[1].r = 99;
      file.frames[1].chunks.push_back(PaletteChunk(palette));
    }
    return MustRead(file);
  };
  struct Case {
    const char* what;
    AsepriteDocument document;
    bool exact;
  };
  const Case cases[] = {
      {"normal, opaque", file_with(0, 255, 255, false), true},
      {"multiply", file_with(1, 255, 255, false), false},
      {"layer opacity", file_with(0, 254, 255, false), false},
      {"cel opacity", file_with(0, 255, 128, false), false},
      {"a second palette", file_with(0, 255, 255, true), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AsepriteComposesExactly(c.document, VisibleAsepriteLayers(c.document)), c.exact)
        << c.what;
  }
  // Entries beyond the palette's size are opaque black, so the file stays exact with them.
  EXPECT_EQ(PaletteAt(cases[0].document, 0).colors[200], (Rgba{0, 0, 0, 255}));
}

TEST(AsepriteCompositorTest, GreyFilesComposeAsGreyRgb) {
  AseCel a, b;
  a.width = b.width = 2;
  a.height = b.height = 1;
  a.pixels = {10, 255, 200, 128};
  b.layer = 1;
  b.pixels = {90, 77, 0, 0};
  AseFile file;
  file.width = 2;
  file.height = 1;
  file.depth = 16;
  file.frames.push_back({});
  file.frames[0].chunks = {Layer("a"), Layer("b", 2, 220), CelChunk(a), CelChunk(b)};
  const AsepriteDocument document = MustRead(file);
  ExpectCanvas(ComposeVisible(document),
               RefCompose(2, 1,
                          {{{2, 1, {{10, 10, 10, 255}, {200, 200, 200, 128}}}},
                           {{2, 1, {{90, 90, 90, 77}, {0, 0, 0, 0}}}, 0, 0, 220, 2}}),
               "grey");
}

// A tile with its flips applied as the format defines them: transposed first when flipped
// diagonally, then mirrored left to right and top to bottom.
RefImage Flipped(const RefImage& tile, bool x_flip, bool y_flip, bool diagonal) {
  RefImage out = tile;
  if (diagonal) {
    for (int y = 0; y < tile.height; ++y)
      for (int x = 0; x < tile.width; ++x) out.At(x, y) = tile.At(y, x);
  }
  RefImage mirrored = out;
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      mirrored.At(x, y) = out.At(x_flip ? out.width - 1 - x : x, y_flip ? out.height - 1 - y : y);
    }
  }
  return mirrored;
}

TEST(AsepriteCompositorTest, TilemapsDrawTheirTilesWithEveryFlip) {
  // Tile 0 is the empty tile; tiles 1 and 2 are 3 x 3 patterns.
  const RefImage one = Pattern(3, 3, 11), two = Pattern(3, 3, 12);
  RefImage tiles{3, 9, std::vector<RefPixel>(27, RefPixel{0, 0, 0, 0})};
  std::copy(one.pixels.begin(), one.pixels.end(), tiles.pixels.begin() + 9);
  std::copy(two.pixels.begin(), two.pixels.end(), tiles.pixels.begin() + 18);
  AseTileset tileset;
  tileset.id = 7;
  tileset.tile_count = 3;
  tileset.tile_width = tileset.tile_height = 3;
  tileset.pixels = RgbaBytes(tiles);
  AseLayer map;
  map.name = "map";
  map.type = picture_writers::kAseTilemapLayer;
  map.tileset = 7;
  map.blend = 2;
  // Eight tiles, one for each combination of the three flips, and an empty tile, in a 3 x 3 map.
  AseCel cel;
  cel.type = picture_writers::kAseTilemapCel;
  cel.layer = 1;
  cel.x = -1;
  cel.y = 2;
  cel.width = 3;
  cel.height = 3;
  cel.opacity = 190;
  for (std::uint32_t i = 0; i < 8; ++i) {
    cel.tiles.push_back((i % 2 ? 1u : 2u) | ((i & 1) ? 0x80000000u : 0) |
                        ((i & 2) ? 0x40000000u : 0) | ((i & 4) ? 0x20000000u : 0));
  }
  cel.tiles.push_back(0);
  const RefImage base = Pattern(9, 12, 9);
  const AseFile file = RgbaFile(9, 12,
                                {picture_writers::TilesetChunk(tileset), Layer("base"),
                                 LayerChunk(map), ImageCel(0, 0, 0, base), CelChunk(cel)});
  const AsepriteDocument document = MustRead(file);
  std::vector<RefDraw> draws = {{base}};
  for (int i = 0; i < 8; ++i) {
    draws.push_back({Flipped(i % 2 ? one : two, i & 1, i & 2, i & 4), -1 + (i % 3) * 3,
                     2 + (i / 3) * 3, 190, 2});
  }
  ExpectCanvas(ComposeVisible(document), RefCompose(9, 12, draws), "flipped tiles");
}

// A diagonal flip of a tile that is not square reaches outside it there; those pixels are left
// as they were.
TEST(AsepriteCompositorTest, DiagonalFlipOfANonSquareTileDrawsOnlyItsSquare) {
  const RefImage tile = Pattern(3, 2, 1);
  RefImage tiles{3, 4, std::vector<RefPixel>(6, RefPixel{0, 0, 0, 0})};
  tiles.pixels.insert(tiles.pixels.end(), tile.pixels.begin(), tile.pixels.end());
  AseTileset tileset;
  tileset.tile_count = 2;
  tileset.tile_width = 3;
  tileset.tile_height = 2;
  tileset.pixels = RgbaBytes(tiles);
  AseLayer map;
  map.name = "map";
  map.type = picture_writers::kAseTilemapLayer;
  AseCel cel;
  cel.type = picture_writers::kAseTilemapCel;
  cel.width = cel.height = 1;
  cel.tiles = {1u | 0x20000000u};
  const AsepriteDocument document = MustRead(
      RgbaFile(3, 2, {picture_writers::TilesetChunk(tileset), LayerChunk(map), CelChunk(cel)}));
  RefImage want{3, 2, std::vector<RefPixel>(6, RefPixel{0, 0, 0, 0})};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) want.At(x, y) = tile.At(y, x);
  ExpectCanvas(ComposeVisible(document), RefCompose(3, 2, {{want}}), "non-square diagonal");
}

TEST(AsepriteCompositorTest, LinkedCelsShowTheirTargetWithTheirOwnZIndex) {
  const RefImage a = Pattern(3, 2, 1), b = Pattern(3, 2, 2);
  AseFile file = RgbaFile(
      4, 3, {Layer("a", 1), Layer("b", 2), ImageCel(0, 1, 1, a, 130), ImageCel(1, 0, 0, b)});
  AseCel link;
  link.type = picture_writers::kAseLinkedCel;
  link.linked_frame = 0;
  link.z_index = 2;
  link.x = 3;  // a linked cel's own place and opacity are not used
  link.opacity = 9;
  file.frames.push_back({});
  file.frames[1].chunks = {CelChunk(link), ImageCel(1, 0, 0, b)};
  const AsepriteDocument document = MustRead(file);
  ExpectCanvas(ComposeVisible(document, 0),
               RefCompose(4, 3, {{a, 1, 1, 130, 1}, {b, 0, 0, 255, 2}}), "frame 0");
  ExpectCanvas(ComposeVisible(document, 1),
               RefCompose(4, 3, {{b, 0, 0, 255, 2}, {a, 1, 1, 130, 1}}), "frame 1, a on top");
}

TEST(AsepriteCompositorTest, APaletteChangeHoldsFromItsFrameOn) {
  AseFile file;
  file.width = file.height = 1;
  file.depth = 8;
  file.transparent_index = 0;
  AsePalette first, second;
  first.entries = {Entry(0, 0, 0, 255), Entry(10, 20, 30, 255)};
  second.entries = {Entry(0, 0, 0, 255), Entry(40, 50, 60, 255)};
  AseCel cel;
  cel.width = cel.height = 1;
  cel.pixels = {1};
  for (int f = 0; f < 3; ++f) file.frames.push_back({});
  file.frames[0].chunks = {PaletteChunk(first), Layer("only"), CelChunk(cel)};
  cel.type = picture_writers::kAseLinkedCel;
  file.frames[1].chunks = {CelChunk(cel)};
  file.frames[2].chunks = {PaletteChunk(second), CelChunk(cel)};
  const AsepriteDocument document = MustRead(file);
  ASSERT_EQ(document.palettes.size(), 2u);
  EXPECT_EQ(ComposeVisible(document, 1), (std::vector<std::uint8_t>{10, 20, 30, 255}));
  std::vector<std::uint8_t> beyond(4);
  EXPECT_FALSE(ComposeAsepriteFrame(document, 3, VisibleAsepriteLayers(document), beyond.data()));
  EXPECT_EQ(ComposeVisible(document, 2), (std::vector<std::uint8_t>{40, 50, 60, 255}));
}

// As deep as a file may nest: 4095 groups composed on their own, one inside the other, and a
// layer in the innermost. Each group is normal at full opacity, so the pixel comes through.
TEST(AsepriteCompositorTest, GroupsNestedAsDeepAsTheLayerLimitCompose) {
  AseFile file = RgbaFile(2, 1, {});
  file.flags |= 2;
  for (std::uint16_t level = 0; level < kAsepriteMaxLayers - 1; ++level) {
    AseLayer group;
    group.name = "g";
    group.type = picture_writers::kAseGroupLayer;
    group.child_level = level;
    file.frames[0].chunks.push_back(LayerChunk(group));
  }
  AseLayer inner;
  inner.name = "inner";
  inner.child_level = kAsepriteMaxLayers - 1;
  file.frames[0].chunks.push_back(LayerChunk(inner));
  const RefImage pixel{1, 1, {{10, 20, 30, 255}}};
  file.frames[0].chunks.push_back(ImageCel(kAsepriteMaxLayers - 1, 1, 0, pixel));
  const AsepriteDocument document = MustRead(file);
  EXPECT_EQ(ComposeVisible(document), (std::vector<std::uint8_t>{0, 0, 0, 0, 10, 20, 30, 255}));
}

}  // namespace
}  // namespace tamblin::aseprite
