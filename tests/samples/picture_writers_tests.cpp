/*
 * Checks the PCX and BMP encoders in two ways. The first tests build small pictures and compare
 * the encoded bytes with hand-worked streams and header fields, so run splitting, row order and
 * padding are pinned exactly. The last test sends one pattern through each listed pixel form and
 * decodes it again, comparing indices, size and the last colour in use. Both rely on an encoder
 * returning a file object whose Build() yields the finished bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "picture/bmp_reader.h"
#include "picture/pcx_reader.h"
#include "picture_writers/bmp_writer.h"
#include "picture_writers/pcx_writer.h"

namespace tamblin::picture_writers {
namespace {

IndexedPicture Indexed(std::int32_t width, std::int32_t height, Bytes pixels) {
  IndexedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels = std::move(pixels);
  return picture;
}

// Cuts off the 128-byte header and the 769-byte tail, a marker byte plus 256 * 3 palette bytes.
// Only files that carry that tail may be passed, as a shorter one would give a reversed range.
Bytes PcxStream(const Bytes& file) { return Bytes(file.begin() + 128, file.end() - 769); }

TEST(PcxWriter, EncodesRunsLineByLine) {
  const struct {
    const char* what;
    std::int32_t width, height;
    Bytes pixels, stream;
  } cases[] = {
      {"runs stop at the line end", 2, 2, {5, 5, 5, 5}, {0xC2, 5, 0xC2, 5}},
      {"a lone byte of 192 or more needs a count", 2, 1, {0xC0, 7}, {0xC1, 0xC0, 7}},
      {"runs are at most 63 long", 70, 1, Bytes(70, 3), {0xFF, 3, 0xC7, 3}},
      {"an odd line gets one fill byte", 3, 1, {1, 2, 3}, {1, 2, 3, 0}},
  };
  // A count byte is 0xC0 plus the run length, so 70 equal pixels become 63 (0xFF) and 7 (0xC7).
  for (const auto& c : cases) {
    const Bytes file = EncodePcx(Indexed(c.width, c.height, c.pixels)).Build();
    EXPECT_EQ(PcxStream(file), c.stream) << c.what;
    // Bytes per line, low byte first, rounded up to even: width 3 is stored as 4.
    EXPECT_EQ(file[66] | file[67] << 8, c.width + (c.width & 1)) << c.what;
  }
}

TEST(PcxWriter, HeaderAndPaletteBlock) {
  IndexedPicture picture = Indexed(4, 3, Bytes(12, 0));
  // The last palette entry is set because it must land in the file's final three bytes.
  picture.palette[255] = {1, 2, 3};
  const Bytes file = EncodePcx(picture).Build();
  EXPECT_EQ(file[0], 10);
  EXPECT_EQ(file[1], 5);
  EXPECT_EQ(file[2], 1);
  EXPECT_EQ(file[3], 8);
  // The limits are inclusive, so width 4 is stored as 3.
  EXPECT_EQ(file[8] | file[9] << 8, 3);    // xmax
  EXPECT_EQ(file[10] | file[11] << 8, 2);  // ymax
  EXPECT_EQ(file[65], 1);
  ASSERT_GE(file.size(), 769u);
  EXPECT_EQ(file[file.size() - 769], 12);
  EXPECT_EQ(Bytes(file.end() - 3, file.end()), (Bytes{1, 2, 3}));
}

std::uint32_t Le32(const Bytes& file, std::size_t at) {
  // The top byte is widened before the shift because it would otherwise be promoted to signed int,
  // where a value of 128 or more reaches the sign bit.
  return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | std::uint32_t{file[at + 3]} << 24;
}

TEST(BmpWriter, Rle8RowsBottomUpWithEscapes) {
  const struct {
    const char* what;
    std::int32_t width, height;
    Bytes pixels, stream;
  } cases[] = {
      {"encoded runs, end of line, end of bitmap",
       4,
       2,
       {9, 9, 0, 0, 7, 7, 7, 0},
       {3, 7, 1, 0, 0, 0, 2, 9, 2, 0, 0, 1}},
      {"an odd absolute run gets a fill byte", 3, 1, {5, 6, 7}, {0, 3, 5, 6, 7, 0, 0, 1}},
      {"an absolute run stops before a pair",
       6,
       1,
       {1, 2, 3, 4, 4, 4},
       {0, 3, 1, 2, 3, 0, 3, 4, 0, 1}},
      {"stretches under 3 go as runs of one", 3, 1, {1, 2, 2}, {1, 1, 2, 2, 0, 1}},
  };
  // In the first case the bottom row 7 7 7 0 comes first as 3,7,1,0, then 0,0 ends the line; the
  // last row is closed by 0,1 alone. After a zero byte, 0, 1 and 2 are escape codes, so a literal
  // stretch needs at least 3 pixels.
  for (const auto& c : cases) {
    const Bytes file = EncodeBmp8Rle(Indexed(c.width, c.height, c.pixels)).Build();
    EXPECT_EQ(Le32(file, 30), 1u) << c.what;  // compression RLE8
    EXPECT_EQ(Bytes(file.begin() + Le32(file, 10), file.end()), c.stream) << c.what;
    EXPECT_EQ(Le32(file, 2), file.size()) << c.what;
  }
}

TEST(BmpWriter, UncompressedRowsArePaddedToFourBytes) {
  const Bytes file8 = EncodeBmp(Indexed(5, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})).Build();
  // File header, info header and 256 palette entries of 4 bytes.
  EXPECT_EQ(Le32(file8, 10), 14u + 40u + 1024u);
  EXPECT_EQ(Bytes(file8.begin() + Le32(file8, 10), file8.end()),
            (Bytes{6, 7, 8, 9, 10, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0}));

  RgbPicture picture;
  picture.width = 2;
  picture.height = 1;
  picture.pixels = {{1, 2, 3}, {4, 5, 6}};
  const Bytes file24 = EncodeBmp24(picture).Build();
  EXPECT_EQ(file24[28], 24);
  EXPECT_EQ(Le32(file24, 10), 54u);
  // Pixels are stored blue, green, red, and the 6 bytes of the row are filled up to 8.
  EXPECT_EQ(Bytes(file24.begin() + 54, file24.end()), (Bytes{3, 2, 1, 6, 5, 4, 0, 0}));
}

// Every form the writers make, read back by our own readers: the indices and the colours that
// went in come out. Odd widths put fill bytes at every line end.
TEST(PictureWriters, EveryFormReadsBackAsWritten) {
  const struct {
    const char* what;
    bool pcx;
    int bits, planes;
    bool os2;
  } cases[] = {
      {"PCX 2 bits", true, 2, 1, false},
      {"PCX 4 bits", true, 4, 1, false},
      {"PCX 1 bit x 4 planes", true, 1, 4, false},
      {"PCX 2 bits x 2 planes", true, 2, 2, false},
      {"PCX 8 bits", true, 8, 1, false},
      {"BMP 4 bits", false, 4, 1, false},
      {"BMP 8 bits", false, 8, 1, false},
      {"BMP 8 bits, OS/2 form", false, 8, 1, true},
      {"BMP RLE8", false, 0, 1, false},
  };
  for (const auto& c : cases) {
    // Zero bits marks the RLE8 case, which has 256 colours; otherwise 1 bit x 4 planes gives 16.
    const int colours = c.bits == 0 ? 256 : 1 << (c.bits * c.planes);
    IndexedPicture picture = Indexed(7, 3, Bytes(21));
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
      // The step 5 shares no factor with a power of two, so the 21 pixels hit every index when
      // there are 4 or 16 colours.
      picture.pixels[i] = static_cast<std::uint8_t>((i * 5 + 1) % colours);
    }
    // Each channel follows its own formula, so swapped channels show up: entry 255 is 255, 0, 85.
    for (int i = 0; i < 256; ++i) {
      picture.palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i),
                                                      static_cast<std::uint8_t>(255 - i),
                                                      static_cast<std::uint8_t>(i / 3)};
    }
    Bytes file;
    if (c.pcx) {
      PcxFile pcx = EncodePcx(picture, c.bits, c.planes);
      // The header palette serves up to 16 colours.
      for (int i = 0; i < 16; ++i) {
        const Rgb& colour = picture.palette[static_cast<std::size_t>(i)];
        pcx.palette16[static_cast<std::size_t>(3 * i)] = colour.red;
        pcx.palette16[static_cast<std::size_t>(3 * i + 1)] = colour.green;
        pcx.palette16[static_cast<std::size_t>(3 * i + 2)] = colour.blue;
      }
      file = pcx.Build();
    } else {
      file = (c.bits == 0 ? EncodeBmp8Rle(picture) : EncodeBmp(picture, c.bits, c.os2)).Build();
    }
    picture::Image* image = c.pcx ? picture::ReadPcxBytes(file.data(), file.size(), "w")
                                  : picture::ReadBmpBytes(file.data(), file.size(), "w");
    ASSERT_NE(image, nullptr) << c.what;
    ASSERT_EQ(image->kind, picture::ImageKind::Indexed) << c.what;
    EXPECT_EQ(image->width, 7u) << c.what;
    EXPECT_EQ(image->height, 3u) << c.what;
    // The decoded rows lie back to back, 7 * 3 = 21 bytes, so any fill byte left in would shift
    // the later rows.
    EXPECT_EQ(Bytes(image->data, image->data + 21), picture.pixels) << c.what;
    const int last = colours - 1;
    // Colormap channels are wider than 8 bits, and the high byte holds the original value.
    EXPECT_EQ(image->colormap.red[last] >> 8, last) << c.what;
    EXPECT_EQ(image->colormap.green[last] >> 8, 255 - last) << c.what;
    EXPECT_EQ(image->colormap.blue[last] >> 8, last / 3) << c.what;
    picture::ImageFree(image);
  }
}

}  // namespace
}  // namespace tamblin::picture_writers
