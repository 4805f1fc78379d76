#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "export/frame_sink.h"
#include "picture/picture_format.h"

namespace tamblin::export_ {

// One format an export can be written in, chosen by the name of what it writes to.
struct ExportFormat {
  std::string_view name;  // "GIF", "APNG", "WebP", "PNG sequence"
  // The endings of its file names, all small or all capitals; none for the folder, which an
  // existing folder or a name ending in '/' asks for.
  std::span<const picture::PictureEnding> endings;
  // Whether it takes the effort of its compression (--quality).
  bool has_quality;
  // The sink that writes to `out`; `quality` 0..100 where the format takes it.
  std::unique_ptr<FrameSink> (*make_sink)(const std::string& out, int quality);
  // Whether `path` is a file an export to `out` writes (the watch never exports again for it).
  bool (*writes)(const std::string& out, const std::string& path);
};

// GIF, APNG, WebP and the folder of PNG pictures, in the order the help texts name them.
std::span<const ExportFormat> ExportFormats();

// The format of an export to `out`: the folder when `out` is an existing folder or ends in
// '/', otherwise the format one of whose endings it has; null for any other name.
const ExportFormat* FindExportFormat(const std::string& out);

// The endings, each once: ".gif, .png, .apng or .webp".
std::string ExportEndings();

}  // namespace tamblin::export_
