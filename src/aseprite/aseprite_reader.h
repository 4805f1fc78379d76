#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "aseprite/aseprite_document.h"
#include "common/picture_limits.h"

namespace tamblin::aseprite {

// Limits beyond which a file is refused: far beyond any sprite an artist draws, and small enough
// that a forged count cannot make the reader take unbounded memory or time.
inline constexpr std::uint32_t kAsepriteMaxLayers = 4096;
inline constexpr std::uint32_t kAsepriteMaxTiles = 65536;  // per tileset
// All the pixels and tiles of a file together, as decoded (each cel and tileset also within the
// picture limits on its own).
inline constexpr std::uint64_t kAsepriteMaxDecodedBytes = 4 * common::kMaxPixelBlockBytes;

// Reads an `.aseprite` (or `.ase`) file held in memory. False with the reason (the text after
// "Aseprite: ") when the file is refused; `document` is then left as it was, so nothing is ever
// half-loaded.
bool ReadAsepriteDocument(const std::uint8_t* bytes, std::size_t size, AsepriteDocument* document,
                          std::string* reason);

// The same, showing "Aseprite: <reason>" in an error box when the file is refused.
bool ReadAsepriteBytes(const std::uint8_t* bytes, std::size_t size, AsepriteDocument* document);

}  // namespace tamblin::aseprite
