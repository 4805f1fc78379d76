// Files a fuzzer cannot make: pictures of 50 MB, a valid header followed by noise (PCX, BMP,
// PNG, `.aseprite`). Each is either refused with its message or loaded at the size its header
// gives; neither may read past the noise, allocate beyond the picture limit or hang (the test's
// time-out catches that).
// And a settings value that the fuzzer showed changing across a save.
#include <gtest/gtest.h>
#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "aseprite/aseprite_compositor.h"
#include "aseprite/aseprite_reader.h"
#include "picture/pic_struct.h"
#include "picture/picture_loader.h"
#include "picture_writers/aseprite_writer.h"
#include "picture_writers/bmp_writer.h"
#include "picture_writers/pcx_writer.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "support/recording_message_sink.h"
#include "support/scratch_dir.h"

namespace tamblin::fuzz {
namespace {

constexpr std::size_t kNoiseBytes = std::size_t{50} << 20;

// The header, then noise up to 50 MB (xorshift, so every run sees the same file).
std::string WithNoise(std::string header) {
  std::uint64_t state = 0x9e3779b97f4a7c15u;
  const std::size_t start = header.size();
  header.resize(kNoiseBytes);
  for (std::size_t i = start; i < header.size(); ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    header[i] = static_cast<char>(state >> 56);
  }
  return header;
}

std::string Text(const picture_writers::Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

std::string PcxHeader(std::uint32_t width, std::uint32_t height, int bits, int planes) {
  picture_writers::PcxFile pcx;
  pcx.bits = static_cast<std::uint8_t>(bits);
  pcx.planes = static_cast<std::uint8_t>(planes);
  pcx.Size(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
  pcx.bytes_per_line = static_cast<std::uint16_t>(((width * bits + 7) / 8 + 1) & ~1u);
  return Text(pcx.Build());
}

// Windows form, colour table of 2^bits entries for palette pictures; the file size the header
// states is that of the noise file.
std::string BmpHeader(std::uint32_t width, std::uint32_t height, int bits,
                      std::uint32_t compression) {
  const std::uint32_t colours = bits == 24 ? 0 : 1u << bits;
  picture_writers::BmpFile bmp;
  bmp.file_size = kNoiseBytes;
  bmp.width = width;
  bmp.height = height;
  bmp.bit_count = static_cast<std::uint16_t>(bits);
  bmp.compression = compression;
  bmp.x_pixels_per_metre = bmp.y_pixels_per_metre = 0;
  bmp.colour_table.assign(4 * colours, 0);
  return Text(bmp.Build());
}

void PutBe32(std::string* out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>(value >> shift));
}

// A PNG chunk with its CRC.
std::string PngChunk(const char* type, const std::string& data) {
  std::string body = std::string(type, 4) + data;
  std::string out;
  PutBe32(&out, static_cast<std::uint32_t>(data.size()));
  out += body;
  PutBe32(&out, libdeflate_crc32(0, body.data(), body.size()));
  return out;
}

// The signature and an IHDR of 8-bit RGBA.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
  std::string ihdr;
  PutBe32(&ihdr, width);
  PutBe32(&ihdr, height);
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr);
}

struct NoiseCase {
  const char* name;
  std::string header;
  const char* file_name;
  std::int32_t width;  // 0: refused
  std::int32_t height;
  const char* refusal;  // the box of the refusal
  bool reader_refuses;  // the loader then also shows the path
};

// Test names and failures show the case's name rather than its bytes.
void PrintTo(const NoiseCase& c, std::ostream* out) { *out << c.name; }

std::vector<NoiseCase> NoiseCases() {
  return {
      {"Pcx8Bit", PcxHeader(4000, 3000, 8, 1), "noise.pcx", 4000, 3000, nullptr, false},
      {"Pcx16ColoursInPlanes", PcxHeader(4999, 2001, 1, 4), "noise.PCX", 4999, 2001, nullptr,
       false},
      {"PcxBeyondTheLimit", PcxHeader(32768, 32000, 8, 1), "noise.pcx", 0, 0, "Picture too large.",
       true},
      {"Bmp24Bit", BmpHeader(3001, 2999, 24, 0), "noise.bmp", 3001, 2999, nullptr, false},
      {"BmpRle8", BmpHeader(4000, 4000, 8, 1), "noise.bmp", 4000, 4000, nullptr, false},
      {"BmpRle4", BmpHeader(4000, 4000, 4, 2), "noise.BMP", 0, 0,
       "Only depths 8 and 24 are supported yet.", false},
      {"BmpBeyondTheLimit", BmpHeader(60000, 60000, 8, 0), "noise.bmp", 0, 0, "Picture too large.",
       true},
      {"PngChunksOfNoise", PngHeader(4000, 3000), "noise.png", 0, 0, "PNG: bad chunk length", true},
  };
}

class NoisePictureTest : public ::testing::TestWithParam<NoiseCase> {};

TEST_P(NoisePictureTest, IsRefusedOrLoadedAtItsHeadersSize) {
  const NoiseCase& c = GetParam();
  test::ScratchDir scratch;
  const std::string path = scratch.Write(c.file_name, WithNoise(c.header));
  test::RecordingMessageSink boxes;

  picture::PicListReset();
  picture::PicStruct* pic = picture::LoadPicture(path.c_str());
  if (c.width == 0) {
    EXPECT_EQ(pic, nullptr);
    const std::vector<std::string> lines = boxes.Lines();
    std::string shown;
    for (const std::string& line : lines) shown += line + "\n";
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("ERROR: ") + c.refusal),
              lines.end())
        << shown;
    if (c.reader_refuses) {
      EXPECT_EQ(lines.back(), "ERROR: " + path) << shown;
    }
  } else {
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->width, c.width);
    EXPECT_EQ(pic->height, c.height);
    EXPECT_EQ(pic->stride, (c.width + 3) / 4 * 4);
    EXPECT_EQ(pic->bytes_per_pixel, 1);
    ASSERT_NE(pic->first_frame, nullptr);
    EXPECT_NE(pic->first_frame->data, nullptr);
  }
  picture::PicListClose();
}

