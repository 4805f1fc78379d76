/*
 * Writes an animation as a folder of numbered PNG files and a JSON list of their waits. Begin
 * prepares the folder and the colour table, each AddFrame encodes and writes one picture, and
 * Finish writes the list and clears out leftover pictures. The length of waits_ is both the number
 * of the next picture and the count of those written. open_ ties the calls together: without a
 * successful Begin, AddFrame and Finish are refused.
 */
#include "export/png_sequence_sink.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/replacing_file.h"
#include "export/frame_canvas.h"
#include "export/png_encoder.h"

namespace tamblin::export_ {

namespace {

constexpr char kListName[] = "ticks.json";
// The pictures of a sequence are for other programs to read: measured on the samples, level 6
// writes them in less than half the time of level 9 for an eighth more bytes.
constexpr int kSequenceCompressionLevel = 6;
constexpr std::string_view kPicturePrefix = "tick-";
constexpr std::string_view kPictureSuffix = ".png";

// The frame number a picture's name holds, when it is a name PictureName gives.
bool PictureNumber(const std::string& name, std::size_t* number) {
  if (!name.starts_with(kPicturePrefix) || !name.ends_with(kPictureSuffix)) return false;
  const char* first = name.data() + kPicturePrefix.size();
  const char* last = name.data() + name.size() - kPictureSuffix.size();
  // from_chars refuses an empty number, a sign and a value too large for size_t; `end` must reach
  // the suffix, so tick-12a.png is refused too.
  const auto [end, problem] = std::from_chars(first, last, *number);
  // Making the name again from the number rejects other spellings: tick-00012.png reads as 12, but
  // the name for 12 is tick-0012.png. Finish deletes by this test, so it must not accept files the
  // sink would not write.
  return problem == std::errc() && end == last && PngSequenceSink::PictureName(*number) == name;
}

}  // namespace

std::string PngSequenceSink::PictureName(std::size_t index) {
  // Room for the longest name: 5 characters, up to 20 digits of a 64-bit number, 4 for the suffix
  // and the closing zero.
  char name[40];
  std::snprintf(name, sizeof name, "tick-%04zu.png", index);
  return name;
}

bool PngSequenceSink::IsOwnName(const std::string& name) {
  std::size_t number = 0;
  return name == kListName || PictureNumber(name, &number);
}

bool PngSequenceSink::Begin(const AnimationFormat& format, std::string* error) {
  // Cleared first, so that a Begin that fails also ends any sequence under way.
  open_ = false;
  if (!CheckAnimationFormat(format, error)) return false;
  std::error_code failure;
  std::filesystem::create_directories(folder_, failure);
  if (failure || !std::filesystem::is_directory(folder_)) {
    *error = "cannot make the folder: " +
             (failure ? failure.message() : std::string("a file of that name is there"));
    return false;
  }
  format_ = format;
  rgb_format_ = format;
  rgb_format_.form = PixelForm::kRgb32;
  // The converted words hold plain colours, so the palette's transparent index must not reach
  // EncodePng. Its test compares the index with a highest index that stays 0 for words, and an
  // index of 0 would pass it.
  rgb_format_.transparent_index = -1;
  rgb_.assign(static_cast<std::size_t>(format.width) * static_cast<std::size_t>(format.height), 0);
  colours_.resize(256);
  for (std::size_t i = 0; i < 256; ++i) {
    // Packed as 0x00RRGGBB: palette bytes 200, 30, 10 become 0x00C81E0A. The transparent entry
    // gets its palette colour like the others.
    colours_[i] = std::uint32_t{format.palette[3 * i]} << 16 |
                  std::uint32_t{format.palette[3 * i + 1]} << 8 | format.palette[3 * i + 2];
  }
  waits_.clear();
  open_ = true;
  return true;
}

bool PngSequenceSink::Write(const std::string& name, const void* bytes, std::size_t size,
                            std::string* error) {
  const std::string path = (std::filesystem::path(folder_) / name).string();
  common::ReplacingFile file;
  if (!file.Open(path) || !file.Write(bytes, size) || !file.Commit()) {
    *error = "cannot write " + name + ": " + std::strerror(file.error());
    return false;
  }
  return true;
}

bool PngSequenceSink::AddFrame(const AnimationFrame& frame, std::string* error) {
  if (!open_) {
    *error = "no sequence has been begun";
    return false;
  }
  // A frame refused here leaves the sequence open, and the next one takes the same number.
  // Failures in encoding or writing below close it.
  if (!CheckAnimationFrame(format_, frame, error)) return false;
  // Every picture in the colours it shows, whatever the palette: RGB.
  const void* pixels = frame.pixels;
  std::int64_t stride = frame.stride;
  if (format_.form == PixelForm::kIndexed8) {
    const auto width = static_cast<std::size_t>(format_.width);
    for (std::int32_t y = 0; y < format_.height; ++y) {
      const std::uint8_t* row = FrameRow(frame, y);
      std::uint32_t* out = &rgb_[static_cast<std::size_t>(y) * width];
      for (std::size_t x = 0; x < width; ++x) out[x] = colours_[row[x]];
    }
    pixels = rgb_.data();
    // rgb_ has no padding between rows, and a word takes 4 bytes.
    stride = static_cast<std::int64_t>(width) * 4;
  }
  std::vector<std::uint8_t> png;
  // The format must match the pixels chosen above: converted words go with rgb_format_, the
  // caller's own with format_.
  const AnimationFormat& written = format_.form == PixelForm::kIndexed8 ? rgb_format_ : format_;
  if (!EncodePng(written, pixels, stride, &png, error, kSequenceCompressionLevel)) {
    open_ = false;
    return false;
  }
  if (!Write(PictureName(waits_.size()), png.data(), png.size(), error)) {
    open_ = false;
    return false;
  }
  // Recorded only after the picture is written, so the list in Finish names no picture that
  // failed.
  waits_.push_back(frame.wait_ms);
  return true;
}

bool PngSequenceSink::Finish(std::string* error) {
  if (!open_) {
    *error = "no sequence has been begun";
    return false;
  }
  // Closed whatever happens next: after a failed Finish a new Begin is needed.
  open_ = false;
  std::string list = "{\"ticks\": [";
  for (std::size_t i = 0; i < waits_.size(); ++i) {
    // The separator goes before each entry, so no comma follows the last one, which JSON would not
    // allow.
    list += i == 0 ? "\n" : ",\n";
    list +=
        "  {\"file\": \"" + PictureName(i) + "\", \"duration\": " + std::to_string(waits_[i]) + "}";
  }
  list += "\n]}\n";
  // If the list cannot be written, the older pictures stay in place.
  if (!Write(kListName, list.data(), list.size(), error)) return false;
  // The pictures of an earlier, longer export.
  std::error_code failure;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, failure)) {
    const std::string name = entry.path().filename().string();
    std::size_t number = 0;
    // After 3 new frames over an earlier 5, tick-0003.png and tick-0004.png go. remove also
    // returns false, without an error, for a file that is already gone, so only a set `failure`
    // stops the loop.
    if (PictureNumber(name, &number) && number >= waits_.size() &&
        !std::filesystem::remove(entry.path(), failure) && failure) {
      break;
    }
  }
  if (failure) {
    *error = "cannot remove the pictures of an earlier export: " + failure.message();
    return false;
  }
  return true;
}

}  // namespace tamblin::export_
