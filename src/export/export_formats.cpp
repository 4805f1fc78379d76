/*
 * Picks the output format from the name an export writes to, by way of one constant table. Each
 * row of the table also holds the function that makes the sink and the one that tells whether a
 * path belongs to the export's output. The lookup and the list of endings both walk the table in
 * order, so a format is added by adding a row.
 */
#include "export/export_formats.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "export/smaller_apng_encoder.h"
#include "export/encoder_sink.h"
#include "export/gif_sink.h"
#include "export/png_sequence_sink.h"
#include "export/webp_animation_encoder.h"

namespace tamblin::export_ {

namespace {

using picture::EndingCase;
using picture::PictureEnding;

constexpr PictureEnding kGifEndings[] = {{".gif", EndingCase::kSmallOrCapitals}};
constexpr PictureEnding kApngEndings[] = {{".png", EndingCase::kSmallOrCapitals},
                                          {".apng", EndingCase::kSmallOrCapitals}};
constexpr PictureEnding kWebpEndings[] = {{".webp", EndingCase::kSmallOrCapitals}};

// One spelling per file, to compare names.
std::filesystem::path Normal(const std::string& path) {
  // The overload with an error code does not throw on a filesystem error. The rest works on the
  // text alone: "a/../b.gif" equals "b.gif", but symbolic links are not followed.
  std::error_code ignored;
  return std::filesystem::absolute(path, ignored).lexically_normal();
}

bool WritesTheFile(const std::string& out, const std::string& path) {
  return Normal(out) == Normal(path);
}

// A picture of the sequence or its list, in the folder itself.
bool WritesInTheFolder(const std::string& out, const std::string& path) {
  const std::filesystem::path file = Normal(path);
  std::filesystem::path folder = Normal(out);
  // A name such as "/x/out/" keeps its final slash when normalised and so has no file name; its
  // parent path is "/x/out", which can equal the file's parent.
  if (!folder.has_filename()) folder = folder.parent_path();
  return file.parent_path() == folder && PngSequenceSink::IsOwnName(file.filename().string());
}

// The unnamed quality is there because all makers share one function pointer type.
std::unique_ptr<FrameSink> MakeGif(const std::string& out, int) {
  return std::make_unique<GifSink>(out);
}

std::unique_ptr<FrameSink> MakeApng(const std::string& out, int) {
  return std::make_unique<EncoderSink<SmallerApngEncoder>>(out, "APNG");
}

std::unique_ptr<FrameSink> MakeWebp(const std::string& out, int quality) {
  return std::make_unique<EncoderSink<WebpAnimationEncoder>>(out, "WebP", quality);
}

std::unique_ptr<FrameSink> MakeSequence(const std::string& out, int) {
  return std::make_unique<PngSequenceSink>(out);
}

// The empty list of endings is what marks the folder format for FindExportFormat.
constexpr ExportFormat kFormats[] = {
    {"GIF", kGifEndings, false, &MakeGif, &WritesTheFile},
    {"APNG", kApngEndings, false, &MakeApng, &WritesTheFile},
    {"WebP", kWebpEndings, true, &MakeWebp, &WritesTheFile},
    {"PNG sequence", {}, false, &MakeSequence, &WritesInTheFolder},
};

}  // namespace

std::span<const ExportFormat> ExportFormats() { return kFormats; }

const ExportFormat* FindExportFormat(const std::string& out) {
  std::error_code ignored;
  // An existing folder called "x.gif" counts as a folder, not a GIF. A failed lookup yields false,
  // and the name's ending decides.
  const bool folder = out.ends_with('/') || std::filesystem::is_directory(out, ignored);
  for (const ExportFormat& format : kFormats) {
    if (format.endings.empty()) {
      if (folder) return &format;
      continue;
    }
    if (folder) continue;
    for (const PictureEnding& ending : format.endings) {
      if (picture::EndsIn(out, ending)) return &format;
    }
  }
  return nullptr;
}

std::string ExportEndings() {
  std::vector<std::string_view> endings;
  for (const ExportFormat& format : kFormats) {
    for (const PictureEnding& ending : format.endings) endings.push_back(ending.text);
  }
  std::string text;
  for (std::size_t i = 0; i < endings.size(); ++i) {
    // With four endings, the second and third follow a comma and the last follows " or ".
    if (i > 0) text += i + 1 == endings.size() ? " or " : ", ";
    text += endings[i];
  }
  return text;
}

}  // namespace tamblin::export_
