// tamblin-export-frames: the export encoders measured on the animations of the samples.
//
//   tamblin-export-frames render SETTINGS DIR [--ticks N]
//       plays the animation of a settings file as `tamblin-cli export` does (prepared area,
//       then one picture per tick, no waiting) and writes DIR/frame-00000.png, ... (palette
//       PNGs of what the area shows) and DIR/frames.txt: one line per picture, its wait in
//       milliseconds and the rectangle the player presented for it (x y w h, window pixels;
//       the whole area for the first).
//   tamblin-export-frames encode apng|webp DIR OUT [--hints] [--quality N]
//       reads that sequence back and writes it with our APNG or WebP encoder; --hints hands
//       the presented rectangles to the encoder as changed rectangles. Prints the encoding
//       time alone (without reading the PNGs) in milliseconds.
//
// bench/export_compare.py runs both and the tools it compares with.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/installed.h"
#include "common/replacing_file.h"
#include "export/apng_encoder.h"
#include "export/png_encoder.h"
#include "export/webp_animation_encoder.h"
#include "picture/image.h"
#include "picture/pic_struct.h"
#include "picture/picture_formats.h"
#include "playback/anim_area.h"
#include "playback/area_events.h"
#include "playback/clock.h"
#include "playback/input_state.h"
#include "playback/load_animation.h"
#include "playback/memory_window.h"
#include "playback/orientation.h"
#include "playback/prepare_animation.h"
#include "playback/tick.h"
#include "playback/virtual_clock.h"
#include "settings/play_state.h"
#include "settings/settings_file.h"
#include "settings/validate_settings.h"
#include "sprite/rectangles.h"

namespace {

using namespace tamblin;

// Exit code 2 marks a wrong command line; Render and Encode return 1 for work that failed.
int Usage() {
  std::fputs(
      "usage: tamblin-export-frames render SETTINGS DIR [--ticks N]\n"
      "       tamblin-export-frames encode apng|webp DIR OUT [--hints] [--quality N]\n",
      stderr);
  return 2;
}

// Render and ReadSequence both build their names here, so writer and reader agree. Index 7 gives
// DIR/frame-00007.png; an index above 99999 simply takes more digits, and even the 20 digits of
// the largest 64-bit index fit the 32 bytes with the closing null.
std::string FramePath(const std::string& dir, std::size_t i) {
  char name[32];
  std::snprintf(name, sizeof name, "/frame-%05zu.png", i);
  return dir + name;
}

// The chain stops at the first failure, so Commit is not reached after a failed open or write.
bool WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  common::ReplacingFile file;
  return file.Open(path) && file.Write(bytes.data(), bytes.size()) && file.Commit();
}

// The union of the rectangles presented since `from`, or none.
std::optional<sprite::Rect> Presented(const std::vector<sprite::Rect>& rects, std::size_t from) {
  std::optional<sprite::Rect> all;
  for (std::size_t i = from; i < rects.size(); ++i) {
    const sprite::Rect& r = rects[i];
    // An empty rectangle covers no pixel, but its corner would still stretch the union.
    if (r.w <= 0 || r.h <= 0) continue;
    if (!all) {
      all = r;
      continue;
    }
    // Works on edges, since widths cannot be merged directly: {10, 10, 20, 20} with {25, 5, 10,
    // 10} gives left 10, top 5, right 35, bottom 30, so {10, 5, 25, 25}.
    const std::int32_t left = std::min(all->x, r.x), top = std::min(all->y, r.y);
    const std::int32_t right = std::max(all->x + all->w, r.x + r.w);
    const std::int32_t bottom = std::max(all->y + all->h, r.y + r.h);
    all = sprite::Rect{left, top, right - left, bottom - top};
  }
  return all;
}

