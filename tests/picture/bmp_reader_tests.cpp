/*
 * Builds small BMP files in memory, reads them and compares pixels, colours and messages. Most
 * cases go from Bmp, which makes a consistent file, through Build to Read, which holds the
 * resulting image; tests then alter single header fields to reach a certain branch. Three outcomes
 * are kept apart: a full image with no message, a partial image with a short-read message, and a
 * null image with or without one. The last test calls the header reader directly.
 */
#include <gtest/gtest.h>

#include "picture/bmp_reader.h"
#include "picture/picture_builders.h"
#include "picture/picture_formats.h"
#include "support/recording_message_sink.h"

namespace tamblin::picture {
namespace {

using test::BmpColourTable;
using test::BmpFile;
using test::Bytes;
using test::RecordingMessageSink;

// Owns the image for one case and frees it at the end of the scope. After a refusal the pointer is
// null, and the destructor passes that on to ImageFree too.
struct Read {
  Image* image;
  explicit Read(const Bytes& bytes)
      : image(ReadBmpBytes(bytes.data(), bytes.size(), "BMP-Image")) {}
  ~Read() { ImageFree(image); }
  // The count must stay within the image's data, and the image must not be null, so callers assert
  // that first.
  Bytes Pixels(std::size_t count) const { return Bytes(image->data, image->data + count); }
};

// The pixel bytes go in as they stand in the file, row fill included. Below 24 bits the colour
// table is given all its entries, so 4 bits make 1 << 4 = 16; a test that wants another table
// replaces it afterwards.
BmpFile Bmp(std::uint32_t width, std::uint32_t height, std::uint16_t bits, Bytes pixels,
            std::uint32_t compression = 0) {
  BmpFile bmp;
  bmp.width = width;
  bmp.height = height;
  bmp.bit_count = bits;
  bmp.compression = compression;
  if (bits < 24) {
    bmp.colors_used = 1u << bits;
    bmp.colour_table = BmpColourTable(bmp.colors_used);
  }
  bmp.pixels = std::move(pixels);
  return bmp;
}

TEST(BmpReaderTest, UncompressedRowsBottomUpWithFill) {
  struct Case {
    const char* what;
    BmpFile bmp;
    ImageKind kind;
    Bytes expected;
  };
  // Rows are stored bottom first and filled to a multiple of four bytes, so five 8-bit pixels take
  // eight bytes and the second stored row comes out first. At 4 bits, 0x45 0x6F gives 4, 5, 6 and
  // the spare F is dropped. 1-bit rows stay packed, ten pixels in two bytes.
  const Case cases[] = {
      {"8-bit width 5",
       Bmp(5, 2, 8, {1, 2, 3, 4, 5, 0, 0, 0, 6, 7, 8, 9, 10, 0, 0, 0}),
       ImageKind::Indexed,
       {6, 7, 8, 9, 10, 1, 2, 3, 4, 5}},
      {"24-bit width 2",
       Bmp(2, 1, 24, {1, 2, 3, 4, 5, 6, 0, 0}),
       ImageKind::TrueColor,
       {1, 2, 3, 4, 5, 6}},
      {"4-bit width 3",
       Bmp(3, 2, 4, {0x12, 0x30, 0, 0, 0x45, 0x6F, 0, 0}),
       ImageKind::Indexed,
       {4, 5, 6, 1, 2, 3}},
      {"1-bit width 10",
       Bmp(10, 2, 1, {0xAB, 0xC0, 0, 0, 0x12, 0x40, 0, 0}),
       ImageKind::Bitmap,
       {0x12, 0x40, 0xAB, 0xC0}},
  };
  for (const Case& c : cases) {
    // The sink is made before the read so that it catches what the reader reports.
    RecordingMessageSink sink;
    Read read(c.bmp.Build());
    ASSERT_NE(read.image, nullptr) << c.what;
    EXPECT_EQ(read.image->kind, c.kind) << c.what;
    EXPECT_EQ(read.Pixels(c.expected.size()), c.expected) << c.what;
    EXPECT_TRUE(sink.Lines().empty()) << c.what;
    EXPECT_STREQ(read.image->name, "BMP-Image");
  }
}

TEST(BmpReaderTest, ColoursUsed) {
  struct Case {
    std::uint32_t colors_used;
    // A count of 0 stands for the full 256 entries, and 300 is capped at 256. With 16 the
    // remaining entries must be zero, while the map still counts 256.
    std::uint32_t entries_in_file;
  } cases[] = {{0, 256}, {300, 256}, {16, 16}};
  for (const Case& c : cases) {
    BmpFile bmp = Bmp(1, 1, 8, {9, 0, 0, 0});
    bmp.colors_used = c.colors_used;
    bmp.colour_table = BmpColourTable(c.entries_in_file);
    Read read(bmp.Build());
    ASSERT_NE(read.image, nullptr) << c.colors_used;
    const Colormap& map = read.image->colormap;
    EXPECT_EQ(map.count, 256u);
    // The pixel comes right after the table, so reading the wrong table size moves it.
    EXPECT_EQ(read.image->data[0], 9) << c.colors_used;
    for (std::uint32_t i = 0; i < 256; ++i) {
      const bool filled = i < c.entries_in_file;
      // The map holds 16-bit components with the file's byte in the high half. Entry 100 has blue
      // 100 << 8 and green 200 << 8, and red wraps: 300 & 0xFF is 44, so 44 << 8.
      ASSERT_EQ(map.blue[i], filled ? (i & 0xFF) << 8 : 0) << i;
      ASSERT_EQ(map.green[i], filled ? ((2 * i) & 0xFF) << 8 : 0) << i;
      ASSERT_EQ(map.red[i], filled ? ((3 * i) & 0xFF) << 8 : 0) << i;
    }
  }
}

TEST(BmpReaderTest, Os2FormAndDataOffset) {
  BmpFile bmp = Bmp(2, 1, 8, {5, 6, 0, 0});
  bmp.os2 = true;
  bmp.colors_used = 0;
  bmp.colour_table = BmpColourTable(256, true);
  // This form has 26 bytes of headers and three-byte table entries, so the table ends at 26 + 768
  // = 794 and the pixels start at 799. A reader that ignored the offset would take gap bytes for
  // pixels.
  bmp.bits_offset = 26 + 3 * 256 + 5;  // five bytes of gap before the pixels
  Read read(bmp.Build());
  ASSERT_NE(read.image, nullptr);
  EXPECT_EQ(read.Pixels(2), (Bytes{5, 6}));
  EXPECT_EQ(read.image->colormap.red[2], 6 << 8);
  EXPECT_EQ(read.image->colormap.green[2], 4 << 8);
}

TEST(BmpReaderTest, RunLengthStreams) {
  struct Case {
    const char* what;
    std::uint32_t width, height;
    std::uint16_t bits;
    Bytes stream;
    Bytes expected;
  };
  // In the first case three 7s fill the bottom row, 0 0 moves up a line, two 9s follow and 0 1
  // ends the stream; pixels never written stay 0. A run or absolute block that does not fit is
  // dropped whole and the column does not move: at width 3 a run of four 1s leaves nothing, and
  // the two 3s after it start at column 0. Absolute data is filled to an even number of bytes, and
  // the fill is skipped even when the block is dropped.
  const Case cases[] = {
      {"RLE8 runs and end of line",
       4,
       2,
       8,
       {0x03, 0x07, 0x00, 0x00, 0x02, 0x09, 0x00, 0x01},
       {9, 9, 0, 0, 7, 7, 7, 0}},
      {"RLE8 absolute odd", 3, 1, 8, {0x00, 0x03, 5, 6, 7, 0x00, 0x00, 0x01}, {5, 6, 7}},
      {"RLE8 run past row dropped",
       3,
       2,
       8,
       {0x04, 0x01, 0x02, 0x03, 0x00, 0x00, 0x01, 0x04, 0x00, 0x01},
       {4, 0, 0, 3, 3, 0}},
      {"RLE8 absolute past row dropped",
       2,
       1,
       8,
       {0x00, 0x03, 1, 2, 3, 0, 0x01, 0x05, 0x00, 0x01},
       {5, 0}},
      {"RLE8 delta", 3, 2, 8, {0x00, 0x02, 0x01, 0x01, 0x01, 0x08, 0x00, 0x01}, {0, 8, 0, 0, 0, 0}},
      {"RLE8 rows past top dropped", 1, 1, 8, {0x00, 0x00, 0x01, 0x03, 0x00, 0x01}, {0}},
      {"RLE4 run", 4, 1, 4, {0x04, 0xAB, 0x00, 0x01}, {10, 11, 10, 11}},
      {"RLE4 odd run", 3, 1, 4, {0x03, 0xAB, 0x00, 0x01}, {10, 11, 10}},
      {"RLE4 absolute", 3, 1, 4, {0x00, 0x03, 0x12, 0x30, 0x00, 0x01}, {1, 2, 3}},
      {"RLE4 absolute with fill",
       5,
       1,
       4,
       {0x00, 0x05, 0x12, 0x34, 0x50, 0x00, 0x00, 0x01},
       {1, 2, 3, 4, 5}},
      {"RLE4 dropped absolute", 2, 1, 4, {0x00, 0x03, 0x12, 0x30, 0x02, 0x77, 0x00, 0x01}, {7, 7}},
  };
  for (const Case& c : cases) {
    RecordingMessageSink sink;
    Read read(Bmp(c.width, c.height, c.bits, c.stream, c.bits == 8 ? 1 : 2).Build());
    ASSERT_NE(read.image, nullptr) << c.what;
    EXPECT_EQ(read.Pixels(c.expected.size()), c.expected) << c.what;
    EXPECT_TRUE(sink.Lines().empty()) << c.what;
  }
}

TEST(BmpReaderTest, Refusals) {
  struct Case {
    const char* what;
    Bytes file;
    std::vector<std::string> lines;
  };
  // Starts from a file that reads well and applies one change, so a refusal comes from that change
  // alone.
  auto build = [](auto change) {
    BmpFile bmp = Bmp(2, 2, 8, {1, 2, 0, 0, 3, 4, 0, 0});
    change(bmp);
    return bmp.Build();
  };
  Bytes not_bm = build([](BmpFile&) {});
  not_bm[1] = 'X';
  Bytes info_size = build([](BmpFile&) {});
  // Byte 14 is the low byte of the info header's size, right after the 14-byte file header.
  info_size[14] = 108;
  // An empty list means the file is refused without a message. The height 0xFFFFFFFE is -2 as a
  // signed number, the mark of a top-down picture. For the cut colour table the pixels are removed
  // too, since otherwise they would supply the missing 1024th byte.
  const Case cases[] = {
      {"no BM", not_bm, {}},
      {"info size 108", info_size, {}},
      {"16 bits", build([](BmpFile& b) { b.bit_count = 16; }), {"ERROR: Illegal image BitCount."}},
      {"RLE8 on 4 bits",
       build([](BmpFile& b) { b.compression = 1, b.bit_count = 4; }),
       {"ERROR: Illegal image compression type."}},
      {"RLE4 on 8 bits",
       build([](BmpFile& b) { b.compression = 2; }),
       {"ERROR: Illegal image compression type."}},
      {"bitfields",
       build([](BmpFile& b) { b.compression = 3; }),
       {"ERROR: Illegal image compression type."}},
      {"2 planes", build([](BmpFile& b) { b.planes = 2; }), {"ERROR: Illegal image Planes value."}},
      {"top-down", build([](BmpFile& b) { b.height = 0xFFFFFFFE; }), {}},
      {"zero width", build([](BmpFile& b) { b.width = 0; }), {}},
      {"too large",
       build([](BmpFile& b) { b.width = 30000, b.height = 30000; }),
       {"ERROR: Picture too large."}},
      {"colour table cut",
       build([](BmpFile& b) { b.colour_table.resize(1023), b.pixels.clear(); }),
       {"ERROR: Short read within Colormap."}},
  };
  for (const Case& c : cases) {
    RecordingMessageSink sink;
    Read read(c.file);
    EXPECT_EQ(read.image, nullptr) << c.what;
    EXPECT_EQ(sink.Lines(), c.lines) << c.what;
  }
  RecordingMessageSink sink;
  DecodedPicture missing;
  EXPECT_FALSE(ReadPicture("/nonexistent/x.bmp", &missing));
  EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"ERROR: Could not open file."}));
}

