/*
 * Encodes PNG pictures in memory through libpng and builds a set of named test files with it.
 * PngCorpus walks the table of forms, MakePicture fills each picture with generated samples, and
 * Add encodes it and keeps the picture beside its bytes, so a reader's result can be compared with
 * what went in. EncodePngForm packs the samples into rows itself and leaves filtering, interlacing
 * and compression to libpng. One seed runs through the whole corpus, so adding a picture in the
 * middle changes the noise in those after it.
 */
#include "picture_writers/png_form_writer.h"

#include <png.h>

#include <algorithm>

namespace tamblin::picture_writers {

namespace {

// libpng requires that its error handler does not return. The jump lands at the setjmp in
// EncodePngForm, which cleans up and returns an empty result.
void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// The pointer stored in libpng is the output vector that EncodePngForm passed to png_set_write_fn,
// so the cast here must match the type given there.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// The bytes are already in the vector, so there is nothing to flush.
void Flush(png_structp) {}

// The rows as the file stores them before filtering: samples packed big-endian, several to a
// byte below 8 bits.
std::vector<std::vector<png_byte>> PackRows(const PngPicture& picture) {
  const int channels = PngChannels(picture.color_type);
  const std::size_t bits = static_cast<std::size_t>(channels) * picture.bit_depth;
  // Rounded up to whole bytes: 9 pixels of 1 bit take 2 bytes, and the unused low bits of the last
  // one stay 0.
  const std::size_t row_bytes = (picture.width * bits + 7) / 8;
  std::vector<std::vector<png_byte>> rows(picture.height, std::vector<png_byte>(row_bytes, 0));
  const std::size_t per_row = std::size_t{picture.width} * channels;
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    for (std::size_t i = 0; i < per_row; ++i) {
      const std::uint16_t value = picture.samples[y * per_row + i];
      if (picture.bit_depth == 16) {
        rows[y][2 * i] = static_cast<png_byte>(value >> 8);
        rows[y][2 * i + 1] = static_cast<png_byte>(value);
      } else if (picture.bit_depth == 8) {
        rows[y][i] = static_cast<png_byte>(value);
      } else {
        // At depth 2, sample 5 starts at bit 10, so it goes into byte 1 shifted left by 4. The
        // values are combined with OR, so a sample too large for the depth would spill into its
        // neighbours.
        const std::size_t bit = i * picture.bit_depth;
        const int shift = 8 - picture.bit_depth - static_cast<int>(bit % 8);
        rows[y][bit / 8] |= static_cast<png_byte>(value << shift);
      }
    }
  }
  return rows;
}

// Deterministic noise for the corpus patterns.
std::uint32_t Mix(std::uint32_t x) {
  // Unsigned arithmetic wraps the same way on every platform, so a given seed gives the same
  // samples everywhere.
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

// Samples that use every value of the depth: smooth ramps (so the predicting filters matter),
// flat stretches and noise, different per channel.
std::vector<std::uint16_t> Pattern(std::uint32_t width, std::uint32_t height, int channels,
                                   int depth, std::uint32_t seed, std::uint32_t limit) {
  std::vector<std::uint16_t> samples;
  samples.reserve(std::size_t{width} * height * channels);
  const std::uint32_t top = depth == 16 ? 65536 : 1u << depth;
  // For palette pictures the limit is the number of entries, which keeps each index inside the
  // palette: with 200 entries at 8 bits the samples are 0 to 199. A limit of 0 means the full
  // range of the depth.
  const std::uint32_t range = limit != 0 && limit < top ? limit : top;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        // The kind changes every three columns and every two rows. The channel is added in, so
        // neighbouring channels of one pixel are of different kinds.
        const std::uint32_t kind = (x / 3 + y / 2 + static_cast<std::uint32_t>(c)) % 3;
        std::uint32_t value;
        if (kind == 0) {
          // The factor is 1 below 8 bits, 2 at 8 bits and 257 at 16 bits, where it makes the ramp
          // move both bytes of the sample.
          value = (x * 37 + y * 11 + static_cast<std::uint32_t>(c) * 91) * (top / 256 + 1);
        } else if (kind == 1) {
          // No x here, so the value repeats along the row for as long as the kind lasts.
          value = (y * 5 + static_cast<std::uint32_t>(c)) * 4099;
        } else {
          value = Mix(seed * 7919 + y * 65599 + x * 131 + static_cast<std::uint32_t>(c));
        }
        samples.push_back(static_cast<std::uint16_t>(value % range));
      }
    }
  }
  return samples;
}

struct Size {
  std::uint32_t width, height;
};
// The forced-filter loop of PngCorpus skips the first entry by its index, so 1 x 1 must stay
// first. Several sizes are under 8 in width or height, which leaves some Adam7 passes without
// pixels.
constexpr Size kSizes[] = {{1, 1}, {3, 5}, {7, 2}, {9, 9}, {17, 11}, {33, 6}};

