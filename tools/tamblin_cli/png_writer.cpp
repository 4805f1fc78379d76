/*
 * Writes 8-bit PNG files through libpng. The public functions differ only in row width, colour
 * type and palette, and all end in WritePng, which drives libpng and sends its output to a
 * replacing file. Errors inside libpng, including failed writes reported by the write callback,
 * jump back to one cleanup branch there. The target is committed only after libpng has finished
 * and its structures are freed.
 */
#include "png_writer.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "common/replacing_file.h"

namespace tamblin::cli {

namespace {

void SetError(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
}

// libpng reports errors by longjmp; the handler keeps the text for the caller.
struct ErrorState {
  std::string text;
};

// libpng requires that an error handler does not return, hence the jump. The message is copied
// into the ErrorState first, since that object lives in WritePng and outlasts the frames being
// skipped.
void OnPngError(png_structp png, png_const_charp message) {
  auto* state = static_cast<ErrorState*>(png_get_error_ptr(png));
  if (state != nullptr) state->text = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// libpng's bytes go into the replacing file; a failed write stops libpng through its error path.
void OnPngWrite(png_structp png, png_bytep bytes, png_size_t size) {
  auto* file = static_cast<common::ReplacingFile*>(png_get_io_ptr(png));
  // png_error does not return, so libpng never carries on after a lost write. The frame skipped
  // here holds only plain pointers, which need no destructor.
  if (!file->Write(bytes, size)) png_error(png, std::strerror(file->error()));
}

void OnPngFlush(png_structp) {}

// color_type is PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGBA or PNG_COLOR_TYPE_PALETTE; rows are
// bytes_per_row wide. palette_alpha holds the tRNS entries of a palette picture (none if empty).
bool WritePng(const std::string& path, int width, int height, const std::uint8_t* pixels,
              int bytes_per_row, int color_type, const std::uint8_t* palette_rgb, int palette_size,
              const std::vector<png_byte>& palette_alpha, std::string* error) {
  if (width <= 0 || height <= 0 || pixels == nullptr) {
    SetError(error, "empty image");
    return false;
  }
  // The file is only renamed into place once it is whole, so a reader never sees half of it.
  common::ReplacingFile file;
  if (!file.Open(path)) {
    SetError(error, "cannot open " + path + " for writing: " + std::strerror(file.error()));
    return false;
  }
  ErrorState state;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnPngError, OnPngWarning);
  if (png == nullptr) {
    SetError(error, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // Built before setjmp so that nothing with a destructor is created between the jump points.
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    // libpng's row type is not const, although writing only reads the rows; the cast avoids
    // copying the picture.
    rows[static_cast<std::size_t>(y)] =
        const_cast<png_bytep>(pixels + static_cast<std::size_t>(y) * bytes_per_row);
  }
  std::vector<png_color> palette;
  std::vector<png_byte> alpha;
  if (color_type == PNG_COLOR_TYPE_PALETTE) {
    for (int i = 0; i < palette_size; ++i) {
      palette.push_back({palette_rgb[3 * i], palette_rgb[3 * i + 1], palette_rgb[3 * i + 2]});
    }
    alpha = palette_alpha;
    // tRNS may not have more entries than the palette: with 4 colours and 6 alpha values, the
    // first 4 are kept.
    if (alpha.size() > palette.size()) alpha.resize(palette.size());
  }
  // setjmp returns 0 when first called and non-zero when OnPngError jumps back, so this branch
  // serves both a failed info allocation and every later libpng error. Returning from it skips
  // Commit.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    SetError(error, state.text.empty() ? std::string("libpng failure") : state.text);
    return false;
  }
  // From here until png_write_end returns, an error may jump to the branch above, so no object
  // with a destructor should be created in between.
  png_set_write_fn(png, &file, OnPngWrite, OnPngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               color_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (color_type == PNG_COLOR_TYPE_PALETTE) {
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    // A shorter alpha list is fine: PNG treats palette entries beyond the tRNS chunk as opaque.
    if (!alpha.empty()) {
      png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
    }
  }
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // This failure comes from the file and not from libpng, so it is reported directly; the PNG
  // structures are already gone.
  if (!file.Commit()) {
    SetError(error, "write error on " + path + ": " + std::strerror(file.error()));
    return false;
  }
  return true;
}

}  // namespace

bool WriteRgbPng(const std::string& path, int width, int height, const std::uint8_t* rgb,
                 std::string* error) {
  // The null palette and zero size are never read, because WritePng looks at them only for the
  // palette colour type.
  return WritePng(path, width, height, rgb, 3 * width, PNG_COLOR_TYPE_RGB, nullptr, 0, {}, error);
}

bool WriteRgbaPng(const std::string& path, int width, int height, const std::uint8_t* rgba,
                  std::string* error) {
  return WritePng(path, width, height, rgba, 4 * width, PNG_COLOR_TYPE_RGBA, nullptr, 0, {}, error);
}

bool WritePalettePng(const std::string& path, int width, int height, const std::uint8_t* indices,
                     const std::uint8_t* palette_rgb, int palette_size, int transparent_index,
                     std::string* error) {
  std::vector<std::uint8_t> alpha;
  // Index 2 yields the alpha values 255, 255, 0, so the chunk ends at the transparent entry. An
  // index of -1, or one past the palette, leaves the list empty and no tRNS is written.
  if (transparent_index >= 0 && transparent_index < palette_size) {
    alpha.assign(static_cast<std::size_t>(transparent_index) + 1, 255);
    alpha[static_cast<std::size_t>(transparent_index)] = 0;
  }
  return WritePalettePngWithAlpha(path, width, height, indices, palette_rgb, palette_size, alpha,
                                  error);
}

bool WritePalettePngWithAlpha(const std::string& path, int width, int height,
                              const std::uint8_t* indices, const std::uint8_t* palette_rgb,
                              int palette_size, const std::vector<std::uint8_t>& alpha,
                              std::string* error) {
  // An 8-bit index can address at most 256 colours. The check must come before WritePng, which
  // reads palette_size triples from palette_rgb without testing either.
  if (palette_rgb == nullptr || palette_size < 1 || palette_size > 256) {
    SetError(error, "palette must hold 1 to 256 colours");
    return false;
  }
  return WritePng(path, width, height, indices, width, PNG_COLOR_TYPE_PALETTE, palette_rgb,
                  palette_size, alpha, error);
}

}  // namespace tamblin::cli
