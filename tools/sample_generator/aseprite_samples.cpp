/*
 * Builds two sample Aseprite files of the same walking figure: an RGBA one with many layers and an
 * indexed one with three. Both take the figure from the grid made by MakeWalkGrid, one cell per
 * frame, and share the helpers that make the ground tiles, the shadow, the palette and the layers.
 * The first frame holds the palette, tileset, layers and tags along with the full cels of the
 * still layers; later frames link back to those and add only their own figure cel. Cels name their
 * layer by number, so the order in which layer chunks are pushed must match the enum in each
 * function.
 */
#include "aseprite_samples.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "picture_writers/aseprite_writer.h"
#include "walking_figure.h"

namespace tamblin::samples {

namespace {

namespace writers = picture_writers;
using writers::AseCel;
using writers::AseChunk;
using writers::AseFile;
using writers::AseLayer;
using writers::Bytes;

// Walk frames come first, then the idle ones. The frame number also serves as the grid cell
// number, so the grid has to be in the same order.
constexpr std::int32_t kFrames = kWalkFrameCount + kGridIdleFrames;
constexpr std::uint16_t kIdleDurations[kGridIdleFrames] = {400, 200, 400, 200};

// The ground's colours, kept in the indexed file's palette from this index on.
constexpr std::uint8_t kGroundBase = 20;
// TileInk returns positions in this list counted from 1, so the order is part of the tile
// drawings.
constexpr Rgb kGroundColours[] = {
    {60, 160, 60},    // grass
    {30, 110, 40},    // dark grass
    {140, 90, 50},    // dirt
    {100, 60, 30},    // dark dirt
    {150, 150, 160},  // stone
    {250, 220, 60},   // flower
};
// Index 23, the dark dirt colour.
constexpr std::uint8_t kShadowIndex = kGroundBase + 3;

// Tiles of 8 x 8 in ground colours (0: nothing), tile 0 of the set being the empty tile.
constexpr std::int32_t kTile = 8;
// The empty tile and the four drawn in TileInk; a new case there needs a higher count here.
constexpr std::int32_t kTileCount = 5;

// Gives 0 for nothing or a ground colour from 1 to 6, for x and y from 0 to 7. Tiles 2, 3 and 4
// are lopsided, so a wrongly applied flip shows in the picture.
std::uint8_t TileInk(std::int32_t tile, std::int32_t x, std::int32_t y) {
  switch (tile) {
    case 1:  // grass over dirt
      if (y < 3) return (x + y) % 3 == 0 ? 2 : 1;
      return (x * 3 + y) % 7 == 0 ? 4 : 3;
    case 2:  // dirt with a stone in one corner
      if (x >= 5 && y >= 4 && y < 7) return 5;
      return (x + 2 * y) % 5 == 0 ? 4 : 3;
    case 3:  // grass with a flower to the left
      if ((x == 2 && y < 3) || (y == 1 && x >= 1 && x <= 3)) return 6;
      if (y < 3) return 1;
      return 3;
    case 4:  // a stone leaning right
      // The stone's top edge drops one row every two columns: rows 0 to 3 at x = 0, rows 3 to 6 at
      // x = 6.
      if (y >= x / 2 && y < 4 + x / 2) return 5;
      return y < 3 ? 1 : 3;
    default:
      return 0;
  }
}

// The ground map: 10 x 2 tiles with flips (x 0x80000000, y 0x40000000, diagonal 0x20000000).
std::vector<std::uint32_t> GroundMap() {
  // The flip flags sit in the top bits and are combined with the tile number in the low ones. The
  // first ten entries are the upper row, the next ten the lower one; the 0 in the lower row leaves
  // a gap in the ground. GroundCel states the same 10 x 2 size.
  constexpr std::uint32_t kX = 0x80000000u, kY = 0x40000000u, kD = 0x20000000u;
  return {1, 1,      3,      1,      1 | kX, 3 | kX,      1, 4, 1,      4 | kX,
          2, 2 | kX, 2 | kY, 4 | kD, 2,      2 | kX | kY, 0, 2, 2 | kD, 2};
}

struct Box {
  std::int32_t left, top, right, bottom;  // right and bottom exclusive
};

// The drawn part of grid cell `cell`.
Box CellBounds(const IndexedPicture& grid, std::int32_t cell) {
  // Starts inside out, so that the first drawn pixel sets all four sides. A cell with nothing
  // drawn would keep this box, with right less than left, so FigureCel needs at least one drawn
  // pixel in its cell.
  Box box{kGridCellWidth, kGridCellHeight, 0, 0};
  for (std::int32_t y = 0; y < kGridCellHeight; ++y) {
    for (std::int32_t x = 0; x < kGridCellWidth; ++x) {
      const std::size_t at =
          static_cast<std::size_t>(GridCellY(cell) + y) * grid.width + GridCellX(cell) + x;
      if (grid.pixels[at] == kSheetBackground) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      // One past the pixel, since right and bottom are exclusive: a lone pixel at x = 5 gives left
      // 5 and right 6, a width of 1.
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  return box;
}

void PutRgba(Bytes* out, Rgb c, std::uint8_t alpha) {
  out->insert(out->end(), {c.red, c.green, c.blue, alpha});
}

// The figure of `cell` cut to its bounds, as palette indices or as RGBA (index 0 transparent).
AseCel FigureCel(const IndexedPicture& grid, std::int32_t cell, std::uint16_t layer, bool rgba) {
  const Box box = CellBounds(grid, cell);
  AseCel cel;
  cel.layer = layer;
  // The cut-off margin is added back to the position, so the figure stays in place on the canvas
  // although the bounds differ from frame to frame.
  cel.x = static_cast<std::int16_t>(kAseFigureLeft + box.left);
  cel.y = static_cast<std::int16_t>(kAseFigureTop + box.top);
  cel.width = static_cast<std::uint16_t>(box.right - box.left);
  cel.height = static_cast<std::uint16_t>(box.bottom - box.top);
  for (std::int32_t y = box.top; y < box.bottom; ++y) {
    for (std::int32_t x = box.left; x < box.right; ++x) {
      const std::uint8_t index =
          grid.pixels[static_cast<std::size_t>(GridCellY(cell) + y) * grid.width + GridCellX(cell) +
                      x];
      // The box still contains background pixels. In RGBA they get alpha 0; in the indexed file
      // they keep their index, which that file declares transparent.
      if (rgba) {
        PutRgba(&cel.pixels, grid.palette[index], index == kSheetBackground ? 0 : 255);
      } else {
        cel.pixels.push_back(index);
      }
    }
  }
  return cel;
}

writers::AseTileset GroundTiles(bool rgba) {
  writers::AseTileset tileset;
  tileset.id = 0;
  tileset.tile_count = kTileCount;
  tileset.tile_width = tileset.tile_height = kTile;
  tileset.name = "ground";
  // The tiles follow one another, each stored whole, as one strip 8 pixels wide and 40 high.
  for (std::int32_t tile = 0; tile < kTileCount; ++tile) {
    for (std::int32_t y = 0; y < kTile; ++y) {
      for (std::int32_t x = 0; x < kTile; ++x) {
        const std::uint8_t ink = TileInk(tile, x, y);
        if (rgba) {
          // Ink 0 has no entry in the colour list, so it must be handled before 1 is subtracted.
          PutRgba(&tileset.pixels, ink == 0 ? Rgb{0, 0, 0} : kGroundColours[ink - 1],
                  ink == 0 ? 0 : 255);
        } else {
          // Inks 1 to 6 become palette indices 20 to 25, where SheetPalette puts the ground
          // colours.
          tileset.pixels.push_back(ink == 0 ? 0 : static_cast<std::uint8_t>(kGroundBase + ink - 1));
        }
      }
    }
  }
  return tileset;
}

AseCel GroundCel(std::uint16_t layer) {
  AseCel cel;
  cel.layer = layer;
  cel.type = writers::kAseTilemapCel;
  // Two rows of tiles, so the ground ends exactly at the bottom edge. The position is in pixels,
  // while the width and height below count tiles.
  cel.y = kAseHeight - 2 * kTile;
  cel.width = 10;
  cel.height = 2;
  cel.tiles = GroundMap();
  return cel;
}

// A flat ellipse under the feet: rx 18, ry 4 round (40, 131).
template <class Put>
AseCel ShadowCel(std::uint16_t layer, Put put) {
  // Both end points belong to the ellipse, so the cel is 37 x 9 pixels.
  constexpr std::int32_t kCx = 40, kCy = 131, kRx = 18, kRy = 4;
  AseCel cel;
  cel.layer = layer;
  cel.x = kCx - kRx;
  cel.y = kCy - kRy;
  cel.width = 2 * kRx + 1;
  cel.height = 2 * kRy + 1;
  for (std::int32_t y = -kRy; y <= kRy; ++y) {
    for (std::int32_t x = -kRx; x <= kRx; ++x) {
      // The ellipse equation multiplied out to stay in integers: (18, 0) gives 5184 against a
      // limit of 5184 and is inside, (18, 1) gives 5508 and is outside. The callback runs for
      // outside pixels too, because the cel needs its full rectangle of pixels.
      put(&cel.pixels, x * x * kRy * kRy + y * y * kRx * kRx <= kRx * kRx * kRy * kRy);
    }
  }
  return cel;
}

// Carries no pixels and points to the cel of the same layer in frame 0, so it is for later frames
// only and that layer must have a cel in frame 0.
AseCel Linked(std::uint16_t layer, std::int16_t z_index = 0) {
  AseCel cel;
  cel.layer = layer;
  cel.type = writers::kAseLinkedCel;
  cel.linked_frame = 0;
  cel.z_index = z_index;
  return cel;
}

// Walk frames last 100 ms each; idle frames take their time from the table, starting at its first
// entry. The frame must be below kFrames.
std::uint16_t Duration(std::int32_t frame) {
  return frame < kWalkFrameCount ? 100 : kIdleDurations[frame - kWalkFrameCount];
}

AseLayer MakeLayer(const std::string& name, std::uint16_t blend = 0, std::uint8_t opacity = 255) {
  AseLayer layer;
  layer.name = name;
  layer.blend = blend;
  layer.opacity = opacity;
  return layer;
}

// The ground colours overwrite entries 20 to 25 of the grid's palette, so at least 26 entries are
// needed; the callers ask for 32 and 256.
writers::AsePalette SheetPalette(const IndexedPicture& grid, std::size_t entries) {
  writers::AsePalette palette;
  for (std::size_t i = 0; i < entries; ++i) {
    const Rgb c = grid.palette[i];
    palette.entries.push_back({c.red, c.green, c.blue, 255, std::nullopt});
  }
  for (std::size_t i = 0; i < std::size(kGroundColours); ++i) {
    const Rgb c = kGroundColours[i];
    palette.entries[kGroundBase + i] = {c.red, c.green, c.blue, 255, std::nullopt};
  }
  // Done last, as the loops above make every entry opaque.
  palette.entries[kSheetBackground].a = 0;
  return palette;
}

}  // namespace

std::vector<std::uint8_t> WalkLayersAseprite() {
  const IndexedPicture grid = MakeWalkGrid();
  // The group layer kFigure takes a number like the others although no cel is placed on it.
  // Leaving it out would shift each layer after it.
  enum : std::uint16_t { kSky, kGround, kShadow, kFigure, kBody, kGlow, kLight, kTint, kNotes };
  AseFile file;
  file.width = kAseWidth;
  file.height = kAseHeight;
  file.depth = 32;
  file.flags = 1;  // layer opacities are valid
  file.frames.resize(kFrames);

  // This reference stays valid because the frames get their final number above and are not resized
  // again.
  std::vector<AseChunk>& first = file.frames[0].chunks;
  first.push_back(writers::ColorProfileChunk(1, {}));
  first.push_back(writers::PaletteChunk(SheetPalette(grid, 32)));
  first.push_back(writers::TilesetChunk(GroundTiles(true)));
  AseLayer sky = MakeLayer("sky");
  sky.flags |= writers::kAseBackground;
  AseLayer ground = MakeLayer("ground");
  ground.type = writers::kAseTilemapLayer;
  AseLayer figure = MakeLayer("figure");
  figure.type = writers::kAseGroupLayer;
  AseLayer body = MakeLayer("body"), glow = MakeLayer("glow", 2, 96);
  // Level 1 puts both layers inside the group, which holds only as long as they are pushed
  // directly after it.
  body.child_level = glow.child_level = 1;
  AseLayer notes = MakeLayer("notes");
  notes.flags = 0;  // hidden
  for (const AseLayer& layer : {sky, ground, MakeLayer("shadow", 1, 160), figure, body, glow,
                                MakeLayer("light", 9, 128), MakeLayer("tint", 14, 90), notes}) {
    first.push_back(writers::LayerChunk(layer));
  }
  // The ranges are plain frame numbers, 0 to 7 for the walk and 8 to 11 for the idle frames, and
  // have to change along with the frame counts.
  first.push_back(writers::TagsChunk({{0, 7, 0, 0, {0, 200, 0}, "walk"},
                                      {0, 7, 1, 0, {200, 0, 0}, "walk back"},
                                      {8, 11, 2, 0, {0, 0, 200}, "idle"},
                                      {8, 11, 3, 2, {200, 200, 0}, "idle reverse"}}));
  // User data belongs to what was written just before it; after a tags chunk that is the first
  // tag, here "walk" with its own green. Another chunk in between would change its owner.
  first.push_back(writers::UserDataChunk("", Rgb{0, 200, 0}));

  AseCel sky_cel;
  sky_cel.layer = kSky;
  sky_cel.width = kAseWidth;
  sky_cel.height = kAseHeight;
  for (std::int32_t y = 0; y < kAseHeight; ++y) {
    for (std::int32_t x = 0; x < kAseWidth; ++x) {
      // Multiplies before dividing, as the integer quotient alone would be 0 in all rows but the
      // last. The top row is 90, 160, 230 and the bottom row 200, 230, 255.
      PutRgba(&sky_cel.pixels,
              {static_cast<std::uint8_t>(90 + 110 * y / (kAseHeight - 1)),
               static_cast<std::uint8_t>(160 + 70 * y / (kAseHeight - 1)),
               static_cast<std::uint8_t>(230 + 25 * y / (kAseHeight - 1))},
              255);
    }
  }
  first.push_back(writers::CelChunk(sky_cel));
  first.push_back(writers::CelChunk(GroundCel(kGround)));
  first.push_back(writers::CelChunk(ShadowCel(kShadow, [](Bytes* out, bool inside) {
    PutRgba(out, inside ? Rgb{60, 50, 90} : Rgb{0, 0, 0}, inside ? 220 : 0);
  })));
  // A soft halo round the head: alpha falling off towards the rim.
  AseCel glow_cel;
  glow_cel.layer = kGlow;
  constexpr std::int32_t kGlowRadius = 16, kGlowX = 40, kGlowY = 22;
  glow_cel.x = kGlowX - kGlowRadius;
  glow_cel.y = kGlowY - kGlowRadius;
  glow_cel.width = glow_cel.height = 2 * kGlowRadius + 1;
  for (std::int32_t y = -kGlowRadius; y <= kGlowRadius; ++y) {
    for (std::int32_t x = -kGlowRadius; x <= kGlowRadius; ++x) {
      // Falls with the square of the distance: 256 in the middle gives alpha 200, 192 at 8 pixels
      // gives 150. Towards the corners it is negative, which would wrap in the cast, so 0 is used
      // there.
      const std::int32_t inside = kGlowRadius * kGlowRadius - x * x - y * y;
      PutRgba(
          &glow_cel.pixels, {255, 230, 170},
          static_cast<std::uint8_t>(inside > 0 ? 200 * inside / (kGlowRadius * kGlowRadius) : 0));
    }
  }
  first.push_back(writers::CelChunk(glow_cel));
  AseCel light_cel;
  light_cel.layer = kLight;
  light_cel.opacity = 200;
  light_cel.width = kAseWidth;
  light_cel.height = kAseHeight;
  for (std::int32_t y = 0; y < kAseHeight; ++y) {
    for (std::int32_t x = 0; x < kAseWidth; ++x) {
      // Red falls and blue rises by 2 per column. Blue would pass 255 on a canvas wider than 98
      // pixels.
      PutRgba(&light_cel.pixels,
              {static_cast<std::uint8_t>(255 - 2 * x), 180, static_cast<std::uint8_t>(60 + 2 * x)},
              255);
    }
  }
  first.push_back(writers::CelChunk(light_cel));
  AseCel tint_cel;
  tint_cel.layer = kTint;
  tint_cel.y = 60;
  tint_cel.width = kAseWidth;
  tint_cel.height = 40;
  // The 40 matches the cel height set just above; the two must change together.
  for (std::int32_t i = 0; i < kAseWidth * 40; ++i) PutRgba(&tint_cel.pixels, {200, 60, 160}, 255);
  first.push_back(writers::CelChunk(tint_cel));
  // Notes in a hidden layer, stored raw as very old files do.
  AseCel notes_cel;
  notes_cel.layer = kNotes;
  notes_cel.type = writers::kAseRawCel;
  notes_cel.x = 60;
  notes_cel.y = 4;
  notes_cel.width = 12;
  notes_cel.height = 3;
  // The width is even, so odd and even pixels line up in columns: red stripes one pixel wide with
  // transparent ones between them.
  for (std::int32_t i = 0; i < 36; ++i) PutRgba(&notes_cel.pixels, {255, 0, 0}, i % 2 ? 255 : 0);
  first.push_back(writers::CelChunk(notes_cel));

  // Starts at frame 0, whose still layers already have full cels; it gets only its duration and
  // figure here. The notes are not linked, so they exist in frame 0 alone.
  for (std::int32_t frame = 0; frame < kFrames; ++frame) {
    std::vector<AseChunk>& chunks = file.frames[frame].chunks;
    file.frames[frame].duration_ms = Duration(frame);
    if (frame > 0) {
      // While the figure breathes, its glow slips behind it (one layer down).
      const std::int16_t glow_z = frame >= kWalkFrameCount ? -1 : 0;
      for (const AseCel& cel : {Linked(kSky), Linked(kGround), Linked(kShadow),
                                Linked(kGlow, glow_z), Linked(kLight), Linked(kTint)}) {
        chunks.push_back(writers::CelChunk(cel));
      }
    }
    chunks.push_back(writers::CelChunk(FigureCel(grid, frame, kBody, true)));
  }
  return file.Build();
}

std::vector<std::uint8_t> WalkIndexedAseprite() {
  const IndexedPicture grid = MakeWalkGrid();
  // There is no group here, so these numbers differ from those of the layered file.
  enum : std::uint16_t { kGround, kShadow, kBody };
  AseFile file;
  file.width = kAseWidth;
  file.height = kAseHeight;
  file.depth = 8;
  // Makes the background pixels that FigureCel leaves inside its box see-through.
  file.transparent_index = kSheetBackground;
  file.frames.resize(kFrames);

  std::vector<AseChunk>& first = file.frames[0].chunks;
  // Both palette chunks, as files of the editor's older versions have them.
  const writers::AsePalette palette = SheetPalette(grid, 256);
  // The old chunk takes colours without alpha, so the transparent entry is marked only in the
  // newer one.
  std::vector<Rgb> old_colours;
  for (const writers::AsePaletteEntry& entry : palette.entries) {
    old_colours.push_back({entry.r, entry.g, entry.b});
  }
  first.push_back(writers::OldPaletteChunk({{0, old_colours}}, false));
  first.push_back(writers::PaletteChunk(palette));
  first.push_back(writers::TilesetChunk(GroundTiles(false)));
  AseLayer ground = MakeLayer("ground");
  ground.type = writers::kAseTilemapLayer;
  for (const AseLayer& layer : {ground, MakeLayer("shadow"), MakeLayer("figure")}) {
    first.push_back(writers::LayerChunk(layer));
  }
  first.push_back(
      writers::TagsChunk({{0, 7, 0, 0, {0, 200, 0}, "walk"}, {8, 11, 2, 0, {0, 0, 200}, "idle"}}));
  first.push_back(writers::CelChunk(GroundCel(kGround)));
  // The shadow is a solid palette colour here, where the layered file uses a translucent one.
  first.push_back(writers::CelChunk(ShadowCel(
      kShadow, [](Bytes* out, bool inside) { out->push_back(inside ? kShadowIndex : 0); })));
  // Both still layers are linked from frame 1 on; the figure is stored afresh in each frame
  // because its pixels and bounds come from a different grid cell.
  for (std::int32_t frame = 0; frame < kFrames; ++frame) {
    std::vector<AseChunk>& chunks = file.frames[frame].chunks;
    file.frames[frame].duration_ms = Duration(frame);
    if (frame > 0) {
      chunks.push_back(writers::CelChunk(Linked(kGround)));
      chunks.push_back(writers::CelChunk(Linked(kShadow)));
    }
    chunks.push_back(writers::CelChunk(FigureCel(grid, frame, kBody, false)));
  }
  return file.Build();
}

}  // namespace tamblin::samples
