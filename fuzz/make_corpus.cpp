// Writes the seed corpora of the fuzz targets: `make_corpus <folder>` fills
// <folder>/<target>/ with small files made here, byte by byte (PNG files through libpng's
// writer, from our own patterns; `.aseprite` files through our writer, aseprite_seeds.cpp).
// Each picture form the readers accept is there once, next to frame sheets of 1 to 6 frames,
// settings files and damaged files (cut short, bad headers, sizes far beyond the data).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "aseprite_seeds.h"
#include "picture_writers/bmp_writer.h"
#include "picture_writers/pcx_writer.h"
#include "picture_writers/png_form_writer.h"

namespace {

using tamblin::picture_writers::Bytes;
using tamblin::picture_writers::IndexedPicture;
namespace writers = tamblin::picture_writers;

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// A picture of palette indices, rows top to bottom.
struct Indexed {
  int width;
  int height;
  Bytes pixels;
  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A small test pattern whose values use every bit of `bits`.
Indexed Pattern(int width, int height, int bits) {
  Indexed picture{width, height, Bytes(static_cast<std::size_t>(width) * height)};
  const int colours = 1 << bits;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.pixels[static_cast<std::size_t>(y) * width + x] =
          static_cast<std::uint8_t>((x / 2 + y * 3) % colours);
    }
  }
  return picture;
}

// A frame sheet: `count` frames of outer size w x h with a border of index 1 and a small
// picture inside, `per_band` side by side, bands one empty row apart, an empty margin around.
Indexed Sheet(int count, int per_band, int w, int h) {
  const int bands = (count + per_band - 1) / per_band;
  Indexed sheet{1 + per_band * (w + 1), 1 + bands * (h + 1), {}};
  sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height, 0);
  for (int frame = 0; frame < count; ++frame) {
    const int left = 1 + (frame % per_band) * (w + 1);
    const int top = 1 + (frame / per_band) * (h + 1);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
        // The interior keeps transparent pixels next to drawn ones, so packed runs of both
        // kinds appear.
        const std::uint8_t inside = ((x + y + frame) % 3 == 0) ? 0 : 2 + (x * 7 + y + frame) % 200;
        sheet.pixels[static_cast<std::size_t>(top + y) * sheet.width + left + x] =
            border ? 1 : inside;
      }
    }
  }
  return sheet;
}

IndexedPicture ForWriters(const Indexed& picture) {
  IndexedPicture out;
  out.width = picture.width;
  out.height = picture.height;
  out.pixels = picture.pixels;
  return out;
}

// PCX of `bits` per pixel over `planes`: plane k holds bits k*bits ... of each pixel. The
// header palette has entry i = (16i, 255 - 16i, 5i), the 256-colour one (i, 255 - i, 37i).
Bytes Pcx(const Indexed& picture, int bits, int planes, std::uint8_t version = 5) {
  IndexedPicture indexed = ForWriters(picture);
  for (int i = 0; i < 256; ++i) {
    indexed.palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i),
                                                    static_cast<std::uint8_t>(255 - i),
                                                    static_cast<std::uint8_t>(i * 37)};
  }
  writers::PcxFile pcx = writers::EncodePcx(indexed, bits, planes);
  pcx.version = version;
  pcx.horizontal_dpi = pcx.vertical_dpi = 72;
  for (int i = 0; i < 16; ++i) {
    pcx.palette16[static_cast<std::size_t>(3 * i)] = static_cast<std::uint8_t>(i * 16);
    pcx.palette16[static_cast<std::size_t>(3 * i + 1)] = static_cast<std::uint8_t>(255 - i * 16);
    pcx.palette16[static_cast<std::size_t>(3 * i + 2)] = static_cast<std::uint8_t>(i * 5);
  }
  return pcx.Build();
}

// BMP colour table entry i: blue 3i, green 5i, red 255 - i.
IndexedPicture WithBmpPalette(const Indexed& picture) {
  IndexedPicture indexed = ForWriters(picture);
  for (int i = 0; i < 256; ++i) {
    indexed.palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(255 - i),
                                                    static_cast<std::uint8_t>(i * 5),
                                                    static_cast<std::uint8_t>(i * 3)};
  }
  return indexed;
}

Bytes Built(writers::BmpFile bmp) {
  if (!bmp.os2) bmp.image_size = static_cast<std::uint32_t>(bmp.pixels.size());
  return bmp.Build();
}