// Plays into a window in memory: the area is painted once for picture 0, then each tick is
// followed by encoding what the screen holds.
int Render(const std::string& settings_path, const std::string& dir, long ticks) {
  if (!settings::ReadNamedSettings(settings_path, nullptr) || settings::ValidateSettings() == 0) {
    std::fprintf(stderr, "cannot use settings file %s\n", settings_path.c_str());
    return 1;
  }
  playback::QueryOrientation();
  playback::ResetSystemPalette();
  playback::MemoryWindowFactory factory;
  playback::VirtualClock clock;
  // The playback code finds its window factory and clock through these installs, so they must be
  // in place before LoadAnimation and PrepareAnimation run.
  common::ScopedInstall<playback::AreaWindowFactory> installed_factory(&factory);
  common::ScopedInstall<playback::Clock> installed_clock(&clock);
  common::ScopedInstall<playback::InputState> no_input(nullptr);
  picture::PicListReset();
  // Stays 1 unless the frame loop ends well, so a failed load or a missing window also reports
  // failure.
  int result = 1;
  if (playback::LoadAnimation() != 0) {
    playback::PrepareAnimation();
    if (playback::anim_area.window != nullptr && factory.last != nullptr) {
      playback::MemoryScreen& screen = factory.last->screen;
      playback::PaintAnimArea(&screen);
      export_::AnimationFormat format;
      format.width = screen.width();
      format.height = screen.height();
      // The palette is flat, three bytes a colour: colour 2 lies at bytes 6, 7 and 8.
      for (int i = 0; i < 256; ++i) {
        format.palette[3 * i] = playback::anim_area.colours[i].red;
        format.palette[3 * i + 1] = playback::anim_area.colours[i].green;
        format.palette[3 * i + 2] = playback::anim_area.colours[i].blue;
      }
      settings::PlayState& state = settings::play_state;
      std::ofstream list(dir + "/frames.txt");
      std::string error;
      bool ok = true;
      // A negative delay would turn into a huge wait once made unsigned, so it counts as 0.
      std::uint32_t wait = static_cast<std::uint32_t>(std::max(0, state.delay));
      sprite::Rect rect{0, 0, format.width, format.height};
      // Tick 0 is the prepared area before any step, so 100 ticks give 101 pictures.
      for (long tick = 0; ok && tick <= ticks; ++tick) {
        // Remembers how many rectangles were there before the tick, so that Presented joins just
        // those the tick adds.
        std::size_t from = screen.presented.size();
        if (tick > 0) {
          // No input is installed to ask for a step in keypress mode, so one is requested before
          // each tick.
          if (state.keypress_mode != 0) state.step_request = 1;
          playback::Tick();
          wait = state.last_wait;
          // A tick that presents nothing still gets its line, as 0 0 0 0, which keeps lines and
          // pictures one to one.
          rect = Presented(screen.presented, from).value_or(sprite::Rect{0, 0, 0, 0});
        }
        std::vector<std::uint8_t> png;
        ok = export_::EncodePng(format, screen.indices().data(), format.width, &png, &error) &&
             WriteWhole(FramePath(dir, static_cast<std::size_t>(tick)), png);
        list << wait << ' ' << rect.x << ' ' << rect.y << ' ' << rect.w << ' ' << rect.h << '\n';
      }
      if (!ok) std::fprintf(stderr, "cannot write the frames: %s\n", error.c_str());
      result = ok ? 0 : 1;
    }
  }
  // Also reached when loading failed. The factory and clock are still installed here, as they go
  // only when the function returns.
  playback::CloseAnimArea();
  picture::PicListClose();
  return result;
}

// One line of frames.txt with its picture: one index byte per pixel, rows without padding. The
// palette is kept once for the whole sequence, in the AnimationFormat.
struct SequenceFrame {
  std::vector<std::uint8_t> indices;
  std::uint32_t wait_ms;
  sprite::Rect presented;
};

