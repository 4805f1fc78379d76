/*
 * Checks the PCX reader by building small files in memory, decoding them and comparing pixels,
 * colour maps and logged messages. A typical test fills a PcxFile, turns it into bytes with Build
 * and hands them to Read, which holds the image until the test ends; others call the header reader
 * or go through ReadPicture with a path. In the streams a byte of 0xC0 or more is a repeat count
 * for the byte after it, so a literal that large has to be written as a run of one.
 */
#include <gtest/gtest.h>

#include "picture/pcx_reader.h"
#include "picture/picture_builders.h"
#include "picture/picture_formats.h"
#include "support/recording_message_sink.h"
#include "support/scratch_dir.h"

namespace tamblin::picture {
namespace {

using test::Bytes;
using test::PcxFile;
using test::RecordingMessageSink;

// Owns the image a test reads.
struct Read {
  Image* image;
  // Callers pass a temporary from Build that is gone once the declaration ends, so the image must
  // not point into the bytes.
  explicit Read(const Bytes& bytes)
      : image(ReadPcxBytes(bytes.data(), bytes.size(), "PCX-Image")) {}
  // After a refused read this passes null, so ImageFree has to accept null.
  ~Read() { ImageFree(image); }
  // Copies without a bound check, so count must not go past the pixel block, and image must have
  // been tested for null.
  Bytes Pixels(std::size_t count) const { return Bytes(image->data, image->data + count); }
};

Bytes Append(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The expected bytes are the complement of the file's: 0F C0 becomes F0 3F, and FF FF becomes 00
// 00. The flip goes with the bitmap's map, in which entry 0 is white.
TEST(PcxReaderTest, OneBitSinglePlaneIsInvertedBitmap) {
  PcxFile pcx;
  pcx.bits = 1;
  pcx.Size(10, 2).bytes_per_line = 2;
  pcx.stream = {0x0F, 0xC1, 0xC0, 0xC2, 0xFF};  // row 0: 0F C0; row 1: a run of two FF
  RecordingMessageSink sink;
  Read read(pcx.Build());
  ASSERT_NE(read.image, nullptr);
  EXPECT_EQ(read.image->kind, ImageKind::Bitmap);
  EXPECT_EQ(read.Pixels(4), (Bytes{0xF0, 0x3F, 0x00, 0x00}));
  EXPECT_EQ(read.image->colormap.count, 2u);
  EXPECT_EQ(read.image->colormap.red[0], 65535);
  EXPECT_STREQ(read.image->name, "PCX-Image");
  EXPECT_TRUE(sink.Lines().empty());
}

TEST(PcxReaderTest, HeaderPaletteForFewColours) {
  struct Case {
    std::uint8_t bits, planes;
    std::uint32_t colours;
  } cases[] = {{1, 4, 16}, {2, 1, 4}, {4, 1, 16}, {1, 2, 4}, {1, 3, 8}};
  for (const Case& c : cases) {
    PcxFile pcx;
    pcx.bits = c.bits;
    pcx.planes = c.planes;
    pcx.Size(8, 1).bytes_per_line = static_cast<std::uint16_t>(c.bits);
    for (int i = 0; i < 48; ++i) pcx.palette16[i] = static_cast<std::uint8_t>(i + 1);
    pcx.stream = Bytes(static_cast<std::size_t>(c.bits) * c.planes, 0);
    Read read(pcx.Build());
    ASSERT_NE(read.image, nullptr);
    EXPECT_EQ(read.image->kind, ImageKind::Indexed);
    EXPECT_EQ(read.image->depth, 8u);
    const Colormap& map = read.image->colormap;
    ASSERT_EQ(map.count, c.colours);
    for (std::uint32_t i = 0; i < c.colours; ++i) {
      // Palette byte k holds k + 1, so entry 2 is (7, 8, 9). Each 8-bit part moves to the high
      // byte of a 16-bit one, which makes that red 7 << 8 = 1792.
      EXPECT_EQ(map.red[i], (3 * i + 1) << 8);
      EXPECT_EQ(map.green[i], (3 * i + 2) << 8);
      EXPECT_EQ(map.blue[i], (3 * i + 3) << 8);
    }
  }
}

// The planes decode to F0, CC, AA and 00, and the first supplies bit 0 of each pixel. The leftmost
// pixel has bits 1, 1, 1, 0 and so is 1 + 2 + 4 = 7; the next has 1, 1, 0, 0 and is 3.
TEST(PcxReaderTest, PlaneBitsCombineLowPlaneFirst) {
  PcxFile pcx;
  pcx.bits = 1;
  pcx.planes = 4;
  pcx.Size(8, 1).bytes_per_line = 1;
  pcx.stream = {0xC1, 0xF0, 0xC1, 0xCC, 0xAA, 0x00};
  Read read(pcx.Build());
  ASSERT_NE(read.image, nullptr);
  EXPECT_EQ(read.Pixels(8), (Bytes{7, 3, 5, 1, 6, 2, 4, 0}));
}

TEST(PcxReaderTest, TwoAndFourBitPixels) {
  PcxFile two;
  two.bits = 2;
  two.Size(4, 1).bytes_per_line = 1;
  two.stream = {0x1B};  // 00 01 10 11
  Read read2(two.Build());
  ASSERT_NE(read2.image, nullptr);
  EXPECT_EQ(read2.Pixels(4), (Bytes{0, 1, 2, 3}));

  PcxFile four;
  four.bits = 4;
  four.Size(3, 2).bytes_per_line = 2;
  // Three pixels fill one and a half bytes, so the low half of each row's second byte is fill: 5A
  // 30 gives 5, 10, 3.
  four.stream = {0x5A, 0x30, 0x12, 0x40};
  Read read4(four.Build());
  ASSERT_NE(read4.image, nullptr);
  EXPECT_EQ(read4.Pixels(6), (Bytes{5, 10, 3, 1, 2, 4}));
}

// The runs expand to 9 9 9 9 and 9 1 2 2, four bytes a line. The run of five carries its last 9
// into the second line, and the fourth byte of each line is dropped.
TEST(PcxReaderTest, RunsCrossLinesAndFillIsDropped) {
  PcxFile pcx;
  pcx.Size(3, 2).bytes_per_line = 4;
  pcx.stream = Append({0xC5, 0x09, 0x01, 0xC2, 0x02}, test::PcxPalette256());
  RecordingMessageSink sink;
  Read read(pcx.Build());
  ASSERT_NE(read.image, nullptr);
  EXPECT_EQ(read.Pixels(6), (Bytes{9, 9, 9, 9, 1, 2}));
  EXPECT_EQ(read.image->colormap.count, 256u);
  EXPECT_EQ(read.image->colormap.green[10], 245 << 8);
  EXPECT_TRUE(sink.Lines().empty());
}

TEST(PcxReaderTest, OddWidthDropsEachLinesFillByte) {
  PcxFile pcx;
  pcx.Size(3, 2).bytes_per_line = 4;
  pcx.stream = Append({1, 2, 3, 0x77, 4, 5, 6, 0x77}, test::PcxPalette256());
  Read read(pcx.Build());
  ASSERT_NE(read.image, nullptr);
  EXPECT_EQ(read.Pixels(6), (Bytes{1, 2, 3, 4, 5, 6}));
}

TEST(PcxReaderTest, CountZeroRepeatsNothingAndStrayBytesPrecedeMarker) {
  PcxFile pcx;
  pcx.Size(2, 1).bytes_per_line = 2;
  // 192 with value 7 gives no pixel; stray 0x55 0x66 come before the palette marker.
  pcx.stream = Append({0xC0, 0x07, 0x03, 0x04, 0x55, 0x66}, test::PcxPalette256());
  Read read(pcx.Build());
  ASSERT_NE(read.image, nullptr);
  EXPECT_EQ(read.Pixels(2), (Bytes{3, 4}));
  EXPECT_EQ(read.image->colormap.red[255], 255 << 8);
}

TEST(PcxReaderTest, Refusals) {
  struct Case {
    const char* what;
    PcxFile pcx;
    std::vector<std::string> lines;
  };
  PcxFile base;
  base.Size(4, 1).bytes_per_line = 4;
  base.stream = Append({1, 2, 3, 4}, test::PcxPalette256());
  // Copies base before changing it, so no case sees another's damage.
  auto with = [&](auto change) {
    PcxFile pcx = base;
    change(pcx);
    return pcx;
  };
  const std::string too_many = "ERROR: No more than 256 colors allowed in PCX format.\n";
  const Case cases[] = {
      {"manufacturer", with([](PcxFile& p) { p.manufacturer = 11; }), {}},
      {"version 6", with([](PcxFile& p) { p.version = 6; }), {}},
      {"24-bit", with([](PcxFile& p) { p.planes = 3; }), {too_many}},
      {"4 bits 4 planes", with([](PcxFile& p) { p.bits = 4, p.planes = 4; }), {too_many}},
      {"xmax < xmin", with([](PcxFile& p) { p.xmin = 5, p.xmax = 4; }), {}},
      {"ymax < ymin", with([](PcxFile& p) { p.ymin = 1, p.ymax = 0; }), {}},
      {"short lines", with([](PcxFile& p) { p.bytes_per_line = 3; }), {}},
      {"short planar lines",
       with([](PcxFile& p) { p.bits = 2, p.planes = 2, p.bytes_per_line = 0; }),
       {}},
      {"too wide",
       with([](PcxFile& p) { p.xmax = 40000, p.bytes_per_line = 40002; }),
       {"ERROR: Picture too large."}},
      {"palette cut off",
       with([](PcxFile& p) { p.stream.resize(4 + 1 + 700); }),
       {"ERROR: EOF while reading colormap"}},
      {"no palette",
       with([](PcxFile& p) { p.stream.resize(4); }),
       {"ERROR: EOF while reading colormap"}},
      {"EOF after count",
       with([](PcxFile& p) {
         // C3 announces three copies but no value follows. That error does not end the read: the
         // palette is still looked for, which adds the second message.
         p.stream = {1, 0xC3};
       }),
       {"ERROR: Unexpected EOF\n", "ERROR: EOF while reading colormap"}},
  };
  for (const Case& c : cases) {
    RecordingMessageSink sink;
    Read read(c.pcx.Build());
    EXPECT_EQ(read.image, nullptr) << c.what;
    EXPECT_EQ(sink.Lines(), c.lines) << c.what;
  }
  // A PCX file that is not there has no message of its own: the loader names it.
  RecordingMessageSink sink;
  DecodedPicture missing;
  EXPECT_FALSE(ReadPicture("/nonexistent/x.pcx", &missing));
  EXPECT_TRUE(sink.Lines().empty());
}

TEST(PcxReaderTest, HeaderFieldsComeFromTheWindowAndTheCursorStopsAfterTheHeader) {
  PcxFile pcx;
  pcx.version = 3;
  pcx.bits = 1;
  pcx.planes = 4;
  pcx.xmin = 3;
  pcx.ymin = 7;
  pcx.Size(9, 2).bytes_per_line = 2;
  pcx.palette16[0] = 0xAB;
  pcx.stream = {0xC1, 0};
  // Kept in a variable because header.palette16 points into these bytes and is not a copy.
  const Bytes bytes = pcx.Build();
  common::ByteReader reader(bytes.data(), bytes.size());
  PcxHeader header{};
  ASSERT_TRUE(ReadPcxHeader(reader, &header));
  EXPECT_EQ(header.version, 3);
  EXPECT_EQ(header.bits, 1);
  EXPECT_EQ(header.planes, 4);
  EXPECT_EQ(header.width, 9u);
  EXPECT_EQ(header.height, 2u);
  EXPECT_EQ(header.bytes_per_line, 2u);
  EXPECT_EQ(header.palette16, bytes.data() + 16);
  EXPECT_EQ(reader.Remaining(), 2u);

  // One byte short of a header; the refusals of ReadPcxBytes above cover the header's checks.
  common::ByteReader short_reader(bytes.data(), 127);
  EXPECT_FALSE(ReadPcxHeader(short_reader, &header));
}

// One plane of 3 bits stays within 256 colours and takes its 8 from the header, so an image is
// returned even though its pixels could not be decoded.
TEST(PcxReaderTest, VersionFiveAcceptedAndOddBitsLeavePixelsUnfilled) {
  PcxFile pcx;
  pcx.version = 5;
  pcx.bits = 3;  // 8 colours, no decoder for 3 bits per plane
  pcx.Size(2, 1).bytes_per_line = 2;
  pcx.stream = {0x11, 0x22};
  RecordingMessageSink sink;
  Read read(pcx.Build());
  ASSERT_NE(read.image, nullptr);
  EXPECT_EQ(sink.Lines(),
            (std::vector<std::string>{"ERROR: Max 8 bits per plane are supported\n"}));
  EXPECT_EQ(read.Pixels(2), (Bytes{0, 0}));
  EXPECT_EQ(read.image->colormap.count, 8u);
}

// Input that ends between runs brings no message, unlike input that ends right after a count. The
// 16 colours come from the header, so no palette block is missed either.
TEST(PcxReaderTest, ShortStreamLeavesRowsZeroAndLoads) {
  PcxFile pcx;
  pcx.bits = 4;
  pcx.Size(2, 2).bytes_per_line = 1;
  pcx.stream = {0x12};  // the first row only
  RecordingMessageSink sink;
  Read read(pcx.Build());
  ASSERT_NE(read.image, nullptr);
  EXPECT_TRUE(sink.Lines().empty());
  EXPECT_EQ(read.Pixels(4), (Bytes{1, 2, 0, 0}));
}

TEST(PcxReaderTest, ReadsFromFile) {
  test::ScratchDir dir;
  PcxFile pcx;
  pcx.bits = 1;
  pcx.Size(8, 1).bytes_per_line = 1;
  pcx.stream = {0x0F};
  const Bytes bytes = pcx.Build();
  DecodedPicture read;
  ASSERT_TRUE(ReadPicture(dir.Write("a.pcx", bytes).c_str(), &read));
  EXPECT_STREQ(read.image->name, "PCX-Image");
  EXPECT_EQ(read.image->data[0], 0xF0);
}

}  // namespace
}  // namespace tamblin::picture
