/*
 * ReadPngBytes and png::UnfilterRow are checked here against references that share no code with
 * them: libpng's pixels for a generated corpus, a plain byte loop for the row filters, and small
 * files put together chunk by chunk. OurRgba flattens an image to RGBA so that it can be compared
 * with libpng's result. Chunk, Header, Zlib and PngBuilder make files in which one thing is wrong
 * while lengths and checksums around it still hold, so the expected message can be tied to that
 * one fault. ReadAndRecord runs a read with a sink in place and returns the lines it caught.
 */
#include <gtest/gtest.h>
#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "picture/decoded_picture.h"
#include "picture/image.h"
#include "picture/png_reader.h"
#include "picture_writers/png_form_writer.h"
#include "png/png_unfilter.h"
#include "png/png_unfilter_isa.h"
#include "support/every_prefix.h"
#include "support/libpng_read.h"
#include "support/recording_message_sink.h"

namespace tamblin::picture {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::RecordingMessageSink;

// Our image as RGBA: an Indexed image through its map and per-entry alpha.
Bytes OurRgba(const Image& image) {
  // Widened before multiplying, so that the product of the two sizes is computed as size_t.
  const std::size_t pixels = std::size_t{image.width} * image.height;
  Bytes rgba(pixels * 4);
  for (std::size_t i = 0; i < pixels; ++i) {
    if (image.kind == ImageKind::TrueColorAlpha) {
      // A TrueColorAlpha image already stores R, G, B, A in that order with no padding between
      // rows.
      std::memcpy(&rgba[4 * i], image.data + 4 * i, 4);
      continue;
    }
    // Whatever is not TrueColorAlpha is read as one index byte per pixel, so other kinds of image
    // must not be passed in.
    const std::uint8_t index = image.data[i];
    // Map components are 16 bits wide, and the high byte is the 8-bit value.
    rgba[4 * i] = static_cast<std::uint8_t>(image.colormap.red[index] >> 8);
    rgba[4 * i + 1] = static_cast<std::uint8_t>(image.colormap.green[index] >> 8);
    rgba[4 * i + 2] = static_cast<std::uint8_t>(image.colormap.blue[index] >> 8);
    // A null alpha table means that all entries are opaque.
    rgba[4 * i + 3] = image.alpha != nullptr ? image.alpha[index] : 255;
  }
  return rgba;
}

// Under every instruction set the processor has, so that each set's unfilterers decode the
// whole corpus through the reader's own layouts (rows moved down in place, RGB spread to RGBA).
TEST(PngReaderTest, EveryFormDecodesAsLibpngDecodesIt) {
  const std::vector<picture_writers::PngCorpusFile> corpus = picture_writers::PngCorpus();
  // Guards against a corpus that comes out empty or much smaller, with which the loops below would
  // pass while testing little.
  ASSERT_GT(corpus.size(), 300u);
  RecordingMessageSink sink;
  png::ScopedUnfilterIsa restore;
  for (const png::UnfilterIsa isa : png::kUnfilterIsas) {
    // A set that this processor lacks is passed over, so how much is covered depends on the
    // machine.
    if (!png::UseUnfilterIsa(isa)) continue;
    for (const picture_writers::PngCorpusFile& file : corpus) {
      SCOPED_TRACE(std::string(png::UnfilterIsaName(isa)) + " " + file.name);
      const test::LibpngRead reference = test::ReadWithLibpng(file.bytes);
      ASSERT_FALSE(reference.rgba.empty());
      ImagePtr image(ReadPngBytes(file.bytes.data(), file.bytes.size(), "PNG-Image"));
      ASSERT_NE(image, nullptr);
      EXPECT_STREQ(image->name, "PNG-Image");
      ASSERT_EQ(image->width, reference.width);
      ASSERT_EQ(image->height, reference.height);
      const picture_writers::PngPicture& picture = file.picture;
      // Palette pictures and grey up to 8 bits stay indexed. All others become RGBA, including
      // 16-bit grey, whose 65536 levels do not fit a byte index.
      const bool indexed =
          picture.color_type == 3 || (picture.color_type == 0 && picture.bit_depth < 16);
      EXPECT_EQ(image->kind, indexed ? ImageKind::Indexed : ImageKind::TrueColorAlpha);
      if (indexed) {
        // A palette has three bytes per entry, so 9 bytes give 3 colours. Grey has one entry per
        // level: depth 4 gives 16.
        EXPECT_EQ(image->colormap.count, picture.color_type == 3 ? picture.palette_rgb.size() / 3
                                                                 : 1u << picture.bit_depth);
      }
      // Pixel for pixel, alpha included.
      EXPECT_EQ(OurRgba(*image), reference.rgba);
    }
  }
  EXPECT_TRUE(sink.boxes.empty());
}

TEST(PngReaderTest, TransparencyFormsReachThePixels) {
  // The libpng comparison above only means something if the tRNS files have transparent pixels;
  // at 16 bits they also hold opaque pixels equal to the key in the high byte only.
  RecordingMessageSink sink;
  int keyed = 0;
  for (const picture_writers::PngCorpusFile& file : picture_writers::PngCorpus()) {
    if (file.name.rfind("trns_", 0) != 0) continue;
    SCOPED_TRACE(file.name);
    // Also shows that a read works without a name.
    ImagePtr image(ReadPngBytes(file.bytes.data(), file.bytes.size(), nullptr));
    ASSERT_NE(image, nullptr);
    const Bytes rgba = OurRgba(*image);
    int clear = 0;
    int near_key = 0;
    // One value for grey, three for RGB. It is read below only at 16 bits, a depth that palette
    // pictures cannot have.
    const std::vector<std::uint16_t>& key = file.picture.key_samples;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      clear += rgba[i + 3] == 0;
      // An opaque pixel that equals the key in its high byte proves that the key was compared at
      // full 16 bits. With key 0x1234, a sample 0x1299 must stay opaque though both shrink to
      // 0x12.
      if (file.picture.bit_depth == 16 && rgba[i + 3] == 255) {
        const std::uint8_t r = static_cast<std::uint8_t>(key[0] >> 8);
        const std::uint8_t g = static_cast<std::uint8_t>(key[key.size() == 3 ? 1 : 0] >> 8);
        const std::uint8_t b = static_cast<std::uint8_t>(key[key.size() == 3 ? 2 : 0] >> 8);
        near_key += rgba[i] == r && rgba[i + 1] == g && rgba[i + 2] == b;
      }
    }
    EXPECT_GT(clear, 0);
    if (file.picture.bit_depth == 16) {
      EXPECT_GT(near_key, 0);
    }
    ++keyed;
  }
  // Makes sure that the name prefix still finds its files, since a loop that skipped them all
  // would otherwise pass.
  EXPECT_GE(keyed, 21);
}

