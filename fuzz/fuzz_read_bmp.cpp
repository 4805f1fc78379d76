// BMP reader on arbitrary bytes: both header forms, every bit count, RLE8 and RLE4 streams.
#include <cstddef>
#include <cstdint>

#include "picture/bmp_reader.h"
#include "picture/image.h"
#include "quiet_message_sink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tamblin::fuzz::SilenceMessageBoxes();
  tamblin::picture::ImageFree(tamblin::picture::ReadBmpBytes(data, size, "BMP-Image"));
  return 0;
}
