// PCX reader on arbitrary bytes: every header, run and colour map a file can hold.
#include <cstddef>
#include <cstdint>

#include "picture/image.h"
#include "picture/pcx_reader.h"
#include "quiet_message_sink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tamblin::fuzz::SilenceMessageBoxes();
  tamblin::picture::ImageFree(tamblin::picture::ReadPcxBytes(data, size, "PCX-Image"));
  return 0;
}
