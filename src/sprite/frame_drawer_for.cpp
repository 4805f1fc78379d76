/*
 * Hands out two constant drawers with static lifetime, so callers share them and never delete the
 * result.
 */
#include "sprite/frame_drawer_for.h"

#include "sprite/indexed_drawer.h"
#include "sprite/rgb32_drawer.h"

namespace tamblin::sprite {

namespace {
constinit const IndexedDrawer indexed_drawer;
constinit const Rgb32Drawer rgb32_drawer;
}  // namespace

const FrameDrawer* FrameDrawerFor(PixelFormat format) {
  switch (format) {
    case PixelFormat::kIndexed8:
      return &indexed_drawer;
    case PixelFormat::kRgb32:
      return &rgb32_drawer;
  }
  // Reached for any other format value; callers must test for null.
  return nullptr;
}

}  // namespace tamblin::sprite
