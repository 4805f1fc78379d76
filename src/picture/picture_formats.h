#pragma once

#include <span>
#include <string_view>

#include "picture/decoded_picture.h"
#include "picture/picture_format.h"

namespace tamblin::picture {

// The picture formats Tamblin reads, in the order every list of them names them: PCX, BMP, PNG
// and Aseprite (".aseprite" or ".ase"), each ending all small or all capitals. The loader, the file
// choosers' filters, the command-line tools and the help texts all take them from here, so a
// new format is a reader and one row of this table.
std::span<const PictureFormat> PictureFormats();

// FindFormat in PictureFormats(): the format a file name asks for, or null.
const PictureFormat* FindPictureFormat(std::string_view name);

// Reads the file at `path` with the reader its name asks for; false for a name no format has
// (without a message) and for a file its reader refuses (after the reader's messages).
bool ReadPicture(const char* path, DecodedPicture* picture);

}  // namespace tamblin::picture
