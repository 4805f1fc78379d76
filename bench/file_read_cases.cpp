// Reading what the player reads before it cuts a frame: sheet descriptions at the limits
// (65,536 frames; 8 MiB of empty objects where nobody looks), the whole load of a described
// animation of 65,536 frames, and a picture file of the largest size allowed that is no picture
// at all, which its header alone refuses.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "animation/load_animation.h"
#include "cases.h"
#include "common/installed.h"
#include "common/message_box.h"
#include "common/picture_limits.h"
#include "picture/pic_struct.h"
#include "picture/picture_loader.h"
#include "picture_writers/bmp_writer.h"
#include "settings/play_state.h"
#include "sheet/sheet_description.h"

namespace tamblin::bench {

namespace {

constexpr int kFrames = 65536;

// 65,536 frames of side x side on a sheet of 256 of them across and down, in a packer's object
// form (or its array form), each with a duration, and two tags; the sheet is `image`.
std::string ManyFrames(bool array, int side = 16, const std::string& image = "sheet.png") {
  std::string text = array ? "{\"frames\": [" : "{\"frames\": {";
  const std::string size = std::to_string(side);
  for (int i = 0; i < kFrames; ++i) {
    const std::string name = "walk " + std::to_string(i) + ".png";
    const std::string entry = "{\"frame\": {\"x\": " + std::to_string(i % 256 * side) +
                              ", \"y\": " + std::to_string(i / 256 * side) + ", \"w\": " + size +
                              ", \"h\": " + size + "}, \"duration\": 100";
    if (i != 0) text += ", ";
    text +=
        array ? entry + ", \"filename\": \"" + name + "\"}" : "\"" + name + "\": " + entry + "}";
  }
  text += array ? "], " : "}, ";
  text += "\"meta\": {\"image\": \"" + image +
          "\", \"frameTags\": [{\"name\": \"first\", \"from\": 0, \"to\": 9}, {\"name\": \"all\", "
          "\"from\": 0, \"to\": 65535}]}}";
  return text;
}

// The worst the size limit lets through: just under 8 MiB of empty objects in a member of meta
// that no one reads.
std::string EmptyObjectsInMeta() {
  const std::string head =
      "{\"frames\": {\"a\": {\"frame\": {\"x\": 0, \"y\": 0, \"w\": 1, \"h\": 1}}}, "
      "\"meta\": {\"image\": \"sheet.png\", \"layers\": [{}";
  const std::string tail = "]}}";
  std::string text = head;
  const std::size_t objects = (sheet::kMaxDescriptionBytes - head.size() - tail.size()) / 3;
  text.reserve(sheet::kMaxDescriptionBytes);
  for (std::size_t i = 0; i < objects; ++i) text += ",{}";
  return text + tail;
}

// Writes the text once into a file of the system's temporary folder; the path.
std::string WriteOnce(const std::string& name, const std::string& text) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

void BM_ReadDescription(benchmark::State& state, const std::string& text, std::size_t frames) {
  const std::string path =
      WriteOnce("tamblin-bench-" + std::to_string(text.size()) + ".json", text);
  sheet::SheetDescription description;
  std::string problem;
  if (!sheet::ReadSheetDescriptionFile(path.c_str(), &description, &problem) ||
      description.frames.size() != frames) {
    state.SkipWithError(("the description was not read: " + problem).c_str());
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(sheet::ReadSheetDescriptionFile(path.c_str(), &description, &problem));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
  state.counters["frames"] = static_cast<double>(frames);
  std::filesystem::remove(path);
}

// Counts the boxes instead of showing them.
class CountingSink : public common::MessageSink {
 public:
  void Show(const common::MessageBoxRecord&) override { ++boxes; }
  int boxes = 0;
};

// A sparse file of the largest size a picture may have, zeros throughout.
void BM_RefuseHugeFileOfZeros(benchmark::State& state, const std::string& name) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(common::kMaxPictureFileBytes)) != 0) {
    if (fd >= 0) ::close(fd);
    state.SkipWithError("the sparse file could not be made");
    return;
  }
  ::close(fd);
  CountingSink sink;
  const common::ScopedInstall<common::MessageSink> quiet(&sink);
  picture::PicListReset();
  for (auto _ : state) benchmark::DoNotOptimize(picture::LoadPicture(path.c_str()));
  picture::PicListClose();
  picture::PicListReset();
  std::filesystem::remove(path);
}

// What Start does with a described animation of 65,536 frames of 1 x 1 (on a 256 x 256 sheet,
// every pixel a frame): the description read, the sheet loaded and the frames cut.
void BM_LoadDescribedAnimation(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  picture_writers::IndexedPicture sheet;
  sheet.width = sheet.height = 256;
  sheet.pixels.assign(256 * 256, 5);
  sheet.pixels.back() = 0;  // the key, bottom right
  const picture_writers::Bytes bmp = picture_writers::EncodeBmp(sheet, 8).Build();
  std::ofstream((folder / "tamblin-bench-sheet.bmp").string(), std::ios::binary)
      .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  const std::string path =
      WriteOnce("tamblin-bench-walk.json", ManyFrames(false, 1, "tamblin-bench-sheet.bmp"));
  CountingSink sink;
  const common::ScopedInstall<common::MessageSink> quiet(&sink);
  settings::PlayState play{};
  const auto load = [&] {
    play = settings::PlayState{};
    std::snprintf(play.anim_file, sizeof play.anim_file, "%s", path.c_str());
    play.pack_mode = 1;
    play.last_frame_no = -1;
    picture::PicListReset();
    const bool loaded =
        animation::LoadAnimation(play) == 1 && play.anim_pic->frame_count == kFrames;
    picture::PicListClose();
    picture::PicListReset();
    return loaded;
  };
  if (!load()) {
    state.SkipWithError("the described animation was not loaded");
  } else {
    for (auto _ : state) benchmark::DoNotOptimize(load());
    state.counters["frames"] = kFrames;
  }
  play = settings::PlayState{};
  std::filesystem::remove(path);
  std::filesystem::remove(folder / "tamblin-bench-sheet.bmp");
}

}  // namespace

void RegisterFileReadCases() {
  static const std::string object_form = ManyFrames(false);
  static const std::string array_form = ManyFrames(true);
  static const std::string empty_objects = EmptyObjectsInMeta();
  benchmark::RegisterBenchmark("ReadDescription/65536-frames/object", BM_ReadDescription,
                               object_form, kFrames)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ReadDescription/65536-frames/array", BM_ReadDescription, array_form,
                               kFrames)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ReadDescription/8MiB-of-empty-objects-in-meta", BM_ReadDescription,
                               empty_objects, 1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LoadDescribedAnimation/65536-frames", BM_LoadDescribedAnimation)
      ->Unit(benchmark::kMillisecond);
  for (const char* ending : {"png", "bmp", "pcx"}) {
    benchmark::RegisterBenchmark((std::string("RefuseHugeFile/1GiB-of-zeros/") + ending).c_str(),
                                 BM_RefuseHugeFileOfZeros,
                                 std::string("tamblin-bench-zeros.") + ending)
        ->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace tamblin::bench
