/*
 * Turns in-memory descriptions of an Aseprite picture into the bytes of the file. Each chunk
 * function lays one description out as the payload of an AseChunk and leaves out the chunk's own
 * size and type, which AseFile::Build adds when it wraps the chunks into frames and puts the file
 * header in front. Field order in the code is field order in the file, so moving a call changes
 * the format. Overrides held in optional fields replace the computed value without a check, which
 * lets a caller produce deliberately inconsistent files.
 */
#include "picture_writers/aseprite_writer.h"

#include <libdeflate.h>

namespace tamblin::picture_writers {

namespace {

// Keeps only the low eight bits; a wider value is cut, not refused.
void PutByte(Bytes* out, std::uint32_t value) { out->push_back(static_cast<std::uint8_t>(value)); }
void PutZeros(Bytes* out, std::size_t count) { out->insert(out->end(), count, 0); }
// The 16-bit prefix counts bytes, not characters, and no terminating zero follows the text.
void PutString(Bytes* out, const std::string& text) {
  PutLe16(out, static_cast<std::uint32_t>(text.size()));
  out->insert(out->end(), text.begin(), text.end());
}
void Append(Bytes* out, const Bytes& more) { out->insert(out->end(), more.begin(), more.end()); }

// Any width other than 8 or 16 falls through to four bytes a tile, so a cel that declares an odd
// width still gets tile data.
Bytes TileBytes(const AseCel& cel) {
  Bytes out;
  for (const std::uint32_t tile : cel.tiles) {
    if (cel.bits_per_tile == 8) {
      PutByte(&out, tile);
    } else if (cel.bits_per_tile == 16) {
      PutLe16(&out, tile & 0xFFFF);
    } else {
      PutLe32(&out, tile);
    }
  }
  return out;
}

}  // namespace

// The buffer starts at libdeflate's worst-case size, so the compression cannot run out of room.
// Empty input still gives a complete, non-empty zlib stream.
Bytes ZlibCompress(const Bytes& bytes) {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
  Bytes stream(libdeflate_zlib_compress_bound(compressor, bytes.size()));
  // The compressor runs while the argument is evaluated, before resize touches the buffer; resize
  // then trims it to the bytes really written.
  stream.resize(libdeflate_zlib_compress(compressor, bytes.data(), bytes.size(), stream.data(),
                                         stream.size()));
  libdeflate_free_compressor(compressor);
  return stream;
}

Bytes AseFile::Build() const {
  Bytes body;
  for (const AseFrame& frame : frames) {
    Bytes chunks;
    for (const AseChunk& chunk : frame.chunks) {
      // The size counts its own four bytes and the two of the type. A layer named "soft" has 16
      // fixed bytes and 2 + 4 for the name, 22 in all, so 28 is written.
      PutLe32(&chunks, chunk.size.value_or(static_cast<std::uint32_t>(6 + chunk.data.size())));
      PutLe16(&chunks, chunk.type);
      Append(&chunks, chunk.data);
    }
    const std::uint32_t count = static_cast<std::uint32_t>(frame.chunks.size());
    // The frame size includes the 16 header bytes written from here to new_count, so the chunks
    // have to be gathered before this field can be filled in.
    PutLe32(&body, frame.size.value_or(static_cast<std::uint32_t>(16 + chunks.size())));
    PutLe16(&body, frame.magic);
    // This field has only 16 bits and saturates: 70000 chunks give 0xFFFF here and the true count
    // in the 32-bit field below.
    PutLe16(&body, frame.old_count.value_or(count < 0xFFFF ? count : 0xFFFF));
    PutLe16(&body, frame.duration_ms);
    PutZeros(&body, 2);
    PutLe32(&body, frame.new_count.value_or(count));
    Append(&body, chunks);
  }
  Bytes out;
  // The header comes after the body in the code because its first field needs the body's length.
  PutLe32(&out, file_size.value_or(static_cast<std::uint32_t>(128 + body.size())));
  PutLe16(&out, magic);
  PutLe16(&out, frame_count.value_or(static_cast<std::uint16_t>(frames.size())));
  PutLe16(&out, width);
  PutLe16(&out, height);
  PutLe16(&out, depth);
  PutLe32(&out, flags);
  PutLe16(&out, speed_ms);
  PutZeros(&out, 8);
  PutByte(&out, transparent_index);
  PutZeros(&out, 3);
  PutLe16(&out, color_count);
  PutByte(&out, 1);  // pixel width and height: square pixels
  PutByte(&out, 1);
  PutLe16(&out, 0);  // grid origin and size: 16 x 16 from (0, 0)
  PutLe16(&out, 0);
  PutLe16(&out, 16);
  PutLe16(&out, 16);
  // The fields so far take 44 bytes; these 84 bring the header to the 128 that the default file
  // size counts and after which the first frame starts.
  PutZeros(&out, 84);
  Append(&out, body);
  return out;
}

AseChunk LayerChunk(const AseLayer& layer) {
  AseChunk chunk{kAseLayer, {}, {}};
  Bytes& d = chunk.data;
  PutLe16(&d, layer.flags);
  PutLe16(&d, layer.type);
  PutLe16(&d, layer.child_level);
  PutLe16(&d, 0);  // default width and height
  PutLe16(&d, 0);
  PutLe16(&d, layer.blend);
  PutByte(&d, layer.opacity);
  PutZeros(&d, 3);
  PutString(&d, layer.name);
  // Only a tilemap layer carries this field; writing it for another type would shift what follows.
  if (layer.type == kAseTilemapLayer) PutLe32(&d, layer.tileset);
  // The layer itself does not say that an id follows, so the caller must also set the matching bit
  // in AseFile::flags. The bytes are fixed, 0xA0 to 0xAF.
  if (layer.uuid) {
    for (int i = 0; i < 16; ++i) PutByte(&d, 0xA0 + i);
  }
  return chunk;
}

// Writes a 16-byte head common to the cel types, then a body whose layout depends on the type.
AseChunk CelChunk(const AseCel& cel) {
  AseChunk chunk{kAseCel, {}, {}};
  Bytes& d = chunk.data;
  PutLe16(&d, cel.layer);
  // The cast keeps the two's complement bits, so x = -1 is stored as 0xFFFF; y and z_index work
  // the same way.
  PutLe16(&d, static_cast<std::uint16_t>(cel.x));
  PutLe16(&d, static_cast<std::uint16_t>(cel.y));
  PutByte(&d, cel.opacity);
  PutLe16(&d, cel.type);
  PutLe16(&d, static_cast<std::uint16_t>(cel.z_index));
  PutZeros(&d, 5);
  switch (cel.type) {
    case kAseRawCel:
      PutLe16(&d, cel.width);
      PutLe16(&d, cel.height);
      Append(&d, cel.pixels);
      break;
    case kAseLinkedCel:
      // A linked cel has no size or pixels of its own, just the number of the frame whose cel it
      // repeats.
      PutLe16(&d, cel.linked_frame);
      break;
    case kAseCompressedCel:
      PutLe16(&d, cel.width);
      PutLe16(&d, cel.height);
      Append(&d, cel.stream ? *cel.stream : ZlibCompress(cel.pixels));
      break;
    case kAseTilemapCel:
      PutLe16(&d, cel.width);
      PutLe16(&d, cel.height);
      PutLe16(&d, cel.bits_per_tile);
      PutLe32(&d, cel.index_mask);
      PutLe32(&d, cel.flip_x_mask);
      PutLe32(&d, cel.flip_y_mask);
      PutLe32(&d, cel.flip_diagonal_mask);
      PutZeros(&d, 10);
      // A given stream goes out as it is and cel.tiles is then ignored, so the stream need not
      // match the width, height or masks above.
      Append(&d, cel.stream ? *cel.stream : ZlibCompress(TileBytes(cel)));
      break;
    default:
      // An unknown type gets the pixel bytes alone, with no size fields before them.
      Append(&d, cel.pixels);
      break;
  }
  return chunk;
}

AseChunk PaletteChunk(const AsePalette& palette) {
  AseChunk chunk{kAsePalette, {}, {}};
  Bytes& d = chunk.data;
  const std::uint32_t count = static_cast<std::uint32_t>(palette.entries.size());
  // The last index is inclusive while the size is a count: three entries from first = 10 give size
  // 13 and last 12.
  PutLe32(&d, palette.size.value_or(palette.first + count));
  PutLe32(&d, palette.first);
  PutLe32(&d, palette.last.value_or(palette.first + count - 1));
  PutZeros(&d, 8);
  for (const AsePaletteEntry& entry : palette.entries) {
    // The flag follows whether a name is set, not its length; an empty name still writes the flag
    // and a zero length.
    PutLe16(&d, entry.name ? 1 : 0);
    PutByte(&d, entry.r);
    PutByte(&d, entry.g);
    PutByte(&d, entry.b);
    PutByte(&d, entry.a);
    if (entry.name) PutString(&d, *entry.name);
  }
  return chunk;
}

AseChunk OldPaletteChunk(const std::vector<AseOldPacket>& packets, bool six_bits) {
  // six_bits changes only the chunk type. Components are written unscaled, so the caller must
  // supply them in the range of that kind.
  AseChunk chunk{six_bits ? kAseOldPalette64 : kAseOldPalette, {}, {}};
  Bytes& d = chunk.data;
  PutLe16(&d, static_cast<std::uint32_t>(packets.size()));
  for (const AseOldPacket& packet : packets) {
    PutByte(&d, packet.skip);
    PutByte(&d, packet.colors.size() == 256 ? 0 : packet.colors.size());
    for (const Rgb& c : packet.colors) {
      PutByte(&d, c.red);
      PutByte(&d, c.green);
      PutByte(&d, c.blue);
    }
  }
  return chunk;
}

AseChunk TagsChunk(const std::vector<AseTag>& tags) {
  AseChunk chunk{kAseTags, {}, {}};
  Bytes& d = chunk.data;
  PutLe16(&d, static_cast<std::uint32_t>(tags.size()));
  PutZeros(&d, 8);
  for (const AseTag& tag : tags) {
    PutLe16(&d, tag.from);
    PutLe16(&d, tag.to);
    PutByte(&d, tag.direction);
    PutLe16(&d, tag.repeat);
    PutZeros(&d, 6);
    PutByte(&d, tag.colour.red);
    PutByte(&d, tag.colour.green);
    PutByte(&d, tag.colour.blue);
    PutByte(&d, 0);
    PutString(&d, tag.name);
  }
  return chunk;
}

AseChunk TilesetChunk(const AseTileset& tileset) {
  AseChunk chunk{kAseTileset, {}, {}};
  Bytes& d = chunk.data;
  PutLe32(&d, tileset.id);
  PutLe32(&d, tileset.flags);
  PutLe32(&d, tileset.tile_count);
  PutLe16(&d, tileset.tile_width);
  PutLe16(&d, tileset.tile_height);
  PutLe16(&d, static_cast<std::uint16_t>(tileset.base_index));
  PutZeros(&d, 14);
  PutString(&d, tileset.name);
  // The two flags are tested separately, so a tileset may carry both tails, the external reference
  // first. With neither flag the pixels are not written.
  if (tileset.flags & kAseTilesetExternal) {
    PutLe32(&d, tileset.external_file);
    PutLe32(&d, tileset.external_id);
  }
  if (tileset.flags & kAseTilesetInside) {
    // The stream is made before it is appended because its byte length goes in front; that length
    // is the real one even for a stream the caller supplied.
    const Bytes stream = tileset.stream ? *tileset.stream : ZlibCompress(tileset.pixels);
    PutLe32(&d, static_cast<std::uint32_t>(stream.size()));
    Append(&d, stream);
  }
  return chunk;
}

AseChunk UserDataChunk(const std::string& text, std::optional<Rgb> colour) {
  AseChunk chunk{kAseUserData, {}, {}};
  Bytes& d = chunk.data;
  // Bit 1 announces text and bit 2 a colour, so both together give 3. Empty text counts as absent.
  PutLe32(&d, (text.empty() ? 0 : 1) | (colour ? 2 : 0));
  if (!text.empty()) PutString(&d, text);
  if (colour) {
    PutByte(&d, colour->red);
    PutByte(&d, colour->green);
    PutByte(&d, colour->blue);
    PutByte(&d, 255);
  }
  return chunk;
}

AseChunk ColorProfileChunk(std::uint16_t type, const Bytes& icc) {
  AseChunk chunk{kAseColorProfile, {}, {}};
  Bytes& d = chunk.data;
  PutLe16(&d, type);
  PutLe16(&d, 0);        // no fixed gamma
  PutLe32(&d, 0x10000);  // gamma 1.0
  PutZeros(&d, 8);
  // For other types icc is ignored and the chunk ends after the padding.
  if (type == 2) {
    PutLe32(&d, static_cast<std::uint32_t>(icc.size()));
    Append(&d, icc);
  }
  return chunk;
}

AseChunk CelExtraChunk() {
  AseChunk chunk{kAseCelExtra, {}, {}};
  Bytes& d = chunk.data;
  PutLe32(&d, 1);  // precise bounds set
  // Position and size in 16.16 fixed point: (1.5, 2.5), 4 by 4.
  PutLe32(&d, 0x18000);
  PutLe32(&d, 0x28000);
  PutLe32(&d, 0x40000);
  PutLe32(&d, 0x40000);
  PutZeros(&d, 16);
  return chunk;
}

AseChunk ExternalFilesChunk(const std::string& file_name) {
  AseChunk chunk{kAseExternalFiles, {}, {}};
  Bytes& d = chunk.data;
  PutLe32(&d, 1);
  PutZeros(&d, 8);
  PutLe32(&d, 7);  // entry id
  PutByte(&d, 0);  // an external palette
  PutZeros(&d, 7);
  PutString(&d, file_name);
  return chunk;
}

AseChunk MaskChunk(std::uint16_t width, std::uint16_t height) {
  AseChunk chunk{kAseMask, {}, {}};
  Bytes& d = chunk.data;
  PutLe16(&d, 0);
  PutLe16(&d, 0);
  PutLe16(&d, width);
  PutLe16(&d, height);
  PutZeros(&d, 8);
  PutString(&d, "mask");
  // One bit a pixel, each row rounded up to whole bytes: 10 x 3 takes 2 bytes a row, 6 in all.
  d.insert(d.end(), std::size_t{height} * ((width + 7u) / 8u), 0x5A);
  return chunk;
}

// With no data the chunk is just its six bytes of size and type.
AseChunk PathChunk() { return {kAsePath, {}, {}}; }

AseChunk SliceChunk(const std::string& name) {
  AseChunk chunk{kAseSlice, {}, {}};
  Bytes& d = chunk.data;
  PutLe32(&d, 1);  // one key
  PutLe32(&d, 2);  // with a pivot
  PutLe32(&d, 0);
  PutString(&d, name);
  PutLe32(&d, 0);  // from frame 0
  // Bounds at (1, 2), 3 wide and 4 high, then the pivot (1, 1), which is there because of the flag
  // above.
  PutLe32(&d, 1);
  PutLe32(&d, 2);
  PutLe32(&d, 3);
  PutLe32(&d, 4);
  PutLe32(&d, 1);
  PutLe32(&d, 1);
  return chunk;
}

}  // namespace tamblin::picture_writers
