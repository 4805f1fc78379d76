// The floor of reading a PNG, beside the reader: Inflate/<file> inflates the file's image data
// alone (the IDAT chunks joined beforehand, outside the timing) with libdeflate into a buffer of
// exactly the size the header gives. No reader that inflates the whole image with libdeflate can
// beat it; ReadPNG/<file> is judged by how close it comes. LoadPicture/<file> is the loader's
// work on a PNG of at most 256 colours, from the file's bytes to the palette picture (the reader
// and ImageToPic8, as LoadPicture runs them once it has read the file), set against the same
// floor.

#include <benchmark/benchmark.h>
#include <libdeflate.h>

#include <cstdint>
#include <memory>
#include <string>

#include "cases.h"
#include "page_buffer.h"
#include "picture/image.h"
#include "picture/pic_struct.h"
#include "picture/picture_loader.h"
#include "picture/png_reader.h"
#include "png/png_chunks.h"

namespace tamblin::bench {

namespace {

struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

void BM_Inflate(benchmark::State& state, const PictureFile* file) {
  png::PngChunks chunks;
  std::string reason;
  if (!png::ReadPngChunks(file->bytes.data(), file->bytes.size(), &chunks, &reason)) {
    state.SkipWithError(("the file's chunks are refused: " + reason).c_str());
    return;
  }
  const PageBuffer<std::uint8_t> stream(chunks.stream, chunks.stream_size);
  PageBuffer<std::uint8_t> rows(static_cast<std::size_t>(picture::PngFilteredSize(chunks.header)));
  std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
      libdeflate_alloc_decompressor());
  std::size_t produced = 0;
  if (decompressor == nullptr ||
      libdeflate_zlib_decompress(decompressor.get(), stream.data(), stream.size(), rows.data(),
                                 rows.size(), &produced) != LIBDEFLATE_SUCCESS ||
      produced != rows.size()) {
    state.SkipWithError("the image data does not inflate to the size its header gives");
    return;
  }
  for (auto _ : state) {
    libdeflate_zlib_decompress(decompressor.get(), stream.data(), stream.size(), rows.data(),
                               rows.size(), &produced);
    benchmark::DoNotOptimize(rows.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file->bytes.size()));
}

picture::PicStruct* LoadFromBytes(const PictureFile& file) {
  return picture::ImageToPic8(
      picture::ReadPngBytes(file.bytes.data(), file.bytes.size(), "PNG-Image"));
}

// True when the loader keeps the file's colours as a palette (at most 256 of them).
bool LoadsToPalette(const PictureFile& file) {
  picture::PicStruct* pic = LoadFromBytes(file);
  const bool palette = pic != nullptr && pic->depth == 8 && pic->bytes_per_pixel == 1;
  picture::PicFree(pic);
  return palette;
}

void BM_LoadPicture(benchmark::State& state, const PictureFile* file) {
  for (auto _ : state) {
    picture::PicStruct* pic = LoadFromBytes(*file);
    benchmark::DoNotOptimize(pic);
    picture::PicFree(pic);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(file->bytes.size()));
}

}  // namespace

void RegisterPngFloorCases() {
  for (const PictureFile& file : TheWorkload().files) {
    if (!file.name.ends_with(".png")) continue;
    benchmark::RegisterBenchmark(("Inflate/" + file.name).c_str(), BM_Inflate, &file);
    if (LoadsToPalette(file)) {
      benchmark::RegisterBenchmark(("LoadPicture/" + file.name).c_str(), BM_LoadPicture, &file);
    }
  }
}

}  // namespace tamblin::bench
