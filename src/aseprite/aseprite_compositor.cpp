#include "aseprite/aseprite_compositor.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tamblin::aseprite {

namespace {

// One drawable entry of a frame's drawing order: a layer and its place among its siblings (or
// among all layers when groups are not composed) before its cel's z-index moves it.
struct PlanItem {
  std::uint32_t layer;
  std::int32_t order;
  std::int32_t z;
};

struct FrameContext {
  const AsepriteDocument& document;
  std::uint32_t frame;
  const AsepriteLayerSet& layers;
  std::vector<std::vector<std::uint32_t>> children;  // per layer, and the top level at the end
};

FrameContext MakeContext(const AsepriteDocument& document, std::uint32_t frame,
                         const AsepriteLayerSet& layers) {
  FrameContext context{document, frame, layers, {}};
  if (document.compose_groups) {
    context.children.resize(document.layers.size() + 1);
    for (std::uint32_t i = 0; i < document.layers.size(); ++i) {
      const std::int32_t parent = document.layers[i].parent;
      context.children[parent < 0 ? document.layers.size() : parent].push_back(i);
    }
  }
  return context;
}

bool Chosen(const FrameContext& context, std::uint32_t layer) {
  return layer < context.layers.size() && context.layers[layer] &&
         !context.document.layers[layer].reference;
}

void SortPlan(std::vector<PlanItem>& plan) {
  std::sort(plan.begin(), plan.end(), [](const PlanItem& a, const PlanItem& b) {
    const std::int64_t ka = std::int64_t{a.order} + a.z;
    const std::int64_t kb = std::int64_t{b.order} + b.z;
    return ka < kb || (ka == kb && a.z < b.z);
  });
}

std::int32_t ZIndex(const FrameContext& context, std::uint32_t layer) {
  const AsepriteCel* cel = CelAt(context.document, context.frame, layer);
  return cel != nullptr ? cel->z_index : 0;
}

// Calls the visitor for each chosen layer's cel in drawing order: Cel(layer, cel) for image and
// tilemap layers, Group(layer, inner) for a composed group, inner visiting its children.
template <class Visitor>
void VisitChildren(const FrameContext& context, std::int32_t group, Visitor& visitor) {
  const AsepriteDocument& document = context.document;
  std::vector<PlanItem> plan;
  const std::vector<std::uint32_t>& members =
      context.children[group < 0 ? document.layers.size() : group];
  for (std::uint32_t position = 0; position < members.size(); ++position) {
    const std::uint32_t layer = members[position];
    if (!Chosen(context, layer)) continue;
    plan.push_back({layer, static_cast<std::int32_t>(position), ZIndex(context, layer)});
  }
  SortPlan(plan);
  for (const PlanItem& item : plan) {
    if (document.layers[item.layer].type == AsepriteLayerType::kGroup) {
      visitor.Group(document.layers[item.layer], [&](Visitor& inner) {
        VisitChildren(context, static_cast<std::int32_t>(item.layer), inner);
      });
    } else if (const AsepriteCel* cel = CelAt(document, context.frame, item.layer)) {
      visitor.Cel(document.layers[item.layer], *cel);
    }
  }
}

template <class Visitor>
void VisitFrame(const FrameContext& context, Visitor& visitor) {
  const AsepriteDocument& document = context.document;
  if (document.compose_groups) {
    VisitChildren(context, -1, visitor);
    return;
  }
  // Groups only pass their children through: every image and tilemap layer in one order.
  std::vector<PlanItem> plan;
  for (const AsepriteCel& cel : document.frames[context.frame].cels) {
    if (!Chosen(context, cel.layer)) continue;
    plan.push_back({cel.layer, static_cast<std::int32_t>(cel.layer), cel.z_index});
  }
  SortPlan(plan);
  for (const PlanItem& item : plan) {
    visitor.Cel(document.layers[item.layer], *CelAt(document, context.frame, item.layer));
  }
}

// The part of a span [start, start + length) that lies in [0, limit), worked out in 64 bits.
struct Span {
  std::int64_t first;
  std::int64_t end;
};
Span Clip(std::int64_t start, std::int64_t length, std::int64_t limit) {
  return {std::max<std::int64_t>(start, 0), std::min<std::int64_t>(start + length, limit)};
}

// Turns the file's pixels into colours: false for a pixel that is left out (the transparent
// index, or no alpha at all).
struct PixelSource {
  AsepriteDepth depth;
  const AsepritePalette& palette;
  std::uint8_t transparent_index;

