/*
 * Holds the table of picture formats the program reads and applies the generic functions of
 * picture_format to it. A path is matched to a row by its ending, and that row supplies the head
 * check, the decoder and the message. The texts that list formats follow the row order.
 */
#include "picture/picture_formats.h"

#include "common/aseprite_name.h"
#include "picture/aseprite_picture.h"
#include "picture/bmp_reader.h"
#include "picture/pcx_reader.h"
#include "picture/png_reader.h"

namespace tamblin::picture {

namespace {

// The rows hold spans onto these arrays, so the arrays need static storage, as they have at
// namespace scope.
constexpr PictureEnding kPcxEndings[] = {{"pcx", EndingCase::kSmallOrCapitals}};
constexpr PictureEnding kBmpEndings[] = {{"bmp", EndingCase::kSmallOrCapitals}};
constexpr PictureEnding kPngEndings[] = {{"png", EndingCase::kSmallOrCapitals}};
constexpr PictureEnding kAsepriteEndings[] = {
    {common::kAsepriteEnding, EndingCase::kSmallOrCapitals},
    {common::kAseEnding, EndingCase::kSmallOrCapitals}};

// A PCX file that cannot be opened has no message of its own; the loader names it.
constexpr PictureFormat kFormats[] = {
    {"PCX", kPcxEndings, "PCX-Image", kPcxHeadBytes, &JudgePcxHead, &ReadStill<&ReadPcxBytes>,
     nullptr},
    {"BMP", kBmpEndings, "BMP-Image", kBmpHeadBytes, &JudgeBmpHead, &ReadStill<&ReadBmpBytes>,
     "Could not open file."},
    {"PNG", kPngEndings, "PNG-Image", kPngHeadBytes, &JudgePngHead, &ReadStill<&ReadPngBytes>,
     "Could not open file."},
    {"Aseprite", kAsepriteEndings, "Aseprite-Image", kAsepriteHeadBytes, &JudgeAsepriteHead,
     &ReadAsepritePicture, "Could not open file."},
};

}  // namespace

std::span<const PictureFormat> PictureFormats() { return kFormats; }

const PictureFormat* FindPictureFormat(std::string_view name) {
  return FindFormat(PictureFormats(), name);
}

// The path must not be null, as it becomes a string_view. An unknown ending gives false without
// opening the file or showing a box.
bool ReadPicture(const char* path, DecodedPicture* picture) {
  const PictureFormat* format = FindPictureFormat(path);
  return format != nullptr && ReadPictureAs(*format, path, picture);
}

}  // namespace tamblin::picture
