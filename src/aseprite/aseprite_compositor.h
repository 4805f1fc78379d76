#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "aseprite/aseprite_document.h"

namespace tamblin::aseprite {

// Composes the frames of a read `.aseprite` document as the editor shows them.
//
// A frame is composed bottom to top from the chosen layers into a canvas of the document's
// size, starting transparent (an indexed file with a background layer starts in the colour of
// its transparent index). Each cel is drawn at cel opacity times layer opacity in its layer's
// blend mode (BlendPixel); an indexed cel goes through the frame's palette, its transparent
// index left out; a grey cel as grey RGB. The drawing order is the layers' order in the file,
// each cel moved by its z-index: layer index plus z-index, the smaller z-index first where two
// agree.
//
// Groups: by default, as the editor does unless told otherwise, a group's children are drawn
// straight onto the frame each with its own mode and opacity, and the group's own mode and
// opacity play no part (the file marks them invalid). A file that says groups are composed on
// their own has each group composed into a transparent canvas of its own (z-indexes ordering
// its children among themselves), which is then drawn onto the frame with the group's blend
// mode and opacity.

// One flag per layer of the document: the layer is drawn (for a group: its chosen children are).
using AsepriteLayerSet = std::vector<bool>;

// The layers the editor shows: visible, in no hidden group, not reference layers.
AsepriteLayerSet VisibleAsepriteLayers(const AsepriteDocument& document);

// The layers named in `names`, whatever their visible flags: every layer of each name, a group
// with all its children, and the groups that hold them. Reference layers and whatever lies in
// them stay out. False, with the first name that matches no layer in `missing`, when one is not
// there.
bool NamedAsepriteLayers(const AsepriteDocument& document, const std::vector<std::string>& names,
                         AsepriteLayerSet* layers, std::string* missing);

// Frame `frame` into `rgba`: width x height pixels of red, green, blue and straight alpha, rows
// top first. A fully transparent pixel is 0, 0, 0, 0. False for a frame the document does not
// have, or when there was no memory for the canvas of a group composed on its own (the reader has
// checked that the nesting fits its limit).
bool ComposeAsepriteFrame(const AsepriteDocument& document, std::uint32_t frame,
                          const AsepriteLayerSet& layers, std::uint8_t* rgba);

// True when the frames can be composed in palette indices exactly: an indexed file with one
// palette for all its frames, whose chosen layers (and composed groups) are all normal at full
// opacity with every cel at full opacity, and whose palette is opaque (but for the transparent
// index when no background layer is drawn). A pixel is then simply the topmost drawn index.
bool AsepriteComposesExactly(const AsepriteDocument& document, const AsepriteLayerSet& layers);

// Frame `frame` in palette indices into `indices` (width x height, rows top first), for a
// document and layers AsepriteComposesExactly accepts; the colours are PaletteAt(frame).
// `key_index` is set to the index of the transparent pixels, or -1 when none is transparent (a
// background layer is drawn). False for a frame the document does not have, or when there was
// no memory for the drawing order.
bool ComposeAsepriteFrameIndexed(const AsepriteDocument& document, std::uint32_t frame,
                                 const AsepriteLayerSet& layers, std::uint8_t* indices,
                                 std::int32_t* key_index);

}  // namespace tamblin::aseprite
