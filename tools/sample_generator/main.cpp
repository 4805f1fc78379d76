// tamblin-sample-generator FOLDER: writes the sample frame sheet (as PCX, and as PNG with a
// transparent background), the figure as `.aseprite` files, background and settings files into
// FOLDER. The output depends on nothing but this program, so the committed samples can be checked
// against a fresh run.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "picture_writers/bmp_writer.h"
#include "picture_writers/pcx_writer.h"
#include "picture_writers/png_form_writer.h"
#include "aseprite_samples.h"
#include "grid_description.h"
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

// The sheet as an RGBA PNG, as a pixel-art editor saves one: the background (index 0) fully
// transparent, every drawn pixel opaque in its palette colour.
tamblin::picture_writers::PngPicture TransparentPng(
    const tamblin::picture_writers::IndexedPicture& sheet) {
  tamblin::picture_writers::PngPicture png;
  png.width = static_cast<std::uint32_t>(sheet.width);
  png.height = static_cast<std::uint32_t>(sheet.height);
  png.color_type = 6;
  png.bit_depth = 8;
  for (const std::uint8_t index : sheet.pixels) {
    const tamblin::picture_writers::Rgb& c = sheet.palette[index];
    const bool clear = index == tamblin::samples::kSheetBackground;
    png.samples.insert(png.samples.end(), {static_cast<std::uint16_t>(clear ? 0 : c.red),
                                           static_cast<std::uint16_t>(clear ? 0 : c.green),
                                           static_cast<std::uint16_t>(clear ? 0 : c.blue),
                                           static_cast<std::uint16_t>(clear ? 0 : 255)});
  }
  return png;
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
  ok = WriteFile(folder / "Gehen.png", writers::EncodePngForm(TransparentPng(MakeWalkSheet()))) &&
       ok;
  ok = WriteFile(folder / "walk_grid.png",
                 writers::EncodePngForm(TransparentPng(MakeWalkGrid()))) &&
       ok;
  ok = WriteFile(folder / "walk_grid.json", WalkGridDescription()) && ok;
  ok = WriteFile(folder / "walk_layers.aseprite", WalkLayersAseprite()) && ok;
  ok = WriteFile(folder / "walk_indexed.aseprite", WalkIndexedAseprite()) && ok;
  ok = WriteFile(folder / "Tropen.bmp", writers::EncodeBmp24(MakeTropicalScene()).Build()) && ok;
  for (const SampleFile& file : SampleSettingsFiles()) {
    ok = WriteFile(folder / file.name, file.text) && ok;
  }
  return ok ? 0 : 1;
}
