#include "dialog/file_filter.h"

namespace tamblin::dialog {
namespace {

// The first three entries as they always were (the chooser still opens on "PCX,BMP "); the
// last two let a PNG be picked from the list without typing a pattern.
constexpr FileFilter kPictureEntries[] = {
    {"PCX,BMP ", "*.pcx;*.bmp"},
    {"PCX", "*.pcx"},
    {"BMP", "*.bmp"},
    {"PNG", "*.png"},
    {"PCX,BMP,PNG ", "*.pcx;*.bmp;*.png"},
};

// The pictures' entries, then sheet descriptions alone and with the pictures.
constexpr FileFilter kAnimationEntries[] = {
    {"PCX,BMP ", "*.pcx;*.bmp"},
    {"PCX", "*.pcx"},
    {"BMP", "*.bmp"},
    {"PNG", "*.png"},
    {"PCX,BMP,PNG ", "*.pcx;*.bmp;*.png"},
    {"JSON sheet description", "*.json"},
    {"PCX,BMP,PNG,JSON ", "*.pcx;*.bmp;*.png;*.json"},
};

constexpr FileFilter kSettingsEntries[] = {
    {".TMB Tamblin Settings ", "*.tmb"},
};

}  // namespace

const std::span<const FileFilter> kPictureFilter{kPictureEntries};
const std::span<const FileFilter> kAnimationFilter{kAnimationEntries};
const std::span<const FileFilter> kSettingsFilter{kSettingsEntries};

}  // namespace tamblin::dialog
