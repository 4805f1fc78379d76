#include "sprite/frame_drawer_for.h"

#include "sprite/indexed_drawer.h"

namespace tamblin::sprite {

namespace {
constinit const IndexedDrawer indexed_drawer;
}  // namespace

const FrameDrawer* FrameDrawerFor(PixelFormat format) {
  return format == PixelFormat::kIndexed8 ? &indexed_drawer : nullptr;
}

}  // namespace tamblin::sprite
