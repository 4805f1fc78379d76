#pragma once

#include <cstdint>

namespace tamblin::overlay {

// The tints of the onion skin, 0x00RRGGBB: the frames before the shown one red, those after it
// blue, as pixel editors tint them.
inline constexpr std::uint32_t kOnionBeforeTint = 0x00FF0000;
inline constexpr std::uint32_t kOnionAfterTint = 0x000000FF;

// The opacity of an onion frame `distance` frames from the shown one, in 256ths: 50 % next to
// it, half as much for each frame further (25 %, 12.5 %, …), 0 from the ninth on.
std::int32_t OnionOpacity(std::int32_t distance);

// One pixel of an onion frame over the pixel below it, colours 0x00RRGGBB (the top byte is
// ignored and 0 in the result): the frame's colour mixed half and half with `tint`, laid over
// `below` at `opacity` 256ths (0 keeps `below`, 256 gives the tinted colour), each channel
// rounded to nearest. Every pixel depth blends its onion frames through this.
std::uint32_t OnionBlend(std::uint32_t below, std::uint32_t frame, std::uint32_t tint,
                         std::int32_t opacity);

}  // namespace tamblin::overlay