  bool Colour(const std::uint8_t* p, Rgba* colour) const {
    switch (depth) {
      case AsepriteDepth::kIndexed:
        if (p[0] == transparent_index) return false;
        *colour = palette.colors[p[0]];
        return colour->a != 0;
      case AsepriteDepth::kGray:
        *colour = {p[0], p[0], p[0], p[1]};
        return p[1] != 0;
      case AsepriteDepth::kRgba:
      default:
        *colour = {p[0], p[1], p[2], p[3]};
        return p[3] != 0;
    }
  }
};

Rgba Load(const std::uint8_t* p) { return {p[0], p[1], p[2], p[3]}; }
void Store(std::uint8_t* p, Rgba c) {
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

// The source pixel that lands on (x, y) of a tile: flipped across, then down, then x and y
// swapped. False where a diagonal flip of a tile that is not square reaches outside it.
bool TileSource(std::uint32_t tile, std::uint32_t width, std::uint32_t height, std::uint32_t x,
                std::uint32_t y, std::uint32_t* sx, std::uint32_t* sy) {
  std::uint32_t a = (tile & kAsepriteTileFlipX) ? width - 1 - x : x;
  std::uint32_t b = (tile & kAsepriteTileFlipY) ? height - 1 - y : y;
  if (tile & kAsepriteTileFlipDiagonal) std::swap(a, b);
  if (a >= width || b >= height) return false;
  *sx = a;
  *sy = b;
  return true;
}

// The tiles of a row of `count` tiles `size` pixels wide from `start` that reach into
// [0, limit), so that a map far larger than the canvas costs only the tiles that show.
Span TilesInView(std::int64_t start, std::uint32_t count, std::uint32_t size, std::int64_t limit) {
  const std::int64_t first = start >= 0 ? 0 : -start / size;
  const std::int64_t end = limit > start ? (limit - start + size - 1) / size : 0;
  return {first, std::min<std::int64_t>(end, count)};
}

// Calls put(x, y, pixel) for every canvas pixel a cel covers, `pixel` pointing at the file's
// pixel that lands there: an image cel's own, or its tiles' with their flips.
template <class Put>
void ForEachCelPixel(const AsepriteDocument& document, const AsepriteLayer& layer,
                     const AsepriteCel& cel, const Put& put) {
  const std::uint32_t bpp = BytesPerPixel(document.depth);
  const AsepriteImage& image = document.images[cel.image];
  if (!image.tilemap) {
    const Span xs = Clip(cel.x, image.width, document.width);
    const Span ys = Clip(cel.y, image.height, document.height);
    for (std::int64_t y = ys.first; y < ys.end; ++y) {
      const std::uint8_t* row =
          image.pixels.data() + static_cast<std::size_t>(y - cel.y) * image.width * bpp;
      for (std::int64_t x = xs.first; x < xs.end; ++x) {
        put(x, y, row + static_cast<std::size_t>(x - cel.x) * bpp);
      }
    }
    return;
  }
  const AsepriteTileset& tileset = document.tilesets[layer.tileset];
  const std::uint32_t tw = tileset.tile_width;
  const std::uint32_t th = tileset.tile_height;
  if (tw == 0 || th == 0) return;
  const Span us = TilesInView(cel.x, image.width, tw, document.width);
  const Span vs = TilesInView(cel.y, image.height, th, document.height);
  for (std::int64_t v = vs.first; v < vs.end; ++v) {
    for (std::int64_t u = us.first; u < us.end; ++u) {
      const std::uint32_t tile = image.tiles[static_cast<std::size_t>(v) * image.width + u];
      if (tile == kAsepriteEmptyTile) continue;
      const std::size_t first_row = std::size_t{tile & kAsepriteTileIndexMask} * th;
      const std::int64_t left = cel.x + u * tw;
      const std::int64_t top = cel.y + v * th;
      const Span xs = Clip(left, tw, document.width);
      const Span ys = Clip(top, th, document.height);
      for (std::int64_t y = ys.first; y < ys.end; ++y) {
        for (std::int64_t x = xs.first; x < xs.end; ++x) {
          std::uint32_t sx, sy;
          if (TileSource(tile, tw, th, static_cast<std::uint32_t>(x - left),
                         static_cast<std::uint32_t>(y - top), &sx, &sy)) {
            put(x, y, tileset.pixels.data() + ((first_row + sy) * tw + sx) * bpp);
          }
        }
      }
    }
  }
}

// Draws cels into an RGBA canvas; composed groups get a canvas of their own.
class RgbaPainter {
 public:
  RgbaPainter(const AsepriteDocument& document, std::uint32_t frame, std::uint8_t* canvas)
      : document_(document),
        source_{document.depth, PaletteAt(document, frame), document.transparent_index},
        canvas_(canvas) {}

  void Cel(const AsepriteLayer& layer, const AsepriteCel& cel) {
    const int opacity = MulUn8(cel.opacity, layer.opacity);
    if (opacity == 0) return;
    const BlendFunction blend = BlendFunctionFor(layer.blend);
    const std::size_t width = document_.width;
    ForEachCelPixel(
        document_, layer, cel, [&](std::int64_t x, std::int64_t y, const std::uint8_t* pixel) {
          Rgba colour;
          if (!source_.Colour(pixel, &colour)) return;
          std::uint8_t* target = canvas_ + (static_cast<std::size_t>(y) * width + x) * 4;
          Store(target, blend(Load(target), colour, opacity));
        });
  }

  template <class Inner>
  void Group(const AsepriteLayer& layer, const Inner& visit_children) {
    const std::size_t bytes = std::size_t{document_.width} * document_.height * 4;
    std::vector<std::uint8_t> group(bytes, 0);
    RgbaPainter inner(*this, group.data());
    visit_children(inner);
    if (layer.opacity == 0) return;
    const BlendFunction blend = BlendFunctionFor(layer.blend);
    for (std::size_t i = 0; i < bytes; i += 4) {
      const Rgba colour = Load(group.data() + i);
      if (colour.a != 0) Store(canvas_ + i, blend(Load(canvas_ + i), colour, layer.opacity));
    }
  }

 private:
  RgbaPainter(const RgbaPainter& outer, std::uint8_t* canvas)
      : document_(outer.document_), source_(outer.source_), canvas_(canvas) {}

  const AsepriteDocument& document_;
  PixelSource source_;
  std::uint8_t* canvas_;
};

// Draws cels in palette indices: each drawn index replaces what lies below.
class IndexPainter {
 public:
  IndexPainter(const AsepriteDocument& document, std::uint8_t* canvas)
      : document_(document), canvas_(canvas) {}

  void Cel(const AsepriteLayer& layer, const AsepriteCel& cel) {
    const std::uint8_t key = document_.transparent_index;
    const std::size_t width = document_.width;
    ForEachCelPixel(document_, layer, cel,
                    [&](std::int64_t x, std::int64_t y, const std::uint8_t* pixel) {
                      if (*pixel != key) canvas_[static_cast<std::size_t>(y) * width + x] = *pixel;
                    });
  }

  // With every group normal at full opacity, composing a group apart changes nothing.
  template <class Inner>
  void Group(const AsepriteLayer&, const Inner& visit_children) {
    visit_children(*this);
  }

 private:
  const AsepriteDocument& document_;
  std::uint8_t* canvas_;
};

// True when a chosen background layer is drawn: an indexed frame then starts in the colour of
// the transparent index, which is no longer transparent.
bool BackgroundDrawn(const AsepriteDocument& document, const AsepriteLayerSet& layers) {
  for (std::uint32_t i = 0; i < document.layers.size(); ++i) {
    const AsepriteLayer& layer = document.layers[i];
    if (layer.background && layer.type != AsepriteLayerType::kGroup && i < layers.size() &&
        layers[i] && !layer.reference) {
      return true;
    }
  }
  return false;
}

void AddWithChildren(const AsepriteDocument& document, std::uint32_t layer,
                     AsepriteLayerSet* layers) {
  (*layers)[layer] = true;
  // Children follow their group in the list, and everything after the group down to the next
  // layer outside it is inside it.
  for (std::uint32_t i = layer + 1; i < document.layers.size(); ++i) {
    std::int32_t up = document.layers[i].parent;
    while (up >= 0 && static_cast<std::uint32_t>(up) != layer) up = document.layers[up].parent;
    if (up < 0) break;
    (*layers)[i] = true;
  }
}

}  // namespace

AsepriteLayerSet VisibleAsepriteLayers(const AsepriteDocument& document) {
  AsepriteLayerSet layers(document.layers.size(), false);
  for (std::uint32_t i = 0; i < document.layers.size(); ++i) {
    const AsepriteLayer& layer = document.layers[i];
    const bool parent_shown = layer.parent < 0 || layers[layer.parent];
    layers[i] = parent_shown && layer.visible && !layer.reference;
  }
  return layers;
}

bool NamedAsepriteLayers(const AsepriteDocument& document, const std::vector<std::string>& names,
                         AsepriteLayerSet* layers, std::string* missing) {
  AsepriteLayerSet chosen(document.layers.size(), false);
  for (const std::string& name : names) {
    bool found = false;
    for (std::uint32_t i = 0; i < document.layers.size(); ++i) {
      if (document.layers[i].name != name) continue;
      found = true;
      AddWithChildren(document, i, &chosen);
      for (std::int32_t up = document.layers[i].parent; up >= 0; up = document.layers[up].parent) {
        chosen[up] = true;
      }
    }
    if (!found) {
      *missing = name;
      return false;
    }
  }
  // Nothing in a reference layer is drawn, whatever it holds.
  AsepriteLayerSet under_reference(document.layers.size(), false);
  for (std::uint32_t i = 0; i < document.layers.size(); ++i) {
    const std::int32_t parent = document.layers[i].parent;
    under_reference[i] = document.layers[i].reference || (parent >= 0 && under_reference[parent]);
    if (under_reference[i]) chosen[i] = false;
  }
  *layers = std::move(chosen);
  return true;
}

bool ComposeAsepriteFrame(const AsepriteDocument& document, std::uint32_t frame,
                          const AsepriteLayerSet& layers, std::uint8_t* rgba) {
  if (frame >= document.frames.size()) return false;
  const std::size_t bytes = std::size_t{document.width} * document.height * 4;
  std::memset(rgba, 0, bytes);
  if (document.depth == AsepriteDepth::kIndexed && BackgroundDrawn(document, layers)) {
    const Rgba fill = PaletteAt(document, frame).colors[document.transparent_index];
    for (std::size_t i = 0; i < bytes; i += 4) Store(rgba + i, fill);
  }
  try {
    const FrameContext context = MakeContext(document, frame, layers);
    RgbaPainter painter(document, frame, rgba);
    VisitFrame(context, painter);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (std::size_t i = 0; i < bytes; i += 4) {
    if (rgba[i + 3] == 0) std::memset(rgba + i, 0, 4);
  }
  return true;
}

bool AsepriteComposesExactly(const AsepriteDocument& document, const AsepriteLayerSet& layers) {
  if (document.depth != AsepriteDepth::kIndexed || document.palettes.size() != 1) return false;
  for (std::uint32_t i = 0; i < document.layers.size(); ++i) {
    const AsepriteLayer& layer = document.layers[i];
    if (i >= layers.size() || !layers[i] || layer.reference) continue;
    // Groups not composed on their own carry no mode or opacity of their own.
    if (layer.type == AsepriteLayerType::kGroup && !document.compose_groups) continue;
    if (layer.blend != BlendMode::kNormal || layer.opacity != 255) return false;
  }
  for (const AsepriteFrame& frame : document.frames) {
    for (const AsepriteCel& cel : frame.cels) {
      if (cel.layer < layers.size() && layers[cel.layer] && cel.opacity != 255) return false;
    }
  }
  const bool background = BackgroundDrawn(document, layers);
  const AsepritePalette& palette = document.palettes.front();
  for (std::uint32_t i = 0; i < 256; ++i) {
    if (i == document.transparent_index && !background) continue;
    if (palette.colors[i].a != 255) return false;
  }
  return true;
}

bool ComposeAsepriteFrameIndexed(const AsepriteDocument& document, std::uint32_t frame,
                                 const AsepriteLayerSet& layers, std::uint8_t* indices,
                                 std::int32_t* key_index) {
  if (frame >= document.frames.size()) return false;
  std::memset(indices, document.transparent_index, std::size_t{document.width} * document.height);
  try {
    const FrameContext context = MakeContext(document, frame, layers);
    IndexPainter painter(document, indices);
    VisitFrame(context, painter);
  } catch (const std::bad_alloc&) {
    return false;
  }
  *key_index = BackgroundDrawn(document, layers) ? -1 : document.transparent_index;
  return true;
}

}  // namespace tamblin::aseprite
