// tamblin-sample-generator FOLDER: writes the sample frame sheet, background and settings files
// into FOLDER. The output depends on nothing but this program, so the committed samples can be
// checked against a fresh run.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "picture_writers/bmp_writer.h"
#include "picture_writers/pcx_writer.h"
#include "sample_settings.h"
#include "tropical_scene.h"
#include "walking_figure.h"

namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "tamblin-sample-generator: could not write %s\n", path.c_str());
    return false;
  }
  return true;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  return WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tamblin-sample-generator FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "tamblin-sample-generator: could not create %s\n", folder.c_str());
    return 1;
  }
  using namespace tamblin::samples;
  namespace writers = tamblin::picture_writers;
  writers::PcxFile sheet = writers::EncodePcx(MakeWalkSheet());
  sheet.horizontal_dpi = sheet.vertical_dpi = 72;
  sheet.palette_info = 1;  // a colour palette
  bool ok = WriteFile(folder / "Gehen.pcx", sheet.Build());
  ok = WriteFile(folder / "Tropen.bmp", writers::EncodeBmp24(MakeTropicalScene()).Build()) && ok;
  for (const SampleFile& file : SampleSettingsFiles()) {
    ok = WriteFile(folder / file.name, file.text) && ok;
  }
  return ok ? 0 : 1;
}
