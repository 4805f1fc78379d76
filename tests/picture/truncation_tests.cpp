// Every prefix of a few valid files must give the outcome of a file cut short at that point,
// without reading past its end (AddressSanitizer builds check the reads).
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "picture/bmp_reader.h"
#include "picture/pcx_reader.h"
#include "picture/picture_builders.h"
#include "support/every_prefix.h"
#include "support/recording_message_sink.h"

namespace tamblin::picture {
namespace {

using test::BmpColourTable;
using test::BmpFile;
using test::Bytes;
using test::PcxFile;
using test::RecordingMessageSink;

// Counts decoded bytes, without the padding that file rows carry. A 1-bit row is rounded up to
// whole bytes: 10 x 2 pixels give (10 + 7) / 8 * 2 = 4.
std::size_t PixelBytes(const Image* image) {
  return image->kind == ImageKind::Bitmap
             ? std::size_t{(image->width + 7) / 8} * image->height
             : std::size_t{image->width} * image->height * image->bytes_per_pixel;
}

// A cut-short decode has, at each pixel byte, either the full decode's value or the zero it
// started with.
void ExpectPrefixOfFull(const Image* cut, const Image* full, const std::string& what) {
  // Equal sizes are asserted first because the loop uses one index for both buffers.
  ASSERT_EQ(PixelBytes(cut), PixelBytes(full)) << what;
  for (std::size_t i = 0; i < PixelBytes(cut); ++i) {
    if (cut->data[i] != 0 && cut->data[i] != full->data[i]) {
      ADD_FAILURE() << what << ": byte " << i << " is " << int{cut->data[i]};
      return;
    }
  }
}

struct BmpCase {
  const char* what;
  BmpFile bmp;
};

TEST(TruncationTest, BmpPrefixes) {
  BmpFile plain;
  plain.width = 5, plain.height = 3, plain.colors_used = 4;
  plain.colour_table = BmpColourTable(4);
  // Five pixels a row are padded to 8 bytes, so three rows make 24. The rows hold 1 to 5, 9 to 13
  // and 17 to 21, each followed by three zeros.
  for (int i = 0; i < 24; ++i)
    plain.pixels.push_back(static_cast<std::uint8_t>(i % 8 < 5 ? i + 1 : 0));
  BmpFile rle8 = plain;
  rle8.compression = 1;
  // In order: a run of two, a skip by (1, 0), three literal bytes with a pad byte, end of line, a
  // run of four, end of bitmap. The prefixes thus end inside each kind of code.
  rle8.pixels = {0x02, 0x05, 0x00, 0x02, 0x01, 0x00, 0x00, 0x03, 0x01,
                 0x02, 0x03, 0x00, 0x00, 0x00, 0x04, 0x09, 0x00, 0x01};
  BmpFile rle4 = plain;
  rle4.bit_count = 4, rle4.compression = 2;
  // A run of three pixels, end of line, five literal pixels in three bytes plus a pad byte, then
  // end of bitmap.
  rle4.pixels = {0x03, 0x12, 0x00, 0x00, 0x00, 0x05, 0x12, 0x34, 0x50, 0x00, 0x00, 0x01};
  BmpFile rgb;
  rgb.width = 3, rgb.height = 2, rgb.bit_count = 24;
  for (int i = 0; i < 24; ++i) rgb.pixels.push_back(static_cast<std::uint8_t>(i + 1));
  BmpFile os2 = plain;
  os2.os2 = true;
  os2.colour_table = BmpColourTable(256, true);  // OS/2 files always carry 2^bits entries
  // Puts the pixels three bytes past the table, at 26 + 768 + 3 = 797. A file cut inside that gap
  // has its whole colormap, so it must count as short of data.
  os2.bits_offset = 26 + 3 * 256 + 3;
  BmpFile mono;
  mono.width = 10, mono.height = 2, mono.bit_count = 1, mono.colors_used = 2;
  mono.colour_table = BmpColourTable(2);
  mono.pixels = {0xFF, 0xC0, 0, 0, 0x81, 0x40, 0, 0};
  const BmpCase cases[] = {{"8-bit", plain}, {"RLE8", rle8}, {"RLE4", rle4},
                           {"24-bit", rgb},  {"OS/2", os2},  {"1-bit", mono}};
  for (const BmpCase& c : cases) {
    const Bytes file = c.bmp.Build();
    const std::size_t header_end = c.bmp.os2 ? 26 : 54;
    const std::size_t table_end = header_end + c.bmp.colour_table.size();
    RecordingMessageSink quiet;
    Image* full = ReadBmpBytes(file.data(), file.size(), "BMP-Image");
    ASSERT_NE(full, nullptr) << c.what;
    ASSERT_TRUE(quiet.Lines().empty()) << c.what;
    SCOPED_TRACE(c.what);
    // No branch below expects a silent success, which is what the whole file gave above, so the
    // helper may hand over only prefixes shorter than the file.
    test::ForEveryPrefix(file, [&](const std::uint8_t* prefix, std::size_t length) {
      const std::string what = std::string(c.what) + " cut at " + std::to_string(length);
      RecordingMessageSink sink;
      Image* cut = ReadBmpBytes(prefix, length, "BMP-Image");
      if (length < header_end) {
        EXPECT_EQ(cut, nullptr) << what;
        EXPECT_TRUE(sink.Lines().empty()) << what;
      } else if (length < table_end) {
        EXPECT_EQ(cut, nullptr) << what;
        EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"ERROR: Short read within Colormap."}))
            << what;
      } else {
        // A failed ASSERT leaves only this lambda, so the remaining prefixes still run. Nothing
        // leaks, since cut is null in that case.
        ASSERT_NE(cut, nullptr) << what;
        EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"ERROR: Short read within Data."}))
            << what;
        ExpectPrefixOfFull(cut, full, what);
      }
      ImageFree(cut);
    });
    ImageFree(full);
  }
}