INSTANTIATE_TEST_SUITE_P(FiftyMegabytes, NoisePictureTest, ::testing::ValuesIn(NoiseCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// 50 MB of noise as one IDAT chunk with a right CRC, behind a zlib header, for a picture whose
// rows would need only 48 MB: the stream is refused as corrupt and nothing is loaded.
TEST(NoisePng, ImageDataOfNoiseIsRefusedAsCorrupt) {
  test::ScratchDir scratch;
  const std::string noise = WithNoise(std::string("\x78\x9c", 2));
  const std::string file =
      PngHeader(3000, 4000) + PngChunk("IDAT", noise) + PngChunk("IEND", "");
  const std::string path = scratch.Write("noise.png", file);
  test::RecordingMessageSink boxes;
  picture::PicListReset();
  EXPECT_EQ(picture::LoadPicture(path.c_str()), nullptr);
  EXPECT_EQ(boxes.Lines(),
            (std::vector<std::string>{"ERROR: PNG: corrupt compressed data", "ERROR: " + path}));
  EXPECT_EQ(picture::PicListCount(), 0);
  picture::PicListClose();
}

// An `.aseprite` cel of 3000 x 4000 RGBA pixels (48 MB) whose stream is 50 MB of noise behind a
// zlib header: refused as corrupt, nothing read. The same noise as raw pixels of a cel that
// needs 48 MB of it is read and composed.
TEST(NoiseAseprite, CelStreamOfNoiseIsRefusedAndRawNoiseIsRead) {
  picture_writers::AseFile file;
  file.width = 3000;
  file.height = 4000;
  file.frames.resize(1);
  picture_writers::AseLayer layer;
  layer.name = "noise";
  picture_writers::AseCel cel;
  cel.width = 3000;
  cel.height = 4000;
  const std::string noise = WithNoise(std::string("\x78\x9c", 2));
  cel.stream = picture_writers::Bytes(noise.begin(), noise.end());
  file.frames[0].chunks = {picture_writers::LayerChunk(layer), picture_writers::CelChunk(cel)};
  picture_writers::Bytes bytes = file.Build();
  aseprite::AsepriteDocument document;
  std::string reason;
  EXPECT_FALSE(aseprite::ReadAsepriteDocument(bytes.data(), bytes.size(), &document, &reason));
  EXPECT_EQ(reason, "corrupt compressed cel");
  EXPECT_TRUE(document.images.empty());

  cel.type = picture_writers::kAseRawCel;
  cel.pixels.assign(noise.begin() + 2, noise.begin() + 2 + std::size_t{3000} * 4000 * 4);
  file.frames[0].chunks[1] = picture_writers::CelChunk(cel);
  bytes = file.Build();
  ASSERT_TRUE(aseprite::ReadAsepriteDocument(bytes.data(), bytes.size(), &document, &reason))
      << reason;
  std::vector<std::uint8_t> rgba(std::size_t{3000} * 4000 * 4);
  ASSERT_TRUE(aseprite::ComposeAsepriteFrame(document, 0, aseprite::VisibleAsepriteLayers(document),
                                             rgba.data()));
  // Noise over nothing: each pixel is the cel's, a transparent one cleared to 0, 0, 0, 0.
  int mismatches = 0;
  for (std::size_t i = 0; i < std::size_t{3000} * 4000; i += 997) {
    const std::uint8_t* p = cel.pixels.data() + 4 * i;
    const std::uint8_t zero[4] = {0, 0, 0, 0};
    mismatches += std::equal(p[3] != 0 ? p : zero, (p[3] != 0 ? p : zero) + 4, &rgba[4 * i]) ? 0 : 1;
  }
  EXPECT_EQ(mismatches, 0);
}

// A CR that does not end a line is part of the value when the file is read, and a save keeps
// it: a save that cut the name there would make the next read give a shorter name.
TEST(HostileSettingsFile, LoneCarriageReturnInAValueSurvivesASave) {
  test::ScratchDir scratch;
  const std::string foreign = "[Other]\nkeep=\x01\r\x02\n";
  const std::string path = scratch.Write("cr.ini", "[Filename]\nanim=walk\rcycle.pcx\n" + foreign);
  settings::ReadSettings(path);
  ASSERT_STREQ(settings::current_settings.anim, "walk\rcycle.pcx");

  ASSERT_TRUE(settings::WriteSettings(path));
  const std::string saved = scratch.Read("cr.ini");
  EXPECT_NE(saved.find("anim=walk\rcycle.pcx\n"), std::string::npos);
  EXPECT_NE(saved.find(foreign), std::string::npos);

  std::memset(settings::current_settings.anim, 0, sizeof settings::current_settings.anim);
  settings::ReadSettings(path);
  EXPECT_STREQ(settings::current_settings.anim, "walk\rcycle.pcx");
}

}  // namespace
}  // namespace tamblin::fuzz
