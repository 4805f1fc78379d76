/*
 * Decodes a PNG held in memory into 8-bit RGBA rows. ReadWithLibpng owns the libpng structs, the
 * cursor and the result and lends them to ReadInto, while libpng pulls its input through
 * ReadFromMemory. A failure reaches OnError, which jumps back into ReadInto and makes it return
 * false, so both outcomes share one cleanup.
 */
#include "support/libpng_read.h"

#include <png.h>

#include <cstring>

namespace tamblin::test {
namespace {

struct ReadCursor {
  std::span<const std::uint8_t> bytes;
  std::size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
  // The cursor never passes the end, so the subtraction cannot wrap: with 10 bytes and the cursor
  // at 8, a request for 4 exceeds the 2 left and fails before the copy.
  if (length > cursor->bytes.size() - cursor->at) png_error(png, "read past the end");
  std::memcpy(out, cursor->bytes.data() + cursor->at, length);
  cursor->at += length;
}

// Keeps libpng's words and goes back to the setjmp of ReadWithLibpng.
void OnError(png_structp png, png_const_charp message) {
  static_cast<std::string*>(png_get_error_ptr(png))->assign(message);
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// Reads into `result`, which lives outside this frame: nothing that a jump back to the
// setjmp here could leave half changed is a local of it.
bool ReadInto(png_structp png, png_infop info, ReadCursor* cursor, LibpngRead* result) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, cursor, ReadFromMemory);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  // Must follow the transformations above, so that libpng writes rows of the 4 bytes a pixel that
  // row_bytes assumes.
  png_read_update_info(png, info);
  result->width = png_get_image_width(png, info);
  result->height = png_get_image_height(png, info);
  const std::size_t row_bytes = std::size_t{result->width} * 4;
  result->rgba.resize(row_bytes * result->height);
  // An interlaced file takes seven passes over the same rows, each adding pixels to what earlier
  // ones left.
  for (int pass = 0; pass < passes; ++pass) {
    for (std::uint32_t y = 0; y < result->height; ++y) {
      png_read_row(png, result->rgba.data() + y * row_bytes, nullptr);
    }
  }
  return true;
}

}  // namespace

LibpngRead ReadWithLibpng(std::span<const std::uint8_t> bytes) {
  LibpngRead result;
  ReadCursor cursor{bytes, 0};
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &result.error, OnError, OnWarning);
  png_infop info = png_create_info_struct(png);
  const bool read = ReadInto(png, info, &cursor, &result);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!read) {
    // Saved first, because the reset drops the words along with any half-read picture.
    std::string error = std::move(result.error);
    result = LibpngRead{};
    result.error = error.empty() ? "refused" : std::move(error);
  }
  return result;
}

}  // namespace tamblin::test