TEST(TruncationTest, PcxPrefixes) {
  struct PcxCase {
    const char* what;
    PcxFile pcx;
    std::set<std::size_t> counts;  // stream positions of count bytes
    bool palette_at_end;
  };
  PcxFile eight;
  eight.Size(5, 3).bytes_per_line = 6;
  // A byte with its top two bits set is a count, its low six bits the run length. The runs give 7
  // + 1 + 1 + 4 + 1 + 1 + 1 + 2 = 18 bytes, three lines of six. The first run crosses a line end,
  // and 0xC9 at position 7 is a value, so it is not listed in counts.
  eight.stream = {0xC7, 0x01, 0x02, 0x03, 0xC4, 0x04, 0xC1, 0xC9, 0x05, 0x06, 0xC2, 0x07};
  const Bytes palette = test::PcxPalette256();
  PcxFile mono;
  mono.bits = 1;
  mono.Size(10, 2).bytes_per_line = 2;
  mono.stream = {0xC3, 0xAA, 0x55};
  PcxFile planes;
  planes.bits = 1, planes.planes = 4;
  planes.Size(8, 2).bytes_per_line = 1;
  // Eight bytes, one for each of four planes in two rows. The run of five starts in the first row
  // and ends in the second.
  planes.stream = {0xC1, 0xF0, 0xC1, 0xCC, 0xC5, 0xAA, 0x0F};
  const PcxCase cases[] = {{"8-bit", eight, {0, 4, 6, 10}, true},
                           {"1-bit", mono, {0}, false},
                           {"planar", planes, {0, 2, 4}, false}};
  for (const PcxCase& c : cases) {
    PcxFile whole = c.pcx;
    if (c.palette_at_end) whole.stream.insert(whole.stream.end(), palette.begin(), palette.end());
    const Bytes file = whole.Build();
    RecordingMessageSink quiet;
    Image* full = ReadPcxBytes(file.data(), file.size(), "PCX-Image");
    ASSERT_NE(full, nullptr) << c.what;
    ASSERT_TRUE(quiet.Lines().empty()) << c.what;
    SCOPED_TRACE(c.what);
    test::ForEveryPrefix(file, [&](const std::uint8_t* prefix, std::size_t length) {
      const std::string what = std::string(c.what) + " cut at " + std::to_string(length);
      RecordingMessageSink sink;
      Image* cut = ReadPcxBytes(prefix, length, "PCX-Image");
      std::vector<std::string> expected;
      // The last byte of the prefix is at stream position length - 1 - 128. At length 133 that is
      // position 4, the count 0xC4 whose value is cut off. The test for length > 128 keeps the
      // unsigned subtraction from wrapping.
      const bool after_count = length > 128 && c.counts.count(length - 129) > 0;
      if (after_count) expected.push_back("ERROR: Unexpected EOF\n");
      if (length < 128) {
        EXPECT_EQ(cut, nullptr) << what;
      } else if (c.palette_at_end) {
        EXPECT_EQ(cut, nullptr) << what;
        // Added after the count message because the order is compared too: a cut right after a
        // count byte reports the stream first, then the colormap.
        expected.push_back("ERROR: EOF while reading colormap");
      } else {
        // A cut anywhere else in the stream is silent here, even at length 128 with no stream at
        // all; the pixels not reached stay zero.
        ASSERT_NE(cut, nullptr) << what;
        ExpectPrefixOfFull(cut, full, what);
      }
      EXPECT_EQ(sink.Lines(), expected) << what;
      ImageFree(cut);
    });
    ImageFree(full);
  }
}

}  // namespace
}  // namespace tamblin::picture