// Each picture overwrites the size and palette in format, so the last one's hold for the whole
// sequence. That suits what Render writes, where all pictures share one format.
bool ReadSequence(const std::string& dir, export_::AnimationFormat* format,
                  std::vector<SequenceFrame>* frames) {
  std::ifstream list(dir + "/frames.txt");
  SequenceFrame frame;
  // Ends at the first line that does not give five numbers, normally the end of the list. The line
  // number is the picture number.
  for (std::size_t i = 0; list >> frame.wait_ms >> frame.presented.x >> frame.presented.y >>
                          frame.presented.w >> frame.presented.h;
       ++i) {
    const std::string path = FramePath(dir, i);
    picture::DecodedPicture read;
    if (!picture::ReadPicture(path.c_str(), &read) ||
        read.image->kind != picture::ImageKind::Indexed) {
      std::fprintf(stderr, "%s is no palette PNG\n", path.c_str());
      return false;
    }
    // From here the image is freed by hand, so no return may come between this line and ImageFree.
    picture::Image* image = read.image.release();
    format->width = static_cast<std::int32_t>(image->width);
    format->height = static_cast<std::int32_t>(image->height);
    // The reader's channels are wider than a byte and the high byte is kept: 0x8000 becomes 0x80.
    // The second bound keeps the writes within 256 colours.
    for (std::uint32_t c = 0; c < image->colormap.count && c < 256; ++c) {
      format->palette[3 * c] = static_cast<std::uint8_t>(image->colormap.red[c] >> 8);
      format->palette[3 * c + 1] = static_cast<std::uint8_t>(image->colormap.green[c] >> 8);
      format->palette[3 * c + 2] = static_cast<std::uint8_t>(image->colormap.blue[c] >> 8);
    }
    frame.indices.assign(image->data, image->data + std::size_t{image->width} * image->height);
    picture::ImageFree(image);
    frames->push_back(frame);
  }
  // A missing or empty list counts as failure, as there would be nothing to encode.
  return !frames->empty();
}

// Works for any encoder with Begin, AddFrame and Finish of this shape, so both formats are timed
// by the same code.
template <typename Encoder>
int EncodeWith(Encoder& encoder, const export_::AnimationFormat& format,
               const std::vector<SequenceFrame>& frames, bool hints, const std::string& out) {
  std::string error;
  std::vector<std::uint8_t> bytes;
  const auto start = std::chrono::steady_clock::now();
  bool ok = encoder.Begin(format, &error);
  for (const SequenceFrame& frame : frames) {
    if (!ok) break;
    // The indices have no row padding, so the stride is the width. Without hints the encoder gets
    // no rectangle at all, which differs from an empty one.
    ok = encoder.AddFrame({frame.indices.data(), format.width, frame.wait_ms,
                           hints ? std::optional(frame.presented) : std::nullopt},
                          &error);
  }
  ok = ok && encoder.Finish(&bytes, &error);
  // The clock stops before WriteWhole, so the time covers Begin to Finish and no disk access.
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!ok || !WriteWhole(out, bytes)) {
    std::fprintf(stderr, "cannot write %s: %s\n", out.c_str(), error.c_str());
    return 1;
  }
  std::printf("encode_ms %.3f\nbytes %zu\n", ms, bytes.size());
  return 0;
}

// Anything but "apng" goes to WebP; main has already refused other words. The quality reaches the
// WebP encoder alone.
int Encode(std::string_view kind, const std::string& dir, const std::string& out, bool hints,
           int quality) {
  export_::AnimationFormat format;
  std::vector<SequenceFrame> frames;
  if (!ReadSequence(dir, &format, &frames)) return 1;
  if (kind == "apng") {
    export_::ApngEncoder encoder;
    return EncodeWith(encoder, format, frames, hints, out);
  }
  export_::WebpAnimationEncoder encoder(quality);
  return EncodeWith(encoder, format, frames, hints, out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::string_view(argv[1]) == "render") {
    long ticks = 100;
    if (argc == 6 && std::string_view(argv[4]) == "--ticks") ticks = std::atol(argv[5]);
    return Render(argv[2], argv[3], ticks);
  }
  if (argc >= 5 && std::string_view(argv[1]) == "encode" &&
      (std::string_view(argv[2]) == "apng" || std::string_view(argv[2]) == "webp")) {
    bool hints = false;
    int quality = export_::kDefaultWebpQuality;
    // Options start after the kind, DIR and OUT at 2 to 4. The value of --quality is consumed with
    // ++i; a --quality at the very end has no value and ends in Usage.
    for (int i = 5; i < argc; ++i) {
      if (std::string_view(argv[i]) == "--hints") {
        hints = true;
      } else if (std::string_view(argv[i]) == "--quality" && i + 1 < argc) {
        quality = std::atoi(argv[++i]);
      } else {
        return Usage();
      }
    }
    return Encode(argv[2], argv[3], argv[4], hints, quality);
  }
  return Usage();
}
