#pragma once

#include <cstdint>
#include <string>

#include "sheet/sheet_description.h"

namespace tamblin::picture {
struct PicStruct;
}

namespace tamblin::animation {

// Reads and checks the sheet description at `path`. False after an error box that names the
// file and what is wrong; when it is accepted, each of its notes is shown in a note box that
// names the file.
bool ReadSheetDescription(const char* path, sheet::SheetDescription* description);

// The sheet picture the description names: relative to the description's folder unless it is
// an absolute path.
std::string DescribedImagePath(const char* description_path,
                               const sheet::SheetDescription& description);

// Cuts the loaded sheet (key colour at index 0) as the description says and gives the
// animation the frames' durations and the tags. A sheet that gives some durations gives the
// others `default_duration`. False after an error box; the picture keeps its sheet then.
bool CutDescribedFrames(picture::PicStruct* pic, const char* description_path,
                        const sheet::SheetDescription& description, std::int32_t pack,
                        std::int32_t orientation, std::int32_t default_duration);

}  // namespace tamblin::animation
