// tamblin-cli info: the header facts of a picture file.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "aseprite/aseprite_document.h"
#include "aseprite/aseprite_reader.h"
#include "cli_arguments.h"
#include "commands.h"
#include "common/byte_reader.h"
#include "common/message_box.h"
#include "picture/aseprite_picture.h"
#include "picture/bmp_reader.h"
#include "picture/pcx_reader.h"
#include "picture/picture_file.h"
#include "picture/picture_formats.h"
#include "png/png_chunks.h"

namespace tamblin::cli {

namespace {

// Picks a FactsReader by the format that the file's name stands for, reads as much of the file as
// that reader's check asks for, and hands the bytes to its print function, which parses them and
// prints one fact per line. The kFactsReaders table ties each format name to its head size, check
// and printer, so RunInfo has no branch per format. A printer that cannot parse its bytes returns
// kExitRefused, and RunInfo then shows the path in a further message. The usage text is joined at
// run time because its list of formats comes from PictureFormats.
std::string Usage() {
  return "usage: tamblin-cli info PICTURE\n" +
         WrapText("Prints the header facts of a " +
                  picture::FormatNames(picture::PictureFormats()) +
                  " file, one 'key: value' per line: format, width, height, bits_per_pixel, "
                  "planes, colors, compression (PCX, BMP); format, width, height, bit_depth, "
                  "color_type (gray, gray-alpha, rgb, rgba, palette), interlace (none, adam7), "
                  "transparency (yes: an alpha channel or a tRNS chunk before the image data) "
                  "(PNG); format, width, height, depth (rgba, gray, indexed) with its bits, "
                  "frames, the frames' durations in ms, then one 'layer:' line per layer (its "
                  "path through its groups, type, blend mode, opacity and flags) and one 'tag:' "
                  "line per tag (first and last frame, direction, repeat) (Aseprite).");
}

// PngHeadCheck compares a file's head with these bytes, and their count is also the head size in
// the PNG row of the table.
constexpr std::uint8_t kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
// Both headers of a BMP file fit in the 128 bytes of a PCX header.
constexpr std::size_t kHeaderBytes = 128;

// Judges nothing: whatever the bytes are, reading stops at the head, and the PCX or BMP header
// parser decides whether they make a header.
picture::HeadVerdict HeaderOnly(const std::uint8_t*, std::size_t, std::uint64_t) {
  return picture::HeadVerdict::kHeadOnly;
}

// Asks for the rest of the file only when the signature matches. It compares eight bytes without
// looking at the size it is given, so its table row must ask for a head at least that long.
picture::HeadVerdict PngHeadCheck(const std::uint8_t* head, std::size_t, std::uint64_t) {
  return std::memcmp(head, kPngSignature, sizeof kPngSignature) == 0
             ? picture::HeadVerdict::kReadOn
             : picture::HeadVerdict::kHeadOnly;
}

// The lines that PCX and BMP have in common; each caller prints its own extra lines after them.
// The cast makes the count match %llu where std::uint64_t is another type.
void PrintFacts(const char* format, std::uint32_t width, std::uint32_t height, std::uint32_t bits,
                std::uint32_t planes, std::uint64_t colours, const char* compression) {
  std::printf(
      "format: %s\nwidth: %u\nheight: %u\nbits_per_pixel: %u\nplanes: %u\ncolors: %llu\n"
      "compression: %s\n",
      format, width, height, bits, planes, static_cast<unsigned long long>(colours), compression);
}

int PcxInfo(const std::vector<std::uint8_t>& bytes) {
  common::ByteReader reader(bytes.data(), bytes.size());
  picture::PcxHeader header;
  if (!picture::ReadPcxHeader(reader, &header)) return kExitRefused;
  const std::uint32_t bits = header.bits;
  const std::uint32_t planes = header.planes;
  // The bits of a pixel over all its planes: 1 bit in 4 planes gives 4 and so 16 colours, while 8
  // bits in 3 planes gives 24. Above 8 the count is printed as 0, which also keeps the shift
  // small.
  const std::uint32_t total = bits * planes;
  PrintFacts("PCX", header.width, header.height, bits, planes,
             total > 8 ? 0 : std::uint64_t{1} << total, "RLE");
  std::printf("version: %u\nbytes_per_line: %u\n", header.version, header.bytes_per_line);
  return kExitSuccess;
}

int BmpInfoFacts(const std::vector<std::uint8_t>& bytes) {
  common::ByteReader reader(bytes.data(), bytes.size());
  picture::BmpInfo info;
  if (!picture::ReadBmpHeader(reader, &info)) return kExitRefused;
  // Indexed by info.compression, so ReadBmpHeader may let through only 0, 1 and 2. If it learns to
  // accept another value, this table needs an entry for it first.
  static const char* const kCompression[] = {"none", "RLE8", "RLE4"};
  PrintFacts("BMP", info.width, info.height, info.bit_count, info.planes, info.colors_used,
             kCompression[info.compression]);
  std::printf("form: %s\nbits_offset: %u\n", info.form == picture::kBmpOs2Form ? "OS/2" : "Windows",
              info.bits_offset);
  return kExitSuccess;
}

int PngInfoFacts(const std::vector<std::uint8_t>& bytes) {
  png::PngChunks chunks;
  std::string reason;
  // On failure the reason is shown here, and RunInfo follows it with the path, so the user gets
  // two messages.
  if (!png::ReadPngHeaderChunks(bytes.data(), bytes.size(), &chunks, &reason)) {
    common::ErrorBox("PNG: " + reason);
    return kExitRefused;
  }
  const png::PngHeader& header = chunks.header;
  // The starting values are those of plain gray. The switch has no default label, so a compiler
  // can warn when a colour type is added and not handled.
  const char* type = "gray";
  bool alpha = false;
  switch (header.color_type) {
    case png::PngColorType::kGray:
      break;
    case png::PngColorType::kGrayAlpha:
      type = "gray-alpha";
      alpha = true;
      break;
    case png::PngColorType::kRgb:
      type = "rgb";
      break;
    case png::PngColorType::kRgba:
      type = "rgba";
      alpha = true;
      break;
    // Alpha stays false here: a palette picture counts as transparent only through has_trns, while
    // the two types with an alpha channel count without it.
    case png::PngColorType::kPalette:
      type = "palette";
      break;
  }
  std::printf(
      "format: PNG\nwidth: %u\nheight: %u\nbit_depth: %u\ncolor_type: %s\ninterlace: %s\n"
      "transparency: %s\n",
      header.width, header.height, unsigned{header.bit_depth}, type,
      header.interlaced ? "adam7" : "none", alpha || chunks.has_trns ? "yes" : "no");
  return kExitSuccess;
}

// An image layer leaves the switch and takes the name after it, as would a value outside the three
// listed. Having no default label lets a compiler point out a type that was added.
const char* LayerTypeName(aseprite::AsepriteLayerType type) {
  switch (type) {
    case aseprite::AsepriteLayerType::kGroup:
      return "group";
    case aseprite::AsepriteLayerType::kTilemap:
      return "tilemap";
    case aseprite::AsepriteLayerType::kImage:
      break;
  }
  return "image";
}

// Built like LayerTypeName, with "forward" as the name that is left when none of the other three
// directions fits.
const char* DirectionName(aseprite::AsepriteDirection direction) {
  switch (direction) {
    case aseprite::AsepriteDirection::kReverse:
      return "reverse";
    case aseprite::AsepriteDirection::kPingPong:
      return "pingpong";
    case aseprite::AsepriteDirection::kPingPongReverse:
      return "pingpong_reverse";
    case aseprite::AsepriteDirection::kForward:
      break;
  }
  return "forward";
}

// "figure/body": a layer by the groups that hold it. The reader has checked that every parent
// comes before its child, so the walk up ends.
std::string LayerPath(const aseprite::AsepriteDocument& document, std::size_t index) {
  std::string path = document.layers[index].name;
  // A negative parent marks a layer outside any group and ends the walk. The comparison with index
  // keeps each lookup inside the list. Names are put in front, so the outermost group comes first.
  for (std::int32_t parent = document.layers[index].parent;
       parent >= 0 && static_cast<std::size_t>(parent) < index;
       parent = document.layers[static_cast<std::size_t>(parent)].parent) {
    path = document.layers[static_cast<std::size_t>(parent)].name + "/" + path;
  }
  return path;
}

// Reads the whole document before printing, so a file that is refused prints no facts at all.
int AsepriteInfoFacts(const std::vector<std::uint8_t>& bytes) {
  aseprite::AsepriteDocument document;
  if (!aseprite::ReadAsepriteBytes(bytes.data(), bytes.size(), &document)) return kExitRefused;
  const char* depth = document.depth == aseprite::AsepriteDepth::kIndexed ? "indexed"
                      : document.depth == aseprite::AsepriteDepth::kGray  ? "gray"
                                                                          : "rgba";
  // The bits are worked out from the size of a pixel: rgba has 4 bytes and prints 32 bits.
  std::printf("format: Aseprite\nwidth: %u\nheight: %u\ndepth: %s (%u bits)\nframes: %zu\n",
              document.width, document.height, depth, aseprite::BytesPerPixel(document.depth) * 8,
              document.frames.size());
  std::string durations;
  for (const aseprite::AsepriteFrame& frame : document.frames) {
    // The text is empty only before the first frame, as a number never prints as nothing, so this
    // puts commas strictly between the entries.
    if (!durations.empty()) durations += ", ";
    durations += std::to_string(frame.duration_ms);
  }
  std::printf("durations: %s\nlayers: %zu\n", durations.c_str(), document.layers.size());
  // Counted by index because LayerPath needs the layer's position, not just the layer.
  for (std::size_t i = 0; i < document.layers.size(); ++i) {
    const aseprite::AsepriteLayer& layer = document.layers[i];
    // The flags are added only where they differ from an ordinary layer: a visible one ends after
    // its opacity, a hidden background layer ends in ", hidden, background".
    std::printf("layer: %s (%s, %s, opacity %u%s%s%s)\n", LayerPath(document, i).c_str(),
                LayerTypeName(layer.type), aseprite::BlendModeName(layer.blend),
                unsigned{layer.opacity}, layer.visible ? "" : ", hidden",
                layer.background ? ", background" : "", layer.reference ? ", reference" : "");
  }
  std::printf("tags: %zu\n", document.tags.size());
  for (const aseprite::AsepriteTag& tag : document.tags) {
    std::printf("tag: %s (%u to %u, %s", tag.name.c_str(), unsigned{tag.from}, unsigned{tag.to},
                DirectionName(tag.direction));
    // A count of 0 is left out, and that is why the closing bracket is printed on its own
    // afterwards.
    if (tag.repeat != 0) std::printf(", repeat %u", unsigned{tag.repeat});
    std::printf(")\n");
  }
  return kExitSuccess;
}

// How the facts of each picture format are read from its file and printed. The facts of a PCX
// or BMP file are all in its header; a PNG's reach up to the image data, which a file without
// the signature never gets to; an .aseprite file is read whole, as the player reads it.
struct FactsReader {
  std::string_view format;  // the picture format's name
  // How many bytes are read before check is asked.
  std::size_t head_size;
  // Decides from the head whether the rest of the file is read as well.
  picture::HeadCheck check;
  // Gets the head alone or the whole file, as check decided, and returns the exit code of the
  // command.
  int (*print)(const std::vector<std::uint8_t>& bytes);
};

// The names must match those of the picture formats letter for letter, since FactsReaderOf
// compares the text.
constexpr FactsReader kFactsReaders[] = {
    {"PCX", kHeaderBytes, &HeaderOnly, &PcxInfo},
    {"BMP", kHeaderBytes, &HeaderOnly, &BmpInfoFacts},
    {"PNG", sizeof kPngSignature, &PngHeadCheck, &PngInfoFacts},
    {"Aseprite", picture::kAsepriteHeadBytes, &picture::JudgeAsepriteHead, &AsepriteInfoFacts},
};

// The pointer leads into the constant table and stays valid for the whole run. Null means that the
// format has no row, which RunInfo reports as a refusal.
const FactsReader* FactsReaderOf(const picture::PictureFormat& format) {
  for (const FactsReader& reader : kFactsReaders) {
    if (reader.format == format.name) return &reader;
  }
  return nullptr;
}

}  // namespace

int RunInfo(int argc, char** argv) {
  const std::string usage = Usage();
  if (WantsHelp(argc, argv)) {
    std::fputs(usage.c_str(), stdout);
    return kExitSuccess;
  }
  if (argc != 1) return UsageError("info", "one picture is needed", usage.c_str());
  const std::string path = argv[0];
  // The name alone chooses the format: a BMP file named as a PCX goes to the PCX reader, whatever
  // it holds.
  const picture::PictureFormat* format = picture::FindPictureFormat(path);
  if (format == nullptr) {
    std::fprintf(stderr, "tamblin-cli info: %s: not a %s file name\n", path.c_str(),
                 picture::FormatNames(picture::PictureFormats()).c_str());
    return kExitRefused;
  }
  const FactsReader* facts = FactsReaderOf(*format);
  if (facts == nullptr) {
    // The format's name is printed with an explicit length, because a view need not end in a null.
    std::fprintf(stderr, "tamblin-cli info: %s: no header facts for %.*s files\n", path.c_str(),
                 static_cast<int>(format->name.size()), format->name.data());
    return kExitRefused;
  }
  std::vector<std::uint8_t> bytes;
  // A file that cannot be opened gets a message saying so before the path; for a refused one just
  // the path is added here.
  switch (picture::ReadPictureFile(path.c_str(), facts->head_size, facts->check, &bytes)) {
    case picture::PictureFileRead::kRead:
      break;
    case picture::PictureFileRead::kNotOpened:
      common::ErrorBox("Could not open file.");
      common::ErrorBox(path);
      return kExitRefused;
    case picture::PictureFileRead::kRefused:
      common::ErrorBox(path);
      return kExitRefused;
  }
  const int result = facts->print(bytes);
  if (result != kExitSuccess) common::ErrorBox(path);
  return result;
}

}  // namespace tamblin::cli
