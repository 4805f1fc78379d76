/*
 * Walks the chunks of an APNG and turns them into the pictures a viewer would show. ReadApng
 * gathers header, palette and frame data in one pass, and only when that pass ends cleanly at IEND
 * does it build a small PNG for each frame and hand it to DecodePngWithLibpng. ShowApng then draws
 * the frames of the filled ApngFile in order on one canvas, so it needs a successful ReadApng
 * before it. A failure returns false and leaves the output as far as it was filled.
 */
#include "apng_reader.h"

#include <zlib.h>

#include <cstring>
#include <utility>

#include "support/libpng_read.h"

namespace tamblin::test {

namespace {

// Each byte is widened before its shift: a plain byte would become a signed int, and 0x89 << 24
// does not fit one.
std::uint32_t Big32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
std::uint16_t Big16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
void PutBig32(std::uint32_t v, std::vector<std::uint8_t>* out) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out->push_back(static_cast<std::uint8_t>(v >> shift));
}

const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

void PutChunk(const char* type, const std::vector<std::uint8_t>& data,
              std::vector<std::uint8_t>* out) {
  PutBig32(static_cast<std::uint32_t>(data.size()), out);
  // The length field counts the data alone, while the CRC covers type and data, hence a start
  // taken after the length and the + 4 below. It is an index because the inserts may move the
  // vector's storage.
  const std::size_t start = out->size();
  out->insert(out->end(), type, type + 4);
  out->insert(out->end(), data.begin(), data.end());
  const uLong crc = crc32(0, out->data() + start, static_cast<uInt>(data.size() + 4));
  PutBig32(static_cast<std::uint32_t>(crc), out);
}

// A frame still being collected: its fcTL and its image data so far.
struct PendingFrame {
  ApngFrameRecord record;
  std::vector<std::uint8_t> data;
};

}  // namespace

bool DecodePngWithLibpng(const std::vector<std::uint8_t>& bytes, RgbaPicture* picture,
                         std::string* why) {
  LibpngRead read = ReadWithLibpng(bytes);
  if (!read.error.empty()) {
    *why = "libpng: " + read.error;
    return false;
  }
  picture->width = static_cast<std::int32_t>(read.width);
  picture->height = static_cast<std::int32_t>(read.height);
  picture->rgba = std::move(read.rgba);
  return true;
}

bool ReadApng(const std::vector<std::uint8_t>& bytes, ApngFile* file, std::string* why) {
  *file = ApngFile{};
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) {
    *why = "no PNG signature";
    return false;
  }
  std::vector<std::uint8_t> ihdr;
  std::vector<std::uint8_t> before_data;  // PLTE and tRNS as chunks, for every frame's PNG
  std::vector<PendingFrame> frames;
  std::uint32_t next_sequence = 0;
  bool ended = false;
  std::size_t at = 8;
  while (at < bytes.size()) {
    // Length, type and CRC take 12 bytes even with no data. This test also keeps the subtraction
    // of 12 below from wrapping: with 20 bytes left, a length of 8 still fits and 9 is refused.
    if (bytes.size() - at < 12) {
      *why = "a chunk is cut short";
      return false;
    }
    const std::uint32_t length = Big32(&bytes[at]);
    if (length > bytes.size() - at - 12) {
      *why = "a chunk runs past the end";
      return false;
    }
    const std::string type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
    const std::uint8_t* data = &bytes[at + 8];
    const uLong crc = crc32(0, &bytes[at + 4], length + 4);
    if (static_cast<std::uint32_t>(crc) != Big32(data + length)) {
      *why = type + " has a wrong CRC";
      return false;
    }
    file->chunk_types.push_back(type);
    // Moved on before the chunk is handled, so at IEND `at` is already past it and the test after
    // the loop can tell trailing bytes.
    at += 12 + length;
    // fcTL and fdAT share this one counter, which moves only on a match: fcTL 0, fdAT 1, fcTL 2,
    // fdAT 3.
    const auto sequence_ok = [&](const std::uint8_t* p) {
      if (Big32(p) == next_sequence) {
        ++next_sequence;
        return true;
      }
      *why = type + " has sequence number " + std::to_string(Big32(p)) + ", not " +
             std::to_string(next_sequence);
      return false;
    };
    if (type == "IHDR") {
      ihdr.assign(data, data + length);
      file->width = Big32(data);
      file->height = Big32(data + 4);
      file->bit_depth = data[8];
      file->colour_type = data[9];
    } else if (type == "PLTE" || type == "tRNS") {
      if (type == "PLTE") file->palette_entries = length / 3;
      if (type == "tRNS") file->has_trns = true;
      PutChunk(type.c_str(), std::vector<std::uint8_t>(data, data + length), &before_data);
    } else if (type == "acTL") {
      file->animated = true;
      file->num_frames = Big32(data);
      file->num_plays = Big32(data + 4);
    } else if (type == "fcTL") {
      if (length != 26 || !sequence_ok(data)) {
        if (why->empty()) *why = "fcTL is not 26 bytes";
        return false;
      }
      PendingFrame frame;
      ApngFrameRecord& r = frame.record;
      r.width = Big32(data + 4);
      r.height = Big32(data + 8);
      r.x = Big32(data + 12);
      r.y = Big32(data + 16);
      r.delay_num = Big16(data + 20);
      r.delay_den = Big16(data + 22);
      r.dispose_op = data[24];
      r.blend_op = data[25];
      frames.push_back(std::move(frame));
    } else if (type == "IDAT") {
      // Image data before any fcTL is a default image outside the animation.
      if (!frames.empty()) {
        // A frame's compressed stream may be split over several chunks, so the pieces are joined
        // in file order and later become one IDAT.
        frames.back().data.insert(frames.back().data.end(), data, data + length);
      }
    } else if (type == "fdAT") {
      if (length < 4 || !sequence_ok(data)) {
        if (why->empty()) *why = "fdAT shorter than its sequence number";
        return false;
      }
      if (frames.empty()) {
        *why = "fdAT before any fcTL";
        return false;
      }
      frames.back().data.insert(frames.back().data.end(), data + 4, data + length);
    } else if (type == "IEND") {
      ended = true;
      break;
    }
  }
  if (!ended || at != bytes.size()) {
    *why = ended ? "bytes after IEND" : "no IEND";
    return false;
  }
  if (!DecodePngWithLibpng(bytes, &file->default_image, why)) return false;
  if (file->animated && frames.size() != file->num_frames) {
    *why = "acTL counts " + std::to_string(file->num_frames) + " frames, the file has " +
           std::to_string(frames.size());
    return false;
  }
  for (PendingFrame& frame : frames) {
    std::vector<std::uint8_t> png(kSignature, kSignature + 8);
    std::vector<std::uint8_t> header = ihdr;
    for (int i = 0; i < 4; ++i) {
      // Overwrites the first eight bytes of the IHDR copy, highest byte first, with the frame's
      // own size: a width of 300 gives 0, 0, 1, 44. Bit depth, colour type and the rest stay those
      // of the file.
      header[i] = static_cast<std::uint8_t>(frame.record.width >> (24 - 8 * i));
      header[4 + i] = static_cast<std::uint8_t>(frame.record.height >> (24 - 8 * i));
    }
    PutChunk("IHDR", header, &png);
    // PNG wants palette and transparency after IHDR and ahead of IDAT.
    png.insert(png.end(), before_data.begin(), before_data.end());
    PutChunk("IDAT", frame.data, &png);
    PutChunk("IEND", {}, &png);
    if (!DecodePngWithLibpng(png, &frame.record.pixels, why)) return false;
    file->frames.push_back(std::move(frame.record));
  }
  return true;
}