// The label starts the file name, so it has to be unique in the table below.
struct Form {
  int color_type;
  int depth;
  const char* label;
};
// PngCorpus also picks the pal2 entry by its position, so the order matters.
constexpr Form kForms[] = {
    {0, 1, "gray1"},  {0, 2, "gray2"}, {0, 4, "gray4"}, {0, 8, "gray8"}, {0, 16, "gray16"},
    {3, 1, "pal1"},   {3, 2, "pal2"},  {3, 4, "pal4"},  {3, 8, "pal8"},  {2, 8, "rgb8"},
    {2, 16, "rgb16"}, {4, 8, "ga8"},   {4, 16, "ga16"}, {6, 8, "rgba8"}, {6, 16, "rgba16"},
};

PngPicture MakePicture(const Form& form, Size size, bool interlaced, int filter,
                       std::uint32_t seed) {
  PngPicture picture;
  picture.width = size.width;
  picture.height = size.height;
  picture.color_type = form.color_type;
  picture.bit_depth = form.depth;
  picture.interlaced = interlaced;
  picture.filter = filter;
  std::uint32_t limit = 0;
  if (form.color_type == 3) {
    // An 8-bit palette of fewer than 256 entries, so the count is the file's, not the depth's.
    const std::uint32_t entries = form.depth == 8 ? 200 : 1u << form.depth;
    limit = entries;
    for (std::uint32_t i = 0; i < entries; ++i) {
      // The casts keep the low byte only: entry 20 becomes 59, 251, 144.
      picture.palette_rgb.push_back(static_cast<std::uint8_t>(i * 41 + 7));
      picture.palette_rgb.push_back(static_cast<std::uint8_t>(255 - i * 13));
      picture.palette_rgb.push_back(static_cast<std::uint8_t>(i * i));
    }
  }
  picture.samples =
      Pattern(size.width, size.height, PngChannels(form.color_type), form.depth, seed, limit);
  return picture;
}

// A forced filter adds a suffix and libpng's own choice adds none, which keeps two files of the
// same form and size apart: "gray1_33x6_adam7_f2.png" against "gray1_33x6_adam7.png".
std::string Name(const char* label, Size size, bool interlaced, int filter) {
  std::string name = std::string(label) + "_" + std::to_string(size.width) + "x" +
                     std::to_string(size.height) + (interlaced ? "_adam7" : "");
  if (filter >= 0) name += "_f" + std::to_string(filter);
  return name + ".png";
}

// Takes the picture by value, since it switches on the extra chunks before encoding; the stored
// copy is the one that was encoded. A picture that yields no bytes is left out of the corpus.
void Add(std::vector<PngCorpusFile>* corpus, std::string name, PngPicture picture) {
  picture.test_chunks = true;
  std::vector<std::uint8_t> bytes = EncodePngForm(picture);
  if (bytes.empty()) return;
  corpus->push_back({std::move(name), std::move(picture), std::move(bytes)});
}

// Puts the key colour (and, at 16 bits, a colour differing from it in the low byte only) into
// the picture so that the tRNS comparison has something to find and something to refuse.
void PlantKey(PngPicture* picture, const std::vector<std::uint16_t>& key) {
  // The key needs one value per channel and must not be empty, as its size is the divisor for the
  // pixel count.
  const std::size_t channels = key.size();
  const std::size_t pixels = picture->samples.size() / channels;
  // Every third pixel gets the key. At 16 bits those at odd positions (3, 9, 15 and so on) have
  // the lowest bit of the first channel flipped, for example 0x5555 to 0x5554, so a reader that
  // compares high bytes only would wrongly match them.
  for (std::size_t p = 0; p < pixels; p += 3) {
    for (std::size_t c = 0; c < channels; ++c) {
      std::uint16_t value = key[c];
      if (picture->bit_depth == 16 && p % 2 == 1 && c == 0) value ^= 1;
      picture->samples[p * channels + c] = value;
    }
  }
  picture->key_samples = key;
}

}  // namespace

int PngChannels(int color_type) {
  switch (color_type) {
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    // Grey and palette pictures both store one sample per pixel.
    default:
      return 1;
  }
}

