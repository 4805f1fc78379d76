#pragma once

#include <string>
#include <vector>

namespace tamblin::samples {

struct SampleFile {
  std::string name;
  std::string text;
};

// The settings files of the samples folder, each a complete settings file showing one feature.
std::vector<SampleFile> SampleSettingsFiles();

}  // namespace tamblin::samples
