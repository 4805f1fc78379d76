#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "clocks/clock.h"
#include "clocks/virtual_clock.h"
#include "common/memory.h"
#include "display/anim_area.h"
#include "display/area_window.h"
#include "display/composition.h"
#include "display/memory_window.h"
#include "display/orientation.h"
#include "engine/input_state.h"
#include "picture/pic_struct.h"
#include "settings/play_state.h"
#include "support/program_state.h"
#include "support/test_colour.h"

namespace tamblin::test {

// Gives every test its own empty play state and area, as the run cycle owns them, fresh
// program-wide records, a memory window factory, a virtual clock, no input state, and the
// picture list open.
class PlaybackTest : public ProgramStateTest {
 protected:
  void TearDown() override { display::CloseAnimArea(anim_area); }

  // A cut animation in memory: `frames` plain frames of w x h, pixel (x, y) of frame f (area
  // coordinates, y downward) given by `pixel`, rows stored in the order of `orientation`.
  picture::PicStruct* MakeAnimation(int frames, int w, int h,
                                    const std::function<std::uint8_t(int, int, int)>& pixel) {
    picture::PicStruct* pic = picture::PicCreate("test-animation");
    for (int f = 0; f < frames; ++f) {
      picture::FrameNode* node = picture::PicAddFrame(pic);
      node->data = static_cast<std::uint8_t*>(common::lmalloc(static_cast<std::size_t>(w * h)));
      for (int y = 0; y < h; ++y) {
        const int stored = display::orientation > 0 ? h - 1 - y : y;
        for (int x = 0; x < w; ++x) node->data[stored * w + x] = pixel(f, x, y);
      }
    }
    pic->width = w;
    pic->stride = w;
    pic->height = h;
    pic->bytes_per_pixel = 1;
    pic->depth = 8;
    pic->index0_transparent = 1;
    pic->bitmap_info =
        static_cast<common::BitmapInfo*>(common::lcalloc(sizeof(common::BitmapInfo)));
    for (int i = 0; i < 256; ++i) pic->bitmap_info->colours[i] = TestColour(i);
    return pic;
  }

  // Frames filled solid with index frame + 1, so the screen shows which frame was drawn.
  picture::PicStruct* MakeSolidAnimation(int frames, int w, int h) {
    return MakeAnimation(frames, w, h,
                         [](int f, int, int) { return static_cast<std::uint8_t>(f + 1); });
  }

  // Surfaces of w x h under the halftone palette, filled with `fill`, with a memory window.
  void MakeArea(int w, int h, std::uint8_t fill = 0) {
    ASSERT_EQ(display::InitAnimArea(anim_area, 0, 0, static_cast<std::int16_t>(w),
                                    static_cast<std::int16_t>(h), 1, nullptr, 0, play_state.zoom),
              1);
    std::memset(anim_area.draw_bits, fill, static_cast<std::size_t>(anim_area.size));
    std::memset(anim_area.clean_bits, fill, static_cast<std::size_t>(anim_area.size));
  }

  display::MemoryAreaWindow& Window() { return *factory.last; }
  display::MemoryScreen& Screen() { return factory.last->screen; }

  // Pixel (x, y) of a surface in area coordinates.
  std::uint8_t SurfacePixel(const std::uint8_t* bits, int x, int y) {
    const int stored = display::orientation > 0 ? anim_area.height - 1 - y : y;
    return bits[stored * anim_area.width + x];
  }

  settings::PlayState play_state{};
  display::AnimArea anim_area{};
  display::MemoryWindowFactory factory;
  clocks::VirtualClock clock{1000, 1};

 private:
  common::ScopedInstall<display::AreaWindowFactory> installed_factory_{&factory};
  common::ScopedInstall<clocks::Clock> installed_clock_{&clock};
  common::ScopedInstall<engine::InputState> no_input_{nullptr};
};

}  // namespace tamblin::test
