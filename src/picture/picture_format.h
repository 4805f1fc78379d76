#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "picture/decoded_picture.h"
#include "picture/picture_file.h"

namespace tamblin::picture {

// Which spellings of an ending a name may have.
enum class EndingCase : std::uint8_t {
  kSmallOrCapitals,  // as written (in small letters) or all in capitals: "pcx" or "PCX", never
                     // "Pcx"
  kAsWritten,        // exactly as written
};

// The last characters a file name of the format has, of any length ("pcx", ".aseprite"). The
// name need not have a dot before them unless the text holds it.
struct PictureEnding {
  std::string_view text;
  EndingCase letter_case = EndingCase::kSmallOrCapitals;
};

// Decodes a whole file held in memory into `picture`; false when the file is refused (the
// reader has shown why). `name` is the name the image gets; `request` says which part of a file
// of layers and frames is wanted, and readers of still pictures take no notice of it.
using PictureReader = bool (*)(const std::uint8_t* bytes, std::size_t size, const char* name,
                               const PictureRequest& request, DecodedPicture* picture);

// One picture format: everything that reading, choosing and describing its files takes.
struct PictureFormat {
  // How messages, the file choosers and `tamblin-cli info` name it ("PCX").
  std::string_view name;
  std::span<const PictureEnding> endings;
  // The name of the image its reader makes ("PCX-Image").
  const char* image_name;
  // The file is read through ReadPictureFile: this much of its head first, judged by `check`.
  std::size_t head_size;
  HeadCheck check;
  PictureReader read;
  // The box shown for a file that cannot be opened (no such file, no permission), or null for
  // none: the loader names the file after it either way.
  const char* not_opened;
};

// Whether `name` ends in `ending` in a spelling its case rule allows.
bool EndsIn(std::string_view name, const PictureEnding& ending);

// The first format of `formats` one of whose endings `name` has; null for none.
const PictureFormat* FindFormat(std::span<const PictureFormat> formats, std::string_view name);

// Reads the file at `path` for `format`'s reader, once, through ReadPictureFile: its head, and
// the rest when the format's check lets it. False when the file is refused or cannot be opened
// (after the format's `not_opened` box, if it has one).
bool ReadPictureBytes(const PictureFormat& format, const char* path,
                      std::vector<std::uint8_t>* bytes);

// ReadPictureBytes, then the format's reader on what it read.
bool ReadPictureAs(const PictureFormat& format, const char* path, DecodedPicture* picture,
                   const PictureRequest& request = {});

// Adapts a reader of one still picture (ReadPcxBytes, ReadBmpBytes, ReadPngBytes) to a row.
template <Image* (*decode)(const std::uint8_t*, std::size_t, const char*)>
bool ReadStill(const std::uint8_t* bytes, std::size_t size, const char* name,
               const PictureRequest& /*request*/, DecodedPicture* picture) {
  picture->image.reset(decode(bytes, size, name));
  return picture->image != nullptr;
}

// The texts that list the formats, in the table's order:
// every spelling of every ending, each ending's capitals first, the last two joined by `last`:
// "PCX, pcx, BMP, bmp, PNG, png, .ASEPRITE, .aseprite, .ASE or .ase";
std::string EndingSpellings(std::span<const PictureFormat> formats, std::string_view last = " or ");
// the names, the last two joined by `last`: "PCX, BMP, PNG or Aseprite";
std::string FormatNames(std::span<const PictureFormat> formats, std::string_view last = " or ");
// the endings as written, the last two joined by " or ": "pcx, bmp, png, .aseprite or .ase";
std::string EndingTexts(std::span<const PictureFormat> formats);
// and how their letter case is judged: "all small or all capitals" when every ending takes
// either, "as written" when none does, and otherwise both.
std::string EndingCaseText(std::span<const PictureFormat> formats);

}  // namespace tamblin::picture
