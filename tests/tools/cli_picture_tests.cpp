// Runs the built tamblin-cli on small files; skipped when the tool has not been built.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "picture/picture_builders.h"
#include "support/scratch_dir.h"
#include "tools/cli_runner.h"

namespace tamblin::picture {
namespace {

using test::BmpColourTable;
using test::BmpFile;
using test::Bytes;
using test::PcxFile;

using test::CliRun;
using test::kCli;

// Standard output and standard error together.
CliRun RunCli(const std::string& arguments) {
  return test::RunShell(kCli + " " + arguments + " 2>&1");
}

// Pixels of a binary PPM written by the tool, as RGB triples; empty when it is not one.
Bytes ReadPpm(const std::string& path, int* width, int* height) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> *width >> *height >> maxval;
  in.get();
  if (magic != "P6" || maxval != 255) return {};
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

class CliPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kCli)) GTEST_SKIP() << kCli << " has not been built";
  }
  test::ScratchDir dir_;
};

TEST_F(CliPictureTest, DecodeWritesColoursThroughTheMap) {
  PcxFile pcx;
  pcx.bits = 1;
  pcx.Size(3, 1).bytes_per_line = 2;
  pcx.stream = {0x5F, 0x00};  // inverted: 1010 0000, black white black
  const std::string in = dir_.Write("a.pcx", pcx.Build());
  const std::string out = dir_.File("a.ppm");
  const CliRun run = RunCli("decode " + in + " " + out);
  ASSERT_EQ(run.exit_code, 0) << run.out;
  int width = 0, height = 0;
  EXPECT_EQ(ReadPpm(out, &width, &height), (Bytes{0, 0, 0, 255, 255, 255, 0, 0, 0}));
  EXPECT_EQ(width, 3);
  EXPECT_EQ(height, 1);

  BmpFile bmp;
  bmp.width = 1;
  bmp.height = 2;
  bmp.bit_count = 24;
  bmp.pixels = {1, 2, 3, 0, 4, 5, 6, 0};  // bottom row first, blue green red
  const std::string rgb_in = dir_.Write("b.bmp", bmp.Build());
  ASSERT_EQ(RunCli("decode " + rgb_in + " " + out).exit_code, 0);
  EXPECT_EQ(ReadPpm(out, &width, &height), (Bytes{6, 5, 4, 3, 2, 1}));

  // A PPM is written whole beside its name and renamed over it, never in place: a second name
  // of the file it replaces keeps the old pixels.
  const std::string second_name = dir_.File("second-name.ppm");
  std::filesystem::create_hard_link(out, second_name);
  ASSERT_EQ(RunCli("decode " + in + " " + out).exit_code, 0);
  EXPECT_EQ(ReadPpm(out, &width, &height), (Bytes{0, 0, 0, 255, 255, 255, 0, 0, 0}));
  EXPECT_EQ(ReadPpm(second_name, &width, &height), (Bytes{6, 5, 4, 3, 2, 1}));
}

TEST_F(CliPictureTest, ConvertWritesTheLoadedPicture) {
  BmpFile bmp;
  bmp.width = 2;
  bmp.height = 1;
  bmp.colors_used = 4;
  bmp.colour_table = BmpColourTable(4);
  bmp.pixels = {3, 1, 0, 0};
  const std::string in = dir_.Write("c.bmp", bmp.Build());
  const std::string out = dir_.File("c.ppm");
  const CliRun run = RunCli("convert " + in + " " + out);
  ASSERT_EQ(run.exit_code, 0) << run.out;
  int width = 0, height = 0;
  // Entry i is blue i, green 2i, red 3i; the widened row's fill is not written.
  EXPECT_EQ(ReadPpm(out, &width, &height), (Bytes{9, 6, 3, 3, 2, 1}));
  EXPECT_EQ(RunCli("convert " + in + " " + dir_.File("c.png")).exit_code, 0);
  std::ifstream png(dir_.File("c.png"), std::ios::binary);
  char signature[4] = {};
  png.read(signature, 4);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

TEST_F(CliPictureTest, RefusalsAndUsage) {
  BmpFile bad;
  bad.bit_count = 16;
  const std::string bad_bmp = dir_.Write("bad.bmp", bad.Build());
  const std::string ok_bmp = dir_.Write("ok.bmp", BmpFile{}.Build());
  struct Case {
    std::string arguments;
    int exit_code;
    std::string output;  // expected to appear in the output
  };
  const Case cases[] = {
      {"decode " + bad_bmp + " " + dir_.File("o.ppm"), 1,
       "ERROR: Illegal image BitCount.\nERROR: " + bad_bmp},
      {"convert " + bad_bmp + " " + dir_.File("o.png"), 1, "ERROR: " + bad_bmp},
      {"decode " + dir_.File("x.gif") + " " + dir_.File("o.ppm"), 1,
       "not a PCX, BMP, PNG or Aseprite"},
      // convert loads as the player does, and says why a name is not taken.
      {"convert " + dir_.File("x.Pcx") + " " + dir_.File("o.png"), 1,
       "ERROR: Unknown picture type: " + dir_.File("x.Pcx") +
           " (the name must end in PCX, pcx, BMP, bmp, PNG, png, .ASEPRITE, .aseprite, .ASE or "
           ".ase)"},
      {"convert x.jpg " + dir_.File("o.png"), 1, "ERROR: Unknown picture type: x.jpg"},
      {"convert ab " + dir_.File("o.png"), 1, "ERROR: Unknown picture type: ab"},
      {"decode " + ok_bmp + " " + dir_.File("o.jpg"), 2,
       "tamblin-cli decode: OUT must end in .ppm or .png\nusage: tamblin-cli decode"},
      {"convert " + ok_bmp, 2,
       "tamblin-cli convert: a picture and the file to write are needed\n"
       "usage: tamblin-cli convert"},
      {"info", 2, "tamblin-cli info: one picture is needed\nusage: tamblin-cli info"},
      {"info " + bad_bmp, 1, "ERROR: Illegal image BitCount."},
      {"decode --help", 0, "usage: tamblin-cli decode"},
      {"convert --help", 0, "usage: tamblin-cli convert"},
      {"info --help", 0, "usage: tamblin-cli info"},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCli(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments << "\n" << run.out;
    EXPECT_NE(run.out.find(c.output), std::string::npos) << c.arguments << "\n" << run.out;
  }
}

TEST_F(CliPictureTest, InfoPrintsHeaderFacts) {
  BmpFile bmp;
  bmp.width = 7;
  bmp.height = 3;
  bmp.bit_count = 4;
  bmp.compression = 2;
  bmp.colour_table = BmpColourTable(16);
  const CliRun run = RunCli("info " + dir_.Write("i.bmp", bmp.Build()));
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_NE(run.out.find("format: BMP\nwidth: 7\nheight: 3\nbits_per_pixel: 4\nplanes: 1\n"
                            "colors: 16\ncompression: RLE4\n"),
            std::string::npos)
      << run.out;

  PcxFile pcx;
  pcx.bits = 1;
  pcx.planes = 4;
  pcx.Size(9, 2).bytes_per_line = 2;
  const CliRun pcx_run = RunCli("info " + dir_.Write("i.pcx", pcx.Build()));
  ASSERT_EQ(pcx_run.exit_code, 0);
  EXPECT_NE(pcx_run.out.find("format: PCX\nwidth: 9\nheight: 2\nbits_per_pixel: 1\nplanes: 4\n"
                                "colors: 16\n"),
            std::string::npos)
      << pcx_run.out;
}

}  // namespace
}  // namespace tamblin::picture