bool ShowApng(const ApngFile& file, Timeline* shown, std::string* why) {
  shown->clear();
  RgbaPicture canvas{static_cast<std::int32_t>(file.width), static_cast<std::int32_t>(file.height),
                     std::vector<std::uint8_t>(4 * std::size_t{file.width} * file.height, 0)};
  for (const ApngFrameRecord& frame : file.frames) {
    // Added in 64 bits, as x = 4294967295 with width 2 would wrap to 1 and pass. The pixel loops
    // index the canvas without a further check.
    if (std::uint64_t{frame.x} + frame.width > file.width ||
        std::uint64_t{frame.y} + frame.height > file.height) {
      *why = "a frame lies outside the canvas";
      return false;
    }
    const RgbaPicture before = canvas;
    for (std::uint32_t y = 0; y < frame.height; ++y) {
      for (std::uint32_t x = 0; x < frame.width; ++x) {
        const std::uint8_t* src = &frame.pixels.rgba[4 * (std::size_t{y} * frame.width + x)];
        std::uint8_t* dst =
            &canvas.rgba[4 * ((std::size_t{frame.y} + y) * file.width + frame.x + x)];
        // A blend_op of 0 replaces the pixel, alpha included, even by a transparent one. An opaque
        // pixel gives the same result under either rule. One with alpha 0 is left out of the
        // blend, which keeps out_alpha above zero for the division.
        if (frame.blend_op == 0 || src[3] == 255) {
          std::memcpy(dst, src, 4);
        } else if (src[3] != 0) {
          // "over": the frame's colour weighted by its alpha on what the canvas shows.
          const double a = src[3] / 255.0;
          // An alpha of 128 and colour 200 on opaque 100 give a = 0.502, b = 0.498 and out_alpha
          // 1, so the colour is 150.2, stored as 150; the + 0.5 rounds to nearest.
          const double b = dst[3] / 255.0 * (1 - a);
          const double out_alpha = a + b;
          for (int c = 0; c < 3; ++c) {
            dst[c] = static_cast<std::uint8_t>((src[c] * a + dst[c] * b) / out_alpha + 0.5);
          }
          dst[3] = static_cast<std::uint8_t>(out_alpha * 255 + 0.5);
        }
      }
    }
    // APNG reads a denominator of 0 as 100, so 5/0 is 50 ms. 1/30 fails below, since 1000 is no
    // multiple of 30.
    const std::uint32_t den = frame.delay_den == 0 ? 100 : frame.delay_den;
    if ((std::uint64_t{frame.delay_num} * 1000) % den != 0) {
      *why = "a delay of " + std::to_string(frame.delay_num) + "/" + std::to_string(den) +
             " s is no whole number of milliseconds";
      return false;
    }
    // Recorded before disposal, which prepares the canvas only for the frame after this one.
    shown->push_back({canvas, std::uint64_t{frame.delay_num} * 1000 / den});
    // 1 clears the frame's rectangle to transparent black, 2 brings back the canvas saved before
    // drawing, and other values leave it as drawn.
    if (frame.dispose_op == 1) {
      for (std::uint32_t y = 0; y < frame.height; ++y) {
        std::memset(&canvas.rgba[4 * ((std::size_t{frame.y} + y) * file.width + frame.x)], 0,
                    4 * std::size_t{frame.width});
      }
    } else if (frame.dispose_op == 2) {
      canvas = before;
    }
  }
  return true;
}

}  // namespace tamblin::test