// Uncompressed BMP, rows bottom-up and padded to 4 bytes; 24 bits spreads the index over the
// three channels.
Bytes Bmp(const Indexed& picture, int bits, bool os2 = false) {
  if (bits != 24) return Built(writers::EncodeBmp(WithBmpPalette(picture), bits, os2));
  writers::RgbPicture rgb;
  rgb.width = picture.width;
  rgb.height = picture.height;
  for (const std::uint8_t value : picture.pixels) {
    rgb.pixels.push_back({static_cast<std::uint8_t>(value == 0 ? 0 : 200),
                          static_cast<std::uint8_t>(value * 5),
                          static_cast<std::uint8_t>(value * 11)});
  }
  return Built(writers::EncodeBmp24(rgb, os2));
}

Bytes BmpRle8(const Indexed& picture) {
  return Built(writers::EncodeBmp8Rle(WithBmpPalette(picture)));
}

// RLE4 of a 6 x 3 picture: an encoded run, an absolute run with its fill byte, a delta, and
// an encoded run with an odd count.
Bytes BmpRle4() {
  writers::BmpFile bmp;
  bmp.width = 6;
  bmp.height = 3;
  bmp.bit_count = 4;
  bmp.compression = 2;
  bmp.colors_used = 16;
  bmp.colour_table = writers::BmpColourTable(WithBmpPalette(Indexed{}), 16);
  bmp.pixels = {0x04, 0xab, 0x02, 0x12, 0x00, 0x00,               // row 0: run, run
                0x00, 0x03, 0x12, 0x30, 0x00, 0x02, 0x01, 0x01,   // absolute, delta
                0x03, 0x5c, 0x00, 0x00, 0x06, 0x77, 0x00, 0x01};  // odd run, row 2, end
  return Built(bmp);
}

// A palette PNG of the picture (entry i: red i, green 255 - i, blue 37i); with `transparent`,
// index 0 is fully transparent through tRNS, as a packer's sheet with a transparent background.
Bytes Png(const Indexed& picture, bool transparent = false) {
  writers::PngPicture png;
  png.width = static_cast<std::uint32_t>(picture.width);
  png.height = static_cast<std::uint32_t>(picture.height);
  png.color_type = 3;
  png.bit_depth = 8;
  for (const std::uint8_t value : picture.pixels) png.samples.push_back(value);
  for (int i = 0; i < 256; ++i) {
    png.palette_rgb.push_back(static_cast<std::uint8_t>(i));
    png.palette_rgb.push_back(static_cast<std::uint8_t>(255 - i));
    png.palette_rgb.push_back(static_cast<std::uint8_t>(i * 37));
  }
  if (transparent) png.palette_alpha = {0};
  return writers::EncodePngForm(png);
}

// A sheet of `columns` x `rows` equal cells of w x h, each a block of its own colour with a
// transparent (index 0) edge, the last `empty` cells left empty.
Indexed GridSheet(int columns, int rows, int w, int h, int empty = 0) {
  Indexed sheet{columns * w, rows * h, {}};
  sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height, 0);
  for (int cell = 0; cell < columns * rows - empty; ++cell) {
    const int left = (cell % columns) * w;
    const int top = (cell / columns) * h;
    for (int y = 1; y + 1 < h; ++y) {
      for (int x = 1; x + 1 < w; ++x) {
        sheet.pixels[static_cast<std::size_t>(top + y) * sheet.width + left + x] =
            static_cast<std::uint8_t>(10 + cell * 7 + (x + y) % 3);
      }
    }
  }
  return sheet;
}

Bytes Cut(const Bytes& bytes, std::size_t size) {
  return Bytes(bytes.begin(),
               bytes.begin() + static_cast<std::ptrdiff_t>(std::min(size, bytes.size())));
}

Bytes WithByte(Bytes bytes, std::size_t offset, std::uint8_t value) {
  if (offset < bytes.size()) bytes[offset] = value;
  return bytes;
}

Bytes With32(Bytes bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4 && offset + i < bytes.size(); ++i) {
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
  return bytes;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

class CorpusWriter {
 public:
  explicit CorpusWriter(std::filesystem::path root) : root_(std::move(root)) {}

  void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
    const std::filesystem::path folder = root_ / target;
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    total_ += bytes.size();
  }
  std::size_t total() const { return total_; }

 private:
  std::filesystem::path root_;
  std::size_t total_ = 0;
};

Bytes Prefixed(std::initializer_list<std::uint8_t> prefix, const Bytes& file) {
  Bytes out(prefix);
  Append(out, file);
  return out;
}

const char kDefaultSettings[] =
    "[Filename]\nanim=Gehen.pcx\nbackground=Tropen.bmp\n"
    "[Animation]\nBitBlt=1\nstart_x=0\nstart_y=300\naccelerator_x=50\naccelerator_y=0\n"
    "time=100\nkey=0\nchange_frame=1\nchange_position=0\nnew_pos_after=5\nnew_frame_after=0\n"
    "firstframe=0\nlastframe=0\nreverse=0\nrle_encoding=1\n"
    "[Window]\nwidth=640\nheight=480\nbackcol=0\ndouble=0\n"
    "[Colors]\npalette=2\n";

