/*
 * Plays an encoded animation through libwebp's decoder and keeps a copy of each canvas with the
 * time it stays up, then merges the list with Joined. A failed frame ends the loop, but the frames
 * before it stay in the result.
 */
#include "webp_reader.h"

#include <webp/demux.h>

namespace tamblin::test {

bool ReadWebp(const std::vector<std::uint8_t>& bytes, DecodedWebp* decoded, std::string* why) {
  *decoded = DecodedWebp{};
  const WebPData data{bytes.data(), bytes.size()};
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) {
    *why = "libwebp's decoder options do not start";
    return false;
  }
  options.color_mode = MODE_RGBA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (decoder == nullptr) {
    *why = "libwebp does not read the file";
    return false;
  }
  WebPAnimInfo info;
  bool ok = WebPAnimDecoderGetInfo(decoder, &info) != 0;
  decoded->loop_count = ok ? static_cast<int>(info.loop_count) : -1;
  int ended = 0;
  while (ok && WebPAnimDecoderHasMoreFrames(decoder)) {
    std::uint8_t* rgba = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder, &rgba, &timestamp)) {
      *why = "frame " + std::to_string(decoded->frames) + " does not decode";
      ok = false;
      break;
    }
    const std::size_t size = 4 * std::size_t{info.canvas_width} * info.canvas_height;
    // The pixels are copied because the decoder owns the buffer and reuses it for the next frame.
    // Its timestamps are end times from the start, so ends of 100 and 250 ms give durations of 100
    // and 150.
    decoded->shown.push_back({{static_cast<std::int32_t>(info.canvas_width),
                               static_cast<std::int32_t>(info.canvas_height),
                               std::vector<std::uint8_t>(rgba, rgba + size)},
                              static_cast<std::uint64_t>(timestamp - ended)});
    ended = timestamp;
    ++decoded->frames;
  }
  WebPAnimDecoderDelete(decoder);
  decoded->shown = Joined(decoded->shown);
  return ok;
}

}  // namespace tamblin::test
