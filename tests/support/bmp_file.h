#pragma once
// The old name of the kit's picture files and test sheets, kept for one release while branches
// begun before the kit move onto it; new tests include the kit's headers themselves.
#include <utility>

#include "support/picture_files.h"
#include "support/test_sheet.h"

namespace tamblin::test {

inline std::string FileText(picture_writers::BmpFile bmp) { return BmpFileBytes(std::move(bmp)); }

}  // namespace tamblin::test