// Literals with NUL bytes inside, measured by their arrays.
const char kNulBytes[] = "[Filename]\nanim=a\0b.pcx\n[Animation]\ntime=1\0\n";
const char kBinary[] = "\xff\xfe[\x00]\r\r\n=\n[=]\n==\n[Colors\npalette\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_corpus <folder>\n");
    return 2;
  }
  CorpusWriter corpus(argv[1]);

  // Every PCX form the reader accepts, then damaged ones.
  const Bytes pcx8 = Pcx(Pattern(13, 5, 8), 8, 1);
  const std::vector<std::pair<std::string, Bytes>> pcx = {
      {"pcx_1bit.pcx", Pcx(Pattern(10, 3, 1), 1, 1)},
      {"pcx_2bit.pcx", Pcx(Pattern(9, 3, 2), 2, 1)},
      {"pcx_4bit.pcx", Pcx(Pattern(7, 3, 4), 4, 1)},
      {"pcx_1bit_4planes.pcx", Pcx(Pattern(11, 4, 4), 1, 4)},
      {"pcx_2bit_2planes.pcx", Pcx(Pattern(6, 2, 4), 2, 2)},
      {"pcx_8bit.pcx", pcx8},
      {"pcx_8bit_version0.pcx", Pcx(Pattern(4, 2, 8), 8, 1, 0)},
      {"pcx_cut_in_pixels.pcx", Cut(pcx8, 140)},
      {"pcx_cut_in_palette.pcx", Cut(pcx8, pcx8.size() - 100)},
      {"pcx_header_only.pcx", Cut(pcx8, 128)},
      {"pcx_short_header.pcx", Cut(pcx8, 60)},
      {"pcx_version6.pcx", WithByte(pcx8, 1, 6)},
      {"pcx_24bit.pcx", WithByte(pcx8, 65, 3)},
      {"pcx_3bit.pcx", WithByte(pcx8, 3, 3)},
      {"pcx_xmax_below_xmin.pcx", WithByte(WithByte(pcx8, 4, 20), 5, 0)},
      {"pcx_huge.pcx",
       WithByte(WithByte(WithByte(WithByte(pcx8, 8, 0xff), 9, 0x7f), 10, 0xff), 11, 0x7f)},
      {"pcx_bytes_per_line_0.pcx", WithByte(WithByte(pcx8, 66, 0), 67, 0)},
      {"pcx_bytes_per_line_max.pcx", WithByte(WithByte(pcx8, 66, 0xff), 67, 0xff)},
  };

  // Every BMP form the reader accepts, then damaged ones.
  const Bytes bmp8 = Bmp(Pattern(5, 3, 8), 8);
  const Bytes bmp24 = Bmp(Pattern(3, 4, 8), 24);
  const Bytes rle8 = BmpRle8(Pattern(9, 4, 3));
  const std::vector<std::pair<std::string, Bytes>> bmp = {
      {"bmp_1bit.bmp", Bmp(Pattern(10, 3, 1), 1)},
      {"bmp_4bit.bmp", Bmp(Pattern(3, 2, 4), 4)},
      {"bmp_8bit.bmp", bmp8},
      {"bmp_24bit.bmp", bmp24},
      {"bmp_os2_8bit.bmp", Bmp(Pattern(6, 2, 8), 8, true)},
      {"bmp_os2_24bit.bmp", Bmp(Pattern(2, 2, 8), 24, true)},
      {"bmp_rle8.bmp", rle8},
      {"bmp_rle4.bmp", BmpRle4()},
      {"bmp_colours_used_16.bmp", With32(Bmp(Pattern(4, 2, 4), 8), 46, 16)},
      {"bmp_cut_in_pixels.bmp", Cut(bmp8, bmp8.size() - 7)},
      {"bmp_cut_in_colours.bmp", Cut(bmp8, 200)},
      {"bmp_cut_in_rle.bmp", Cut(rle8, rle8.size() - 5)},
      {"bmp_header_only.bmp", Cut(bmp24, 54)},
      {"bmp_bad_signature.bmp", WithByte(bmp8, 1, 'N')},
      {"bmp_info_size_50.bmp", With32(bmp8, 14, 50)},
      {"bmp_16bit.bmp", WithByte(bmp8, 28, 16)},
      {"bmp_2planes.bmp", WithByte(bmp8, 26, 2)},
      {"bmp_rle8_on_4bit.bmp", With32(WithByte(bmp8, 28, 4), 30, 1)},
      {"bmp_height_negative.bmp", With32(bmp8, 22, 0xfffffffdu)},
      {"bmp_huge.bmp", With32(With32(bmp24, 18, 30000), 22, 30000)},
      {"bmp_offset_beyond_end.bmp", With32(bmp8, 10, 0x7fffffff)},
      {"bmp_offset_inside_header.bmp", With32(bmp8, 10, 2)},
  };

  for (const auto& [name, bytes] : pcx) {
    corpus.Write("fuzz_read_pcx", name, bytes);
    corpus.Write("fuzz_load_picture", name, Prefixed({0}, bytes));
  }
  for (const auto& [name, bytes] : bmp) {
    corpus.Write("fuzz_read_bmp", name, bytes);
    corpus.Write("fuzz_load_picture", name, Prefixed({2}, bytes));
  }
  corpus.Write("fuzz_load_picture", "upper_case_pcx.pcx", Prefixed({1}, pcx8));
  corpus.Write("fuzz_load_picture", "upper_case_bmp.bmp", Prefixed({3}, bmp24));
  // PNG names (byte 0 bit 3), both spellings, as a picture and as a frame sheet (bit 2).
  const Bytes sheet_png = Png(Sheet(3, 3, 8, 8));
  corpus.Write("fuzz_load_picture", "png_palette.png", Prefixed({8}, Png(Pattern(9, 5, 8))));
  corpus.Write("fuzz_load_picture", "upper_case_png.png", Prefixed({9}, sheet_png));
  corpus.Write("fuzz_load_picture", "png_sheet_transparent.png",
               Prefixed({12}, Png(GridSheet(3, 2, 6, 5), true)));
  corpus.Write("fuzz_load_picture", "png_sheet_cut_short.png",
               Prefixed({12}, Cut(sheet_png, sheet_png.size() / 2)));
  for (const tamblin::picture_writers::PngCorpusFile& file :
       tamblin::picture_writers::PngCorpus()) {
    if (file.name == "rgba8_17x11.png" || file.name == "gray16_9x9_adam7.png" ||
        file.name == "trns_rgb8_9x9.png") {
      corpus.Write("fuzz_load_picture", "png_" + file.name, Prefixed({12}, file.bytes));
    }
  }

  // Frame sheets of 1 to 6 frames; the five leading bytes pick the kind, the halftone mapping
  // and two blit offsets.
  struct SheetCase {
    const char* name;
    int count, per_band, w, h;
  };
  const SheetCase sheets[] = {{"one", 1, 1, 10, 10},      {"two", 2, 2, 10, 9},
                              {"three", 3, 3, 8, 8},      {"six_two_bands", 6, 3, 9, 12},
                              {"four_tall", 4, 1, 8, 11}, {"five", 5, 5, 12, 8}};
  for (const SheetCase& sheet : sheets) {
    const Indexed picture = Sheet(sheet.count, sheet.per_band, sheet.w, sheet.h);
    const std::string name = std::string("sheet_") + sheet.name;
    corpus.Write("fuzz_frame_sheet", name + ".pcx",
                 Prefixed({0, 0, 3, 0xff, 0xfe}, Pcx(picture, 8, 1)));
    corpus.Write("fuzz_frame_sheet", name + ".bmp", Prefixed({1, 1, 0, 0, 7}, Bmp(picture, 8)));
  }
  const Indexed six = Sheet(6, 3, 9, 12);
  corpus.Write("fuzz_frame_sheet", "sheet_six_halftone.pcx",
               Prefixed({2, 0, 1, 0, 1}, Pcx(six, 8, 1)));
  corpus.Write("fuzz_frame_sheet", "sheet_six_24bit.bmp",
               Prefixed({3, 0xff, 0, 0, 0}, Bmp(six, 24)));
  corpus.Write("fuzz_frame_sheet", "sheet_six_rle8.bmp", Prefixed({1, 2, 2, 2, 2}, BmpRle8(six)));
  corpus.Write("fuzz_frame_sheet", "sheet_wide_for_pack.pcx",
               Prefixed({0, 0, 0, 0, 0}, Pcx(Sheet(1, 1, 256, 8), 8, 1)));
  corpus.Write("fuzz_frame_sheet", "sheet_too_small.pcx",
               Prefixed({0, 0, 0, 0, 0}, Pcx(Sheet(2, 2, 7, 8), 8, 1)));
  Indexed stray = Sheet(3, 3, 10, 10);
  stray.pixels[static_cast<std::size_t>(3) * stray.width + stray.width - 1] = 5;
  corpus.Write("fuzz_frame_sheet", "sheet_stray_pixel.pcx",
               Prefixed({0, 0, 0, 0, 0}, Pcx(stray, 8, 1)));
  Indexed unequal = Sheet(2, 2, 10, 10);
  unequal.pixels[static_cast<std::size_t>(1) * unequal.width + 12 + 9] = 0;
  corpus.Write("fuzz_frame_sheet", "sheet_unequal.pcx",
               Prefixed({0, 0, 0, 0, 0}, Pcx(unequal, 8, 1)));
  Indexed at_bottom = Sheet(1, 1, 10, 10);
  at_bottom.height -= 1;
  at_bottom.pixels.resize(static_cast<std::size_t>(at_bottom.width) * at_bottom.height);
  corpus.Write("fuzz_frame_sheet", "sheet_band_at_bottom.bmp",
               Prefixed({1, 0, 0, 0, 0}, Bmp(at_bottom, 8)));
  corpus.Write("fuzz_frame_sheet", "sheet_cut_short.pcx",
               Prefixed({0, 0, 0, 0, 0}, Cut(Pcx(Sheet(3, 3, 10, 10), 8, 1), 200)));
  // PNG sheets (byte 0 bit 2), and grids (bit 3: cell width and height less one, margin,
  // spacing and count follow the offsets).
  corpus.Write("fuzz_frame_sheet", "sheet_three.png",
               Prefixed({4, 0, 3, 0, 1}, Png(Sheet(3, 3, 8, 8))));
  corpus.Write("fuzz_frame_sheet", "sheet_halftone.png",
               Prefixed({6, 0, 0, 0, 0}, Png(Sheet(6, 3, 9, 12), true)));
  corpus.Write("fuzz_frame_sheet", "grid_4x2.pcx",
               Prefixed({8, 0, 2, 0, 1, 7, 5, 0, 0, 0}, Pcx(GridSheet(4, 2, 8, 6), 8, 1)));
  corpus.Write("fuzz_frame_sheet", "grid_trailing_empty.bmp",
               Prefixed({9, 0, 0, 0, 0, 5, 4, 0, 0, 0}, Bmp(GridSheet(3, 3, 6, 5, 2), 8)));
  corpus.Write("fuzz_frame_sheet", "grid_count_3.png",
               Prefixed({12, 1, 0, 1, 0, 5, 4, 0, 0, 3}, Png(GridSheet(3, 2, 6, 5), true)));
  corpus.Write("fuzz_frame_sheet", "grid_margin_spacing.pcx",
               Prefixed({10, 0, 0, 0, 0, 3, 3, 1, 2, 0}, Pcx(Pattern(20, 13, 8), 8, 1)));
  corpus.Write("fuzz_frame_sheet", "grid_cells_of_one.bmp",
               Prefixed({9, 0, 0, 0, 0, 0, 0, 0, 0, 0}, Bmp(GridSheet(4, 4, 3, 3), 24)));

  // PNG: every form once (plain and Adam7), every tRNS form, each filter forced on the
  // four-byte pixels the fast paths take, damaged files; then inputs whose image data the target
  // compresses itself (byte 0 bit 1), so that mutations reach the filters and sample forms.
  Bytes png_rgba;
  for (const tamblin::picture_writers::PngCorpusFile& file :
       tamblin::picture_writers::PngCorpus()) {
    const std::string& name = file.name;
    const bool chosen = name.find("_9x9") != std::string::npos || name.rfind("trns_", 0) == 0 ||
                        name.rfind("rgba8_", 0) == 0 || name.rfind("rgb8_", 0) == 0;
    if (!chosen) continue;
    corpus.Write("fuzz_read_png", name, Prefixed({0}, file.bytes));
    if (name == "rgba8_17x11.png") png_rgba = file.bytes;
  }
  if (!png_rgba.empty()) {
    corpus.Write("fuzz_read_png", "fix_crcs_rgba8.png", Prefixed({1}, png_rgba));
    corpus.Write("fuzz_read_png", "cut_in_data.png",
                 Prefixed({0}, Cut(png_rgba, png_rgba.size() / 2)));
    corpus.Write("fuzz_read_png", "cut_in_header.png", Prefixed({0}, Cut(png_rgba, 20)));
    corpus.Write("fuzz_read_png", "bad_signature.png", Prefixed({0}, WithByte(png_rgba, 0, 0)));
    corpus.Write("fuzz_read_png", "bad_ihdr_crc.png", Prefixed({0}, WithByte(png_rgba, 20, 9)));
    corpus.Write("fuzz_read_png", "huge.png",
                 Prefixed({1}, WithByte(WithByte(png_rgba, 17, 0x7f), 21, 0x7f)));
  }
  struct Synthetic {
    const char* name;
    std::uint8_t mode;
    std::uint8_t depth, type, interlace;
    std::uint8_t side;
  };
  const Synthetic synthetic[] = {
      {"gray1", 2, 1, 0, 0, 9},
      {"gray2_adam7", 2, 2, 0, 1, 7},
      {"gray16_trns", 2 | 16, 16, 0, 0, 5},
      {"pal4_trns", 2 | 4 | 16, 4, 3, 0, 6},
      {"pal8_adam7", 2 | 4 | 8, 8, 3, 1, 9},
      {"rgb8_trns", 2 | 16 | 32, 8, 2, 0, 5},
      {"rgb16_adam7", 2, 16, 2, 1, 5},
      {"ga8", 2, 8, 4, 0, 6},
      {"ga16_adam7", 2, 16, 4, 1, 4},
      {"rgba8", 2, 8, 6, 0, 7},
      {"rgba16", 2, 16, 6, 0, 3},
  };
  for (const Synthetic& c : synthetic) {
    Bytes input = {c.mode,
                   0,
                   0,
                   0,
                   static_cast<std::uint8_t>(c.side - 1),
                   0,
                   0,
                   0,
                   static_cast<std::uint8_t>(c.side - 1),
                   c.depth,
                   c.type,
                   0,
                   0,
                   c.interlace};
    const int channels = tamblin::picture_writers::PngChannels(c.type);
    const std::size_t row = (std::size_t{c.side} * channels * c.depth + 7) / 8;
    // Rows for the whole picture, which is more than Adam7 needs at these sides; each row's
    // filter byte cycles through the five types.
    for (std::size_t y = 0; y < c.side; ++y) {
      input.push_back(static_cast<std::uint8_t>(y % 5));
      for (std::size_t i = 0; i < row; ++i)
        input.push_back(static_cast<std::uint8_t>(i * 29 + y * 7));
    }
    corpus.Write("fuzz_read_png", std::string("synthetic_") + c.name, input);
  }

  // Settings files: the defaults, and files edited by hand in every odd way.
  std::string crlf;
  for (const char c : std::string(kDefaultSettings)) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  const std::vector<std::pair<std::string, std::string>> settings = {
      {"defaults.ini", kDefaultSettings},
      {"crlf.ini", crlf},
      {"empty.ini", ""},
      {"foreign_keys.ini",
       "; saved by hand\n[Other]\nanim=elsewhere.pcx\n[Filename]\n  anim = walk.bmp \n"
       "colour=blue\n[animation]\nTIME=7\ntime=9\n[Window]\nwidth=-40\n[Extra]\nx=1\n"},
      {"no_line_end.ini", "[Animation]\nstart_x=12"},
      {"numbers_out_of_range.ini",
       "[Animation]\nstart_x=99999999999\nstart_y=-99999999999\ntime=+5\nkey=7\nreverse=x\n"
       "[Colors]\npalette=9\n"},
      {"nul_bytes.ini", std::string(kNulBytes, sizeof kNulBytes - 1)},
      {"long_name.ini", "[Filename]\nbackground=" + std::string(1500, 'n') + ".bmp\n"},
      {"sections_repeated.ini", "[Window]\n[Window]\nheight=1\n[Window]\nheight=2\n"},
      {"no_sections.ini", "anim=x.pcx\ntime=3\n"},
      {"binary.ini", std::string(kBinary, sizeof kBinary - 1)},
  };
  for (const auto& [name, text] : settings) corpus.Write("fuzz_read_settings", name, Text(text));

  // Sheet descriptions with a small sheet: byte 0 picks BMP (bit 0), packing (bit 1) and the
  // row order (bit 2), bytes 1 and 2 give the description's length, then the description and
  // the picture.
  const auto described = [](std::uint8_t flags, const std::string& json, const Bytes& picture) {
    Bytes out{flags, static_cast<std::uint8_t>(json.size() & 0xff),
              static_cast<std::uint8_t>(json.size() >> 8)};
    Append(out, Text(json));
    Append(out, picture);
    return out;
  };
  const Bytes small_sheet = Bmp(Pattern(12, 4, 8), 8);
  const std::string rect = R"({"x": 0, "y": 0, "w": 6, "h": 4})";
  const std::string tags =
      R"("frameTags": [{"name": "a", "from": 0, "to": 1, "direction": "forward"},)"
      R"( {"name": "b", "from": 0, "to": 1, "direction": "reverse"},)"
      R"( {"name": "c", "from": 1, "to": 1, "direction": "pingpong"},)"
      R"( {"name": "d", "from": 0, "to": 1, "direction": "pingpong_reverse"}])";
  const std::vector<std::pair<std::string, std::string>> descriptions = {
      {"object_form.json",
       R"({"frames": {"f 2": {"frame": )" + rect +
           R"(, "duration": 100}, "f 10": {"frame": {"x": 6, "y": 0, "w": 6, "h": 4},)"
           R"( "duration": 50}}, "meta": {"image": "s.bmp", )" +
           tags + "}}"},
      {"array_form.json", R"({"frames": [{"filename": "a", "frame": )" + rect +
                              R"(}, {"filename": "b", "frame": )" + rect +
                              R"(}], "meta": {"image": "s.bmp"}})"},
      {"trimmed.json",
       R"({"frames": {"t": {"frame": {"x": 1, "y": 1, "w": 3, "h": 2}, "trimmed": true,)"
       R"( "spriteSourceSize": {"x": 2, "y": 1, "w": 3, "h": 2}, "sourceSize": {"w": 6, "h": 4}},)"
       R"( "u": {"frame": )" +
           rect + R"(}}, "meta": {"image": "s.bmp"}})"},
      {"rotated.json", R"({"frames": {"r": {"frame": )" + rect +
                           R"(, "rotated": true}}, "meta": {"image": "s.bmp"}})"},
      {"off_the_sheet.json", R"({"frames": {"o": {"frame": {"x": 9, "y": 0, "w": 6, "h": 4}}},)"
                             R"( "meta": {"image": "s.bmp"}})"},
      {"unequal.json",
       R"({"frames": {"a": {"frame": )" + rect +
           R"(}, "b": {"frame": {"x": 0, "y": 0, "w": 5, "h": 4}}}, "meta": {"image": "s.bmp"}})"},
      {"deep.json",
       R"({"frames": {}, "meta": )" + std::string(40, '[') + std::string(40, ']') + "}"},
      {"not_json.json", "{\"frames\": [1, 2,"},
  };
  std::uint8_t flags = 1;
  for (const auto& [name, json] : descriptions) {
    corpus.Write("fuzz_sheet_description", name, described(flags, json, small_sheet));
    flags = static_cast<std::uint8_t>(flags ^ 6);  // packed and bottom-up every other one
  }
  corpus.Write("fuzz_sheet_description", "object_form_pcx.json",
               described(2, descriptions[0].second, Pcx(Pattern(12, 4, 8), 8, 1)));
  // PNG pictures (byte 0 bit 3), and the grid of the described frames' size (bit 4).
  const Bytes grid_png = Png(GridSheet(2, 1, 6, 4), true);
  corpus.Write("fuzz_sheet_description", "object_form_png.json",
               described(8, descriptions[0].second, grid_png));
  corpus.Write("fuzz_sheet_description", "array_form_png_grid.json",
               described(8 | 16 | 2, descriptions[1].second, grid_png));
  corpus.Write("fuzz_sheet_description", "object_form_grid.json",
               described(16 | 1, descriptions[0].second, small_sheet));
  const std::string packer =
      R"({"frames": {"w0.png": {"frame": {"x": 0, "y": 0, "w": 6, "h": 4}, "duration": 100.0},)"
      R"( "w1.png": {"frame": {"x": 6, "y": 0, "w": 6, "h": 4}, "duration": 49.5}},)"
      R"( "animations": {"walk": ["w0.png", "w1.png"], "back": ["w1.png", "w0.png"],)"
      R"( "one": ["w1.png"], "none": []}, "meta": {"image": "s.png"}})";
  corpus.Write("fuzz_sheet_description", "packer_animations.json",
               described(8 | 16, packer, grid_png));

  // The sample description, whose rectangles lie far outside the small sheet.
  std::ifstream sample(TAMBLIN_SAMPLES_DIR "/walk_grid.json", std::ios::binary);
  const std::string sample_text{std::istreambuf_iterator<char>(sample),
                                std::istreambuf_iterator<char>()};
  if (!sample_text.empty() && sample_text.size() < 65536) {
    corpus.Write("fuzz_sheet_description", "sample_walk_grid.json",
                 described(1, sample_text, small_sheet));
  }

  // --play: a settings file and the files it names. Byte 0 picks the endings (animation,
  // the description's picture, background; two bits each), byte 1 the ticks, byte 2 the keys
  // (each a byte after it), then the lengths of the settings text, the animation and the
  // description's picture, those files, and the background.
  const auto played = [](std::uint8_t endings, std::uint8_t ticks, const Bytes& keys,
                         const std::string& text, const Bytes& anim, const Bytes& art,
                         const Bytes& back) {
    Bytes out{endings, ticks, static_cast<std::uint8_t>(keys.size())};
    Append(out, keys);
    for (const std::size_t length : {text.size(), anim.size(), art.size()}) {
      out.push_back(static_cast<std::uint8_t>(length & 0xff));
      out.push_back(static_cast<std::uint8_t>(length >> 8));
    }
    Append(out, Text(text));
    Append(out, anim);
    Append(out, art);
    Append(out, back);
    return out;
  };
  const auto play_settings = [](const std::string& anim, const std::string& background,
                                const std::string& more) {
    return "[Filename]\nanim=" + anim + "\nbackground=" + background +
           "\n[Animation]\ntime=20\nstart_x=2\nstart_y=3\naccelerator_x=3\n"
           "lastframe=0\n" +
           more + "[Window]\nwidth=40\nheight=24\nbackcol=3\n[Colors]\npalette=0\n";
  };
  const Bytes back = Bmp(Pattern(24, 16, 8), 8);
  const Bytes border_sheet = Pcx(Sheet(3, 3, 8, 8), 8, 1);
  // Endings: animation bits 0-1 (pcx, bmp, png, json), picture bits 2-3, background bits 4-5.
  corpus.Write(
      "fuzz_play_settings", "border_pcx_over_bmp.bin",
      played(0 | 1 << 4, 8, {}, play_settings("anim.pcx", "back.bmp", ""), border_sheet, {}, back));
  corpus.Write(
      "fuzz_play_settings", "border_pcx_keys.bin",
      played(0, 12, {0, 1, 3, 7, 8, 9, 15, 16, 17, 5},
             play_settings("anim.pcx", "", "reverse=2\nrle_encoding=0\n"), border_sheet, {}, {}));
  corpus.Write("fuzz_play_settings", "grid_png_tag.bin",
               played(2 | 2 << 4, 10, {9, 9},
                      play_settings("anim.png", "back.png",
                                    "[Frames]\nlayout=grid\ncell_width=6\ncell_height=5\n"
                                    "count=5\n"),
                      Png(GridSheet(3, 2, 6, 5), true), {}, Png(Pattern(30, 20, 8))));
  const std::string play_json =
      R"({"frames": {"a": {"frame": {"x": 0, "y": 0, "w": 6, "h": 5}, "duration": 30},)"
      R"( "b": {"frame": {"x": 6, "y": 0, "w": 6, "h": 5}, "duration": 45.0},)"
      R"( "c": {"frame": {"x": 12, "y": 0, "w": 6, "h": 5}, "trimmed": true,)"
      R"( "spriteSourceSize": {"x": 0, "y": 0, "w": 6, "h": 5}, "sourceSize": {"w": 6, "h": 5}}},)"
      R"( "animations": {"ab": ["a", "b"], "ca": ["c", "a"]},)"
      R"( "meta": {"image": "art.png", "frameTags": [{"name": "bc", "from": 1, "to": 2,)"
      R"( "direction": "pingpong"}]}})";
  corpus.Write("fuzz_play_settings", "description_png.bin",
               played(3 | 2 << 2, 10, {9, 2, 9, 4},
                      play_settings("anim.json", "",
                                    "[Frames]\ntag=bc\ndurations=1\n[Window]\nzoom=3\nstatus=1\n"),
                      Text(play_json), Png(GridSheet(3, 1, 6, 5), true), {}));
  corpus.Write("fuzz_play_settings", "keypress_bmp_double.bin",
               played(1 | 1 << 4, 6, {0, 0, 10, 12},
                      play_settings("anim.bmp", "back.bmp",
                                    "key=1\nchange_position=0\nnew_pos_after=2\n"
                                    "[Window]\ndouble=1\n"),
                      Bmp(Sheet(2, 2, 10, 9), 8), {}, back));
  corpus.Write(
      "fuzz_play_settings", "refused_settings.bin",
      played(0, 4, {}, "[Animation]\nchange_frame=1\nnew_frame_after=3\n", border_sheet, {}, {}));

  // The two .aseprite samples as pictures, as stacks of frames (one with a layer named) and cut
  // short, and as frame sheets cut into their frames.
  const Bytes walk_layers = tamblin::fuzz::ReadSample("walk_layers.aseprite");
  const Bytes walk_indexed = tamblin::fuzz::ReadSample("walk_indexed.aseprite");
  corpus.Write("fuzz_load_picture", "aseprite_walk_layers.aseprite", Prefixed({16}, walk_layers));
  corpus.Write("fuzz_load_picture", "aseprite_walk_indexed_stack.ase",
               Prefixed({16 | 4 | 32 | 1}, walk_indexed));
  corpus.Write("fuzz_load_picture", "aseprite_walk_layers_body.aseprite",
               Prefixed({16 | 4 | 32 | 64}, walk_layers));
  corpus.Write("fuzz_load_picture", "aseprite_cut_short.aseprite",
               Prefixed({16 | 4 | 32}, Cut(walk_layers, walk_layers.size() / 2)));
  corpus.Write("fuzz_frame_sheet", "aseprite_walk_indexed.aseprite",
               Prefixed({16, 1, 1, 0, 0}, walk_indexed));
  corpus.Write("fuzz_frame_sheet", "aseprite_walk_layers_halftone.aseprite",
               Prefixed({16 | 2, 2, 0, 0, 3}, walk_layers));

  // `.aseprite` files, as they are and in the open form the target packs itself.
  for (const auto& [name, bytes] : tamblin::fuzz::AsepriteSeeds()) {
    corpus.Write("fuzz_read_aseprite", name, bytes);
  }

  std::printf("%zu bytes written\n", corpus.total());
  return 0;
}