// Reconstruction of every filter at every pixel width, fast paths against a byte loop written
// from the definition, in place and into another buffer, with and without a row above.
std::uint8_t PaethReference(int a, int b, int c) {
  // a is the byte to the left, b the one above, c the one above left. The sums are done in int
  // because p can fall outside 0 to 255.
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  // Ties go to a, then b, then c, and the order of the tests matters. With a = 12, b = 6, c = 10,
  // p is 8 and the distances are 4, 2 and 2, so b wins over c.
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

Bytes UnfilterReference(int filter, const Bytes& src, const Bytes* prior, std::size_t bpp) {
  Bytes out(src.size());
  for (std::size_t i = 0; i < src.size(); ++i) {
    // The left neighbour comes from out, not src: filters predict from bytes already rebuilt, so
    // the loop must run left to right. Left means one whole pixel back, and bytes before the first
    // pixel count as 0.
    const int a = i >= bpp ? out[i - bpp] : 0;
    const int b = prior != nullptr ? (*prior)[i] : 0;
    const int c = prior != nullptr && i >= bpp ? (*prior)[i - bpp] : 0;
    const int prediction = filter == 1   ? a
                           : filter == 2 ? b
                           : filter == 3 ? (a + b) / 2
                           : filter == 4 ? PaethReference(a, b, c)
                                         : 0;
    // The addition wraps modulo 256, as the format defines: 200 + 100 gives 44.
    out[i] = static_cast<std::uint8_t>(src[i] + prediction);
  }
  return out;
}

TEST(PngUnfilterTest, FastPathsMatchTheDefinition) {
  // A fixed seed gives the same bytes in every run, so a failure can be repeated.
  std::mt19937 random(11);
  // The pixel sizes PNG can have in whole bytes, from 1 for 8-bit grey to 8 for 16-bit RGBA. The
  // lengths below include a row with no left neighbour at all and rows that do not fill whole
  // 16-byte blocks.
  for (const std::size_t bpp : {1, 2, 3, 4, 6, 8}) {
    for (const std::size_t pixels : {1, 2, 5, 17, 64}) {
      const std::size_t n = pixels * bpp;
      Bytes src(n), prior(n + 1);  // a byte after the row above, as the inflated rows have
      for (auto& byte : src) byte = static_cast<std::uint8_t>(random());
      for (auto& byte : prior) byte = static_cast<std::uint8_t>(random());
      for (int filter = 0; filter <= 4; ++filter) {
        for (const bool with_prior : {false, true}) {
          SCOPED_TRACE("bpp " + std::to_string(bpp) + " pixels " + std::to_string(pixels) +
                       " filter " + std::to_string(filter) + (with_prior ? " prior" : ""));
          const Bytes expected = UnfilterReference(filter, src, with_prior ? &prior : nullptr, bpp);
          const std::uint8_t* above = with_prior ? prior.data() : nullptr;
          // Sixteen marker bytes after the row show a store that runs past its end.
          Bytes apart(n + 16, 0xA5);
          ASSERT_TRUE(png::UnfilterRow(static_cast<std::uint8_t>(filter), src.data(), apart.data(),
                                       above, n, bpp));
          EXPECT_EQ(Bytes(apart.begin(), apart.begin() + static_cast<long>(n)), expected);
          // Nothing written past the row.
          EXPECT_EQ(Bytes(apart.begin() + static_cast<long>(n), apart.end()), Bytes(16, 0xA5));
          // In place, with the byte that follows the row (the next row's filter type) kept.
          Bytes in_place = src;
          in_place.push_back(0x5A);
          ASSERT_TRUE(png::UnfilterRow(static_cast<std::uint8_t>(filter), in_place.data(),
                                       in_place.data(), above, n, bpp));
          EXPECT_EQ(in_place.back(), 0x5A);
          in_place.pop_back();
          EXPECT_EQ(in_place, expected);
        }
      }
    }
  }
  Bytes row(4);
  // PNG defines filters 0 to 4, and any other type must be reported by the return value.
  EXPECT_FALSE(png::UnfilterRow(5, row.data(), row.data(), nullptr, 4, 1));
}

// Hand-made files: chunks with their CRCs, image data compressed here.
void PutBe32(Bytes* out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out->push_back(static_cast<std::uint8_t>(value >> shift));
}

Bytes Chunk(const char* type, const Bytes& data) {
  Bytes out;
  // The length counts the data alone, while the CRC covers type and data but not the length. A
  // chunk is thus 12 bytes longer than its data: IHDR with 13 bytes takes 25.
  PutBe32(&out, static_cast<std::uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  PutBe32(&out, libdeflate_crc32(0, body.data(), body.size()));
  return out;
}

Bytes Header(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t type,
             std::uint8_t interlace = 0) {
  Bytes data;
  PutBe32(&data, width);
  PutBe32(&data, height);
  // After the depth and colour type come the compression and filter methods, for which PNG defines
  // only 0, and then the interlace method.
  data.insert(data.end(), {depth, type, 0, 0, interlace});
  return data;
}

Bytes Zlib(const Bytes& raw) {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
  // The buffer has the worst-case size, so compression cannot fail for lack of room. It is then
  // cut to the length actually written.
  Bytes out(libdeflate_zlib_compress_bound(compressor, raw.size()));
  out.resize(libdeflate_zlib_compress(compressor, raw.data(), raw.size(), out.data(), out.size()));
  libdeflate_free_compressor(compressor);
  return out;
}

// The defaults describe a valid 2 x 2 grey picture. A test changes the one part it cares about and
// calls Build, which computes compression and CRCs afresh, so the change does not set off an
// unrelated checksum error.
struct PngBuilder {
  Bytes header = Header(2, 2, 8, 0);
  Bytes before_data;                 // chunks between IHDR and IDAT
  Bytes raw = {0, 10, 20, 1, 5, 5};  // two grey rows: none (10, 20), sub (5, 10)
  Bytes after_end;

  Bytes Build() const {
    Bytes out = {137, 80, 78, 71, 13, 10, 26, 10};
    const auto add = [&out](const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); };
    add(Chunk("IHDR", header));
    add(before_data);
    add(Chunk("IDAT", Zlib(raw)));
    add(Chunk("IEND", {}));
    add(after_end);
    return out;
  }
};

std::vector<std::string> ReadAndRecord(const Bytes& bytes, ImagePtr* image) {
  RecordingMessageSink sink;
  // Reset frees the image of an earlier call, so one ImagePtr can serve several reads. The sink is
  // new each time and holds the lines of this read alone.
  image->reset(ReadPngBytes(bytes.data(), bytes.size(), "PNG-Image"));
  return sink.Lines();
}

TEST(PngReaderTest, HandMadeFileReadsAndIgnoresWhatItMay) {
  PngBuilder png;
  // An unknown ancillary chunk with a broken CRC is skipped unread; bytes after IEND too.
  Bytes odd = Chunk("prVt", {1, 2, 3});
  // Changes the last byte of the chunk, which belongs to its CRC, and leaves length and data
  // intact so that the next chunk is still found.
  odd.back() ^= 0xFF;
  png.before_data = odd;
  png.after_end = {'j', 'u', 'n', 'k'};
  ImagePtr image;
  EXPECT_TRUE(ReadAndRecord(png.Build(), &image).empty());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(Bytes(image->data, image->data + 4), (Bytes{10, 20, 5, 10}));
  EXPECT_EQ(image->alpha, nullptr);

  // A tRNS with a bad CRC is dropped as any ancillary chunk may be: nothing is transparent.
  Bytes trns = Chunk("tRNS", {0, 10});
  png.before_data = trns;
  ASSERT_TRUE(ReadAndRecord(png.Build(), &image).empty());
  ASSERT_NE(image->alpha, nullptr);
  EXPECT_EQ(image->alpha[10], 0);
  EXPECT_EQ(image->alpha[20], 255);
  trns.back() ^= 1;
  png.before_data = trns;
  ASSERT_TRUE(ReadAndRecord(png.Build(), &image).empty());
  EXPECT_EQ(image->alpha, nullptr);
}

TEST(PngReaderTest, DamagedFilesAreRefusedWithTheirReason) {
  struct Case {
    const char* what;
    Bytes bytes;
    const char* box;
  };
  std::vector<Case> cases;
  const PngBuilder good;
  const Bytes file = good.Build();
  {
    Bytes bad = file;
    bad[1] = 'p';
    cases.push_back({"signature", bad, "PNG: not a PNG file"});
  }
  // Build recomputes the CRC of IHDR, so these files are refused for the values in the header and
  // not for a checksum.
  const auto with_header = [&](Bytes header) {
    PngBuilder png;
    png.header = std::move(header);
    return png.Build();
  };
  cases.push_back({"depth 3", with_header(Header(2, 2, 3, 0)), "PNG: bad header"});
  cases.push_back({"palette of 16 bits", with_header(Header(2, 2, 16, 3)), "PNG: bad header"});
  cases.push_back({"colour type 5", with_header(Header(2, 2, 8, 5)), "PNG: bad header"});
  cases.push_back({"width 0", with_header(Header(0, 2, 8, 0)), "PNG: bad header"});
  cases.push_back({"interlace 2", with_header(Header(2, 2, 8, 0, 2)), "PNG: bad header"});
  {
    Bytes header = Header(2, 2, 8, 0);
    // Width and height take bytes 0 to 7, depth and colour type 8 and 9, which puts the
    // compression method at 10.
    header[10] = 1;  // compression method
    cases.push_back({"compression method", with_header(header), "PNG: bad header"});
  }
  {
    Bytes bad = file;
    // Past the signature (8) and the chunk's length and type (8), this is the low byte of the
    // width. It turns 2 into 3, a legal width, so it is the CRC that has to catch it.
    bad[8 + 8 + 3] ^= 1;  // inside IHDR's data
    cases.push_back({"IHDR CRC", bad, "PNG: CRC error in IHDR chunk"});
  }
  {
    Bytes bad = file;
    // The signature takes 8 bytes and the whole IHDR chunk 25. IDAT's data starts 8 bytes further
    // on, so 9 is its second byte.
    bad[8 + 25 + 9] ^= 1;  // inside IDAT's data
    cases.push_back({"IDAT CRC", bad, "PNG: CRC error in IDAT chunk"});
  }
  {
    Bytes bad = file;
    bad[bad.size() - 1] ^= 1;  // IEND's CRC
    cases.push_back({"IEND CRC", bad, "PNG: CRC error in IEND chunk"});
  }
  {
    PngBuilder png;
    // The upper-case first letter marks a chunk as critical: a reader that does not know it may
    // not skip it.
    png.before_data = Chunk("QUUX", {1});
    cases.push_back({"unknown critical chunk", png.Build(), "PNG: unknown critical chunk QUUX"});
  }
  {
    PngBuilder png;
    png.header = Header(2, 2, 8, 3);
    cases.push_back({"palette missing", png.Build(), "PNG: missing palette"});
    // Palette entries are three bytes, so a length of 4 cannot be right.
    png.before_data = Chunk("PLTE", {1, 2, 3, 4});
    cases.push_back({"palette of 4 bytes", png.Build(), "PNG: bad palette"});
  }
  {
    PngBuilder png;
    // A 2 x 2 grey picture inflates to exactly 6 bytes, two rows of a filter byte and two pixels.
    // The first case keeps that size and spoils the filter byte of row 1, the next two miss it by
    // one byte either way.
    png.raw = {0, 10, 20, 5, 5, 5};
    cases.push_back({"filter type 5", png.Build(), "PNG: bad filter type"});
    png.raw = {0, 10, 20, 1, 5};
    cases.push_back({"a byte short", png.Build(), "PNG: not enough image data"});
    png.raw = {0, 10, 20, 1, 5, 5, 0};
    cases.push_back({"a byte too many", png.Build(), "PNG: too much image data"});
  }
  {
    // The zlib stream's checksum broken: libdeflate refuses the stream.
    Bytes raw = PngBuilder{}.raw;
    Bytes stream = Zlib(raw);
    // A zlib stream ends with its Adler-32. Chunk computes the CRC over the damaged stream, so the
    // chunk itself passes and the fault shows only when the data is inflated.
    stream.back() ^= 1;
    Bytes out = {137, 80, 78, 71, 13, 10, 26, 10};
    for (const Bytes& chunk :
         {Chunk("IHDR", Header(2, 2, 8, 0)), Chunk("IDAT", stream), Chunk("IEND", {})}) {
      out.insert(out.end(), chunk.begin(), chunk.end());
    }
    cases.push_back({"Adler-32", out, "PNG: corrupt compressed data"});
  }
  {
    // An ancillary chunk dropped for its CRC still may not come before IHDR.
    Bytes trns = Chunk("tRNS", {0, 10});
    trns.back() ^= 1;
    Bytes out = {137, 80, 78, 71, 13, 10, 26, 10};
    out.insert(out.end(), trns.begin(), trns.end());
    // Skips the signature of the good file, which has already been written, and appends its chunks
    // after the stray tRNS.
    out.insert(out.end(), file.begin() + 8, file.end());
    cases.push_back({"IHDR not first", out, "PNG: bad header"});
  }
  {
    Bytes out = {137, 80, 78, 71, 13, 10, 26, 10};
    for (const Bytes& chunk : {Chunk("IHDR", Header(2, 2, 8, 0)), Chunk("IEND", {})}) {
      out.insert(out.end(), chunk.begin(), chunk.end());
    }
    cases.push_back({"no IDAT", out, "PNG: no image data"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImagePtr image;
    // Exactly one line is expected, so a failure that is reported twice fails as well.
    EXPECT_EQ(ReadAndRecord(c.bytes, &image),
              std::vector<std::string>{std::string("ERROR: ") + c.box});
    EXPECT_EQ(image, nullptr);
  }
}

TEST(PngReaderTest, FileCutShortIsRefusedUntilItsImageDataIsWhole) {
  // Many IDAT chunks; every prefix that ends before the last one is whole is refused, every
  // longer one (IEND cut off) reads.
  picture_writers::PngPicture picture;
  picture.width = 19;
  picture.height = 7;
  picture.color_type = 6;
  picture.bit_depth = 8;
  // Interlacing splits the rows over seven passes, so the prefixes also end between and inside
  // passes.
  picture.interlaced = true;
  picture.test_chunks = true;
  for (std::uint32_t i = 0; i < 19 * 7 * 4; ++i) picture.samples.push_back((i * 37) % 256);
  const Bytes file = picture_writers::EncodePngForm(picture);
  ASSERT_FALSE(file.empty());
  // IEND has no data: length, type and CRC take 4 bytes each.
  const std::size_t data_end = file.size() - 12;  // IEND is the last 12 bytes
  test::ForEveryPrefix(file, [&](const std::uint8_t* prefix, std::size_t size) {
    ImagePtr image;
    const std::vector<std::string> boxes = ReadAndRecord(Bytes(prefix, prefix + size), &image);
    if (size >= data_end) {
      EXPECT_NE(image, nullptr);
      EXPECT_TRUE(boxes.empty());
    } else {
      EXPECT_EQ(image, nullptr);
      // ASSERT leaves the lambda here, which keeps boxes[0] from being read when there is no line.
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].rfind("ERROR: PNG: ", 0), 0u) << boxes[0];
    }
  });
}

TEST(PngReaderTest, LimitsComeFromTheHeaderBeforeAnyPixelMemory) {
  // The header claims a large picture while the image data stays the builder's two tiny rows. The
  // CRCs are right, so the sizes themselves have to be judged.
  const auto forged = [](std::uint32_t width, std::uint32_t height, std::uint8_t depth,
                         std::uint8_t type) {
    PngBuilder png;
    png.header = Header(width, height, depth, type);
    return png.Build();
  };
  struct Case {
    Bytes bytes;
    const char* box;
  };
  // Rows of 16-bit RGBA take 8 bytes per pixel, but the image keeps 4: 8192 x 8192 is 512 MiB of
  // rows for 256 MiB of image. The two amounts therefore need limits of their own.
  const Case cases[] = {
      {forged(32769, 1, 8, 0), "ERROR: Picture too large."},
      {forged(1, 32769, 8, 0), "ERROR: Picture too large."},
      // 16384 x 16384 RGBA: 1 GiB of pixels.
      {forged(16384, 16384, 8, 6), "ERROR: Picture too large."},
      // 8192 x 8192 RGBA at 16 bits: the image fits, its 512 MiB of rows do not.
      {forged(8192, 8192, 16, 6), "ERROR: Picture too large."},
      // Within the limits, but a few bytes of stream cannot inflate to 64 MiB of rows.
      {forged(8192, 8192, 8, 0), "ERROR: PNG: not enough image data"},
  };
  for (const Case& c : cases) {
    ImagePtr image;
    EXPECT_EQ(ReadAndRecord(c.bytes, &image), std::vector<std::string>{c.box});
    EXPECT_EQ(image, nullptr);
  }
}

}  // namespace
}  // namespace tamblin::picture