TEST(BmpReaderTest, CutOffDataGivesPartialImage) {
  struct Case {
    const char* what;
    BmpFile bmp;
    Bytes expected;
  };
  // What arrived is kept, the rest is 0, and the short read is reported. Missing row fill alone
  // counts as short, although both pixels are there.
  const Case cases[] = {
      // The bottom row arrives whole, the top row with one of its two pixels.
      {"uncompressed", Bmp(2, 2, 8, {1, 2, 0, 0, 3}), {3, 0, 1, 2}},
      {"missing fill", Bmp(2, 1, 8, {1, 2, 0}), {1, 2}},
      {"RLE8 without end", Bmp(2, 1, 8, {0x02, 0x05}, 1), {5, 5}},
      {"RLE8 absolute cut", Bmp(4, 1, 8, {0x00, 0x04, 1, 2}, 1), {1, 2, 0, 0}},
      {"RLE8 delta cut", Bmp(4, 1, 8, {0x00, 0x02, 0x01}, 1), {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    RecordingMessageSink sink;
    Read read(c.bmp.Build());
    ASSERT_NE(read.image, nullptr) << c.what;
    EXPECT_EQ(read.Pixels(c.expected.size()), c.expected) << c.what;
    EXPECT_EQ(sink.Lines(), (std::vector<std::string>{"ERROR: Short read within Data."})) << c.what;
  }
}

TEST(BmpReaderTest, HeaderReaderFillsInfo) {
  BmpFile bmp = Bmp(7, 3, 4, {}, 2);
  // With a count of 0 in the file, the header reader itself must fill in 16 for 4 bits.
  bmp.colors_used = 0;
  const Bytes bytes = bmp.Build();
  common::ByteReader reader(bytes.data(), bytes.size());
  BmpInfo info;
  ASSERT_EQ(ReadBmpHeader(reader, &info), 1);
  EXPECT_EQ(info.form, kBmpWindowsForm);
  EXPECT_EQ(info.width, 7u);
  EXPECT_EQ(info.height, 3u);
  EXPECT_EQ(info.bit_count, 4u);
  EXPECT_EQ(info.compression, 2u);
  EXPECT_EQ(info.colors_used, 16u);
  // The headers take 14 + 40 = 54 bytes, so the reader must stop right before the colour table.
  EXPECT_EQ(reader.Remaining(), bytes.size() - 54);
}

}  // namespace
}  // namespace tamblin::picture
