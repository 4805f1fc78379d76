/*
 * Writes an animation as a GIF through giflib, each frame covering the whole picture. Begin opens
 * the file and writes the header and loop block, AddFrame appends a delay and an image, and Finish
 * closes the encoder and commits the file. A non-null gif_ means the encoder is open, and AddFrame
 * and Finish refuse to work without it. Indexed frames share one global colour table, while each
 * true-colour frame is reduced to at most 256 colours and brings its own.
 */
#include "export/gif_sink.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "export/frame_canvas.h"
#include "export/median_cut.h"

namespace tamblin::export_ {

namespace {

// Returns false in every case, so a caller can report and leave in one statement. giflib gives
// null for a code it doesn't know.
bool Fail(std::string* error, const char* what, int code) {
  const char* reason = GifErrorString(code);
  *error = std::string(what) + ": " + (reason != nullptr ? reason : "unknown error");
  return false;
}

// giflib hands every byte it writes to this function; a short count makes it fail the call.
int WriteToFile(GifFileType* gif, const GifByteType* bytes, int size) {
  auto* file = static_cast<common::ReplacingFile*>(gif->UserData);
  // The sign is checked before the cast, which would turn a negative size into a huge count.
  return size > 0 && file->Write(bytes, static_cast<std::size_t>(size)) ? size : 0;
}

}  // namespace

// GIF counts delays in hundredths of a second, in 16 bits. Waits below 20 ms are raised to 20,
// then rounded: 0 gives 2, 24 gives 2 and 25 gives 3. The 64-bit sum keeps the + 5 from wrapping
// for the largest waits.
int GifDelay(std::uint32_t ms) {
  const std::uint64_t shown = std::max<std::uint64_t>(20, ms);
  return static_cast<int>(std::min<std::uint64_t>(65535, (shown + 5) / 10));
}

// Closing can still write through file_, which works because members are destroyed only after this
// body has run. Nothing is committed here.
GifSink::~GifSink() { Close(); }

void GifSink::Close() {
  if (gif_ == nullptr) return;
  int ignored = 0;
  EGifCloseFile(gif_, &ignored);
  gif_ = nullptr;
}

bool GifSink::Begin(const AnimationFormat& format, std::string* error) {
  if (format.form == PixelForm::kArgb32) {
    *error = "a GIF holds opaque pictures only";
    return false;
  }
  // The format counts sides in 16 bits.
  if (format.width <= 0 || format.height <= 0 || format.width > 65535 || format.height > 65535) {
    *error = "picture size does not fit a GIF";
    return false;
  }
  if (!file_.Open(path_)) {
    *error = std::string("cannot create the GIF file: ") + std::strerror(file_.error());
    return false;
  }
  int code = 0;
  // giflib keeps this pointer to file_ for its later writes, so the sink must stay at the same
  // address while the encoder is open.
  gif_ = EGifOpen(&file_, WriteToFile, &code);
  if (gif_ == nullptr) return Fail(error, "cannot create the GIF file", code);
  format_ = format;
  // Selects GIF89a, which the delay and loop extensions need. The version goes out with the screen
  // descriptor, so it has to be set before that.
  EGifSetGifVersion(gif_, true);

  // Palette frames share the palette as the global table; true-colour frames each bring their
  // own.
  ColorMapObject* map = nullptr;
  if (format.form == PixelForm::kIndexed8) {
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) {
      colours[i] = {format.palette[3 * i], format.palette[3 * i + 1], format.palette[3 * i + 2]};
    }
    map = GifMakeMapObject(256, colours);
    if (map == nullptr) return Fail(error, "cannot make the colour map", E_GIF_ERR_NOT_ENOUGH_MEM);
  }
  const int put = EGifPutScreenDesc(gif_, format.width, format.height, 8, 0, map);
  // giflib has made its own copy of the map, so this one is freed whether the call worked or not.
  // For true colour it is null, which the function accepts.
  GifFreeMapObject(map);
  if (put != GIF_OK) return Fail(error, "cannot write the screen descriptor", gif_->Error);

  // Loop forever.
  static const GifByteType kApplication[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  // A sub-block number of 1, then the loop count in two bytes, low byte first; 0 means without
  // end.
  static const GifByteType kLoop[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(gif_, sizeof kApplication, kApplication) != GIF_OK ||
      EGifPutExtensionBlock(gif_, sizeof kLoop, kLoop) != GIF_OK ||
      EGifPutExtensionTrailer(gif_) != GIF_OK) {
    return Fail(error, "cannot write the loop extension", gif_->Error);
  }
  return true;
}

bool GifSink::AddFrame(const AnimationFrame& frame, std::string* error) {
  if (gif_ == nullptr) {
    *error = "the GIF file is not open";
    return false;
  }
  if (!CheckAnimationFrame(format_, frame, error)) return false;
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = GifDelay(frame.wait_ms);
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const std::size_t length = EGifGCBToExtension(&control, extension);
  // A graphics control extension applies to the image that follows it, so it must be written
  // before the image descriptor.
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) !=
      GIF_OK) {
    return Fail(error, "cannot write the frame delay", gif_->Error);
  }
  const auto width = static_cast<std::size_t>(format_.width);
  if (format_.form == PixelForm::kIndexed8) {
    if (EGifPutImageDesc(gif_, 0, 0, format_.width, format_.height, false, nullptr) != GIF_OK) {
      return Fail(error, "cannot write the frame descriptor", gif_->Error);
    }
    // giflib takes a row it may not change as a pointer to changeable bytes.
    std::vector<GifPixelType> row(width);
    for (std::int32_t y = 0; y < format_.height; ++y) {
      // Copies the visible pixels only; any padding the frame's stride adds stays behind.
      std::copy_n(FrameRow(frame, y), format_.width, row.begin());
      if (EGifPutLine(gif_, row.data(), format_.width) != GIF_OK) {
        return Fail(error, "cannot write the frame's pixels", gif_->Error);
      }
    }
    return true;
  }
  return AddTrueColourFrame(frame, error);
}

