#pragma once

#include <span>

namespace tamblin::dialog {

// One entry of a chooser's file-type list. Several patterns in one entry are separated by ';'.
struct FileFilter {
  const char* description;
  const char* pattern;
};

// The first entry of each list is the one selected when the chooser opens.
extern const std::span<const FileFilter> kPictureFilter;
// Frame sheets: the pictures, and sheet descriptions (*.json).
extern const std::span<const FileFilter> kAnimationFilter;
extern const std::span<const FileFilter> kSettingsFilter;

}  // namespace tamblin::dialog
