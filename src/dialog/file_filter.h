#pragma once

#include <span>
#include <string>
#include <vector>

#include "picture/picture_format.h"

namespace tamblin::dialog {

// One entry of a chooser's file-type list. Several patterns in one entry are separated by ';'.
struct FileFilter {
  std::string description;
  std::string pattern;

  bool operator==(const FileFilter&) const = default;
};

// The first entry of each list is the one selected when the chooser opens.
//
// Pictures, from the table of picture formats: the entry the chooser opens on, of the formats
// it has always opened on ("PCX,BMP "), then each format alone ("PCX", "BMP", "PNG"), then all
// of them ("PCX,BMP,PNG ").
std::span<const FileFilter> PictureFilter();
// Frame sheets: the pictures' entries, then sheet descriptions alone ("JSON sheet description")
// and with the pictures ("PCX,BMP,PNG,JSON ").
std::span<const FileFilter> AnimationFilter();
std::span<const FileFilter> SettingsFilter();

// The two lists above made from `formats`.
std::vector<FileFilter> PictureFilterOf(std::span<const picture::PictureFormat> formats);
std::vector<FileFilter> AnimationFilterOf(std::span<const picture::PictureFormat> formats);

}  // namespace tamblin::dialog