bool GifSink::AddTrueColourFrame(const AnimationFrame& frame, std::string* error) {
  const auto width = static_cast<std::size_t>(format_.width);
  const auto height = static_cast<std::size_t>(format_.height);
  // Each colour of the frame with its pixels, in the order they first appear, and each pixel's
  // colour by its place in that list. Neighbours mostly share a colour: the one before is
  // looked at first.
  std::unordered_map<std::uint32_t, std::uint32_t> colour_number;
  std::vector<ColourCount> colours;
  std::vector<std::uint32_t> pixel_colours(width * height);
  std::uint32_t last_rgb = 0;
  std::uint32_t last_number = 0;
  bool have_last = false;
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* row = FrameRow(frame, static_cast<std::int64_t>(y));
    for (std::size_t x = 0; x < width; ++x) {
      std::uint32_t rgb;
      std::memcpy(&rgb, row + 4 * x, sizeof rgb);
      rgb &= 0xffffffu;
      // have_last matters for a first pixel that is black: it equals the initial last_rgb of 0,
      // and without the flag the count below would index an empty list.
      if (!have_last || rgb != last_rgb) {
        // The number offered is the list's length before the push, so a new colour's number is
        // also its place in `colours`.
        const auto [at, added] =
            colour_number.try_emplace(rgb, static_cast<std::uint32_t>(colours.size()));
        if (added) colours.push_back({rgb, 0});
        last_rgb = rgb;
        last_number = at->second;
        have_last = true;
      }
      ++colours[last_number].count;
      pixel_colours[y * width + x] = last_number;
    }
  }
  // The table, and each colour's entry in it.
  std::vector<std::uint32_t> palette;
  std::vector<std::uint8_t> entry(colours.size());
  if (colours.size() <= 256) {
    for (std::size_t i = 0; i < colours.size(); ++i) {
      palette.push_back(colours[i].rgb);
      entry[i] = static_cast<std::uint8_t>(i);
    }
  } else {
    palette = MedianCutPalette(colours, 256);
    for (std::size_t i = 0; i < colours.size(); ++i) {
      // The nearest entry is searched once for each distinct colour, not for each pixel; the pixel
      // loop below only looks it up.
      entry[i] = static_cast<std::uint8_t>(NearestEntry(palette, colours[i].rgb));
    }
    ++reduced_frames_;
  }
  // A GIF colour table holds a power of two entries, at least 2.
  int table_size = 2;
  while (static_cast<std::size_t>(table_size) < palette.size()) table_size *= 2;
  // Five colours get a table of 8, one colour a table of 2; the spare entries are black and no
  // pixel refers to them.
  std::vector<GifColorType> table(static_cast<std::size_t>(table_size), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < palette.size(); ++i) {
    table[i] = {static_cast<GifByteType>(palette[i] >> 16),
                static_cast<GifByteType>(palette[i] >> 8), static_cast<GifByteType>(palette[i])};
  }
  ColorMapObject* map = GifMakeMapObject(table_size, table.data());
  if (map == nullptr) return Fail(error, "cannot make the colour map", E_GIF_ERR_NOT_ENOUGH_MEM);
  const int put = EGifPutImageDesc(gif_, 0, 0, format_.width, format_.height, false, map);
  GifFreeMapObject(map);
  if (put != GIF_OK) return Fail(error, "cannot write the frame descriptor", gif_->Error);
  std::vector<GifPixelType> row(width);
  for (std::size_t y = 0; y < height; ++y) {
    // Two lookups: a pixel with colour number 300 takes entry[300], which is a table index from 0
    // to 255.
    for (std::size_t x = 0; x < width; ++x) row[x] = entry[pixel_colours[y * width + x]];
    if (EGifPutLine(gif_, row.data(), format_.width) != GIF_OK) {
      return Fail(error, "cannot write the frame's pixels", gif_->Error);
    }
  }
  return true;
}

bool GifSink::Finish(std::string* error) {
  if (gif_ == nullptr) {
    *error = "the GIF file is not open";
    return false;
  }
  int code = 0;
  // Closing writes the end of the GIF through WriteToFile, so it has to come before Commit.
  const int closed = EGifCloseFile(gif_, &code);
  // Cleared before the result is looked at, so that after a failure the destructor does not close
  // the same handle again.
  gif_ = nullptr;
  if (closed != GIF_OK) return Fail(error, "cannot finish the GIF file", code);
  if (!file_.Commit()) {
    *error = std::string("cannot finish the GIF file: ") + std::strerror(file_.error());
    return false;
  }
  return true;
}

}  // namespace tamblin::export_
