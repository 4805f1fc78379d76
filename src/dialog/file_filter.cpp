#include "dialog/file_filter.h"

namespace tamblin::dialog {
namespace {

constexpr FileFilter kPictureEntries[] = {
    {"PCX,BMP ", "*.pcx;*.bmp"},
    {"PCX", "*.pcx"},
    {"BMP", "*.bmp"},
};

constexpr FileFilter kAnimationEntries[] = {
    {"PCX,BMP,PNG,JSON ", "*.pcx;*.bmp;*.png;*.json"},
    {"PCX", "*.pcx"},
    {"BMP", "*.bmp"},
    {"PNG", "*.png"},
    {"JSON sheet description", "*.json"},
};

constexpr FileFilter kSettingsEntries[] = {
    {".TMB Tamblin Settings ", "*.tmb"},
};

}  // namespace

const std::span<const FileFilter> kPictureFilter{kPictureEntries};
const std::span<const FileFilter> kAnimationFilter{kAnimationEntries};
const std::span<const FileFilter> kSettingsFilter{kSettingsEntries};

}  // namespace tamblin::dialog
