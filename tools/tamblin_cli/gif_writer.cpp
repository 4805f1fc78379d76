/*
 * Streams an animation through giflib into a file that takes its target's place only on success.
 * Open writes the header, palette and loop extension, each AddFrame appends a delay and a picture,
 * and Close ends the GIF before committing the file. The calls have to come in that order. `gif_`
 * is non-null while the encoder is open: AddFrame requires it, and the destructor uses it to see
 * whether there is something to release.
 */
#include "gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tamblin::cli {

namespace {

// Returns false so that callers can report and leave in one statement. `error` may be null, and
// giflib has no text for codes it does not know.
bool Fail(std::string* error, const char* what, int code) {
  if (error != nullptr) {
    const char* reason = GifErrorString(code);
    *error = std::string(what) + ": " + (reason != nullptr ? reason : "unknown error");
  }
  return false;
}

// giflib hands every byte it writes to this function; a short count makes it fail the call.
int WriteToFile(GifFileType* gif, const GifByteType* bytes, int size) {
  // UserData is the address of the writer's `file_`, handed to EGifOpen, so the writer must stay
  // where it is while the encoder is open.
  auto* file = static_cast<common::ReplacingFile*>(gif->UserData);
  return size > 0 && file->Write(bytes, static_cast<std::size_t>(size)) ? size : 0;
}

}  // namespace

// Releases the encoder when Close was not reached. Closing may still write through `file_`, which
// is alive here because members are destroyed after this body; without a Commit the target stays
// as it was.
GifWriter::~GifWriter() {
  if (gif_ != nullptr) {
    int ignored = 0;
    EGifCloseFile(gif_, &ignored);
  }
}

bool GifWriter::Open(const std::string& path, int width, int height,
                     const std::uint8_t* palette_rgb, std::string* error) {
  // The format counts sides in 16 bits.
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) {
    if (error != nullptr) *error = "picture size does not fit a GIF";
    return false;
  }
  // The GIF is written beside its target and renamed into place when it is complete, so a
  // failed export leaves no half file and an existing GIF is replaced only by a whole one.
  if (!file_.Open(path)) {
    if (error != nullptr) {
      *error = std::string("cannot create the GIF file: ") + std::strerror(file_.error());
    }
    return false;
  }
  int code = 0;
  gif_ = EGifOpen(&file_, WriteToFile, &code);
  if (gif_ == nullptr) return Fail(error, "cannot create the GIF file", code);
  width_ = width;
  height_ = height;
  // Has to precede the screen descriptor, which writes the signature. True selects GIF89a, the
  // version that has the delay and loop extensions.
  EGifSetGifVersion(gif_, true);

  GifColorType colours[256];
  for (int i = 0; i < 256; ++i) {
    colours[i] = {palette_rgb[3 * i], palette_rgb[3 * i + 1], palette_rgb[3 * i + 2]};
  }
  ColorMapObject* map = GifMakeMapObject(256, colours);
  if (map == nullptr) return Fail(error, "cannot make the colour map", E_GIF_ERR_NOT_ENOUGH_MEM);
  const int put = EGifPutScreenDesc(gif_, width, height, 8, 0, map);
  // giflib keeps its own copy of the map, so ours is freed before the result is checked, on
  // success and failure alike.
  GifFreeMapObject(map);
  if (put != GIF_OK) return Fail(error, "cannot write the screen descriptor", gif_->Error);

  // Loop forever.
  static const GifByteType kApplication[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  // Sub-block id 1, then the repeat count as 16 bits, low byte first; 0 means endless.
  static const GifByteType kLoop[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(gif_, sizeof kApplication, kApplication) != GIF_OK ||
      EGifPutExtensionBlock(gif_, sizeof kLoop, kLoop) != GIF_OK ||
      EGifPutExtensionTrailer(gif_) != GIF_OK) {
    return Fail(error, "cannot write the loop extension", gif_->Error);
  }
  return true;
}

bool GifWriter::AddFrame(const std::uint8_t* indices, int delay_cs, std::string* error) {
  if (gif_ == nullptr) {
    if (error != nullptr) *error = "the GIF file is not open";
    return false;
  }
  GraphicsControlBlock control{};
  // Each frame covers the whole screen with opaque pixels, so nothing has to be cleared between
  // frames.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  // The delay field has 16 bits: 70000 becomes 65535, and a negative delay becomes 0.
  control.DelayTime = std::clamp(delay_cs, 0, 65535);
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const std::size_t length = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) !=
      GIF_OK) {
    return Fail(error, "cannot write the frame delay", gif_->Error);
  }
  // A null map makes the frame use the global palette; false means not interlaced, so rows are
  // sent in plain top-to-bottom order.
  if (EGifPutImageDesc(gif_, 0, 0, width_, height_, false, nullptr) != GIF_OK) {
    return Fail(error, "cannot write the frame descriptor", gif_->Error);
  }
  // EGifPutLine takes a writable row and may mask its pixels in place, so the caller's const
  // indices go through this copy.
  std::vector<GifPixelType> row(static_cast<std::size_t>(width_));
  for (int y = 0; y < height_; ++y) {
    std::copy_n(indices + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_), width_,
                row.begin());
    if (EGifPutLine(gif_, row.data(), width_) != GIF_OK) {
      return Fail(error, "cannot write the frame's pixels", gif_->Error);
    }
  }
  return true;
}

bool GifWriter::Close(std::string* error) {
  // With no encoder open, as after an earlier Close, there is nothing to finish and this counts as
  // success.
  if (gif_ == nullptr) return true;
  int code = 0;
  const int closed = EGifCloseFile(gif_, &code);
  // Cleared before the result is looked at, so that the destructor does not close the same encoder
  // twice after a failure.
  gif_ = nullptr;
  if (closed != GIF_OK) return Fail(error, "cannot finish the GIF file", code);
  // Comes after EGifCloseFile, which writes the GIF's trailer; committing earlier would put an
  // incomplete file in place.
  if (!file_.Commit()) {
    if (error != nullptr) {
      *error = std::string("cannot finish the GIF file: ") + std::strerror(file_.error());
    }
    return false;
  }
  return true;
}

}  // namespace tamblin::cli