std::vector<std::uint8_t> EncodePngForm(const PngPicture& picture) {
  std::vector<std::uint8_t> out;
  // PackRows indexes the samples without checks of its own, so the count has to be right before it
  // runs.
  if (picture.width == 0 || picture.height == 0 ||
      picture.samples.size() !=
          std::size_t{picture.width} * picture.height * PngChannels(picture.color_type)) {
    return out;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (png == nullptr) return out;
  png_infop info = png_create_info_struct(png);
  // The rows, palette, key and text are built before setjmp. A jump out of libpng then passes over
  // no constructor or destructor, and these objects are released by the normal return.
  std::vector<std::vector<png_byte>> rows = PackRows(picture);
  std::vector<png_bytep> row_pointers;
  for (auto& row : rows) row_pointers.push_back(row.data());
  std::vector<png_color> palette;
  for (std::size_t i = 0; i + 2 < picture.palette_rgb.size(); i += 3) {
    palette.push_back(
        {picture.palette_rgb[i], picture.palette_rgb[i + 1], picture.palette_rgb[i + 2]});
  }
  png_color_16 key{};
  if (picture.key_samples.size() == 1) key.gray = picture.key_samples[0];
  if (picture.key_samples.size() == 3) {
    key.red = picture.key_samples[0];
    key.green = picture.key_samples[1];
    key.blue = picture.key_samples[2];
  }
  png_text text{};
  char keyword[] = "Comment";
  char comment[] = "written for Tamblin's tests";
  text.compression = PNG_TEXT_COMPRESSION_NONE;
  text.key = keyword;
  text.text = comment;
  // Reached a second time when libpng reports an error. Whatever was already written is dropped,
  // so the caller never gets part of a file.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out.clear();
    return out;
  }
  png_set_write_fn(png, &out, AppendBytes, Flush);
  png_set_IHDR(png, info, picture.width, picture.height, picture.bit_depth, picture.color_type,
               picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (picture.filter >= 0) {
    // libpng's filter constants are bit flags, not the filter numbers 0 to 4 of the file format,
    // hence the table. The filter must not exceed 4.
    static const int kFilters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                                   PNG_FILTER_PAETH};
    png_set_filter(png, PNG_FILTER_TYPE_BASE, kFilters[picture.filter]);
  } else {
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  }
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!picture.palette_alpha.empty()) {
    png_set_tRNS(png, info, picture.palette_alpha.data(),
                 static_cast<int>(picture.palette_alpha.size()), nullptr);
  } else if (!picture.key_samples.empty()) {
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  if (picture.test_chunks) {
    // Ancillary chunks a reader must step over: a gamma it must not apply and a comment.
    png_set_gAMA_fixed(png, info, 45455);
    png_set_text(png, info, &text, 1);
    // Small zlib buffers cut the stream into many IDAT chunks.
    png_set_compression_buffer_size(png, 64);
  }
  // Writes the chunks that come before the image data, so the palette, transparency and test
  // chunks have to be set by now.
  png_write_info(png, info);
  // Takes whole rows even for Adam7; libpng goes over them once per pass and picks out the pixels
  // itself.
  png_write_image(png, row_pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<PngCorpusFile> PngCorpus() {
  std::vector<PngCorpusFile> corpus;
  std::uint32_t seed = 1;
  // Each form gives 11 files plain and 11 interlaced: five with a forced filter and six, one per
  // size, with libpng's choice. The 15 forms make 330 files if libpng accepts them all.
  for (const Form& form : kForms) {
    for (const bool interlaced : {false, true}) {
      // The size moves on with the filter, and interlacing shifts it by two: filter 0 is 3 x 5
      // plain and 9 x 9 interlaced.
      for (int filter = 0; filter <= 4; ++filter) {
        // Sizes past 1 x 1, so that every filter has bytes to the left and above.
        const Size size = kSizes[1 + (filter + (interlaced ? 2 : 0)) % 5];
        Add(&corpus, Name(form.label, size, interlaced, filter),
            MakePicture(form, size, interlaced, filter, seed++));
      }
      for (const Size& size : kSizes) {
        Add(&corpus, Name(form.label, size, interlaced, -1),
            MakePicture(form, size, interlaced, -1, seed++));
      }
    }
  }
  // tRNS in every form that has it.
  for (const Form& form : kForms) {
    // These two types carry alpha in their samples, and PNG does not allow tRNS with them.
    if (form.color_type == 4 || form.color_type == 6) continue;
    for (const bool interlaced : {false, true}) {
      const Size size{13, 7};
      PngPicture picture = MakePicture(form, size, interlaced, -1, seed++);
      if (form.color_type == 3) {
        // Alpha on either side of the 128 threshold; entries past the list stay opaque.
        picture.palette_alpha = {0, 64, 127, 128, 255};
        // There may not be more alphas than palette entries: the 1-bit palette has two entries and
        // keeps only 0 and 64.
        picture.palette_alpha.resize(
            std::min<std::size_t>(picture.palette_alpha.size(), picture.palette_rgb.size() / 3));
      } else {
        const auto top =
            static_cast<std::uint16_t>(form.depth == 16 ? 0xFFFF : (1u << form.depth) - 1);
        // A third of the highest value: 0 at 1 bit, 85 at 8 bits, 21845 at 16 bits. An RGB key
        // adds the highest value and 0 for green and blue, so its three channels cannot be mixed
        // up unnoticed.
        const std::uint16_t value = static_cast<std::uint16_t>(top / 3);
        PlantKey(&picture, form.color_type == 0 ? std::vector<std::uint16_t>{value}
                                                : std::vector<std::uint16_t>{value, top, 0});
      }
      Add(&corpus, std::string("trns_") + Name(form.label, size, interlaced, -1), picture);
    }
  }
  // A palette whose every entry has an alpha.
  {
    // Entry 6 is pal2, whose four palette entries match the four alphas below.
    PngPicture picture = MakePicture(kForms[6], Size{6, 4}, false, -1, seed++);
    picture.palette_alpha = {0, 200, 100, 255};
    Add(&corpus, "trns_pal2_all_entries.png", picture);
  }
  return corpus;
}

}  // namespace tamblin::picture_writers
