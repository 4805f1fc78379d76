/*
 * Keeps one process-wide pointer to the area window factory; installing swaps it and hands back
 * the previous one, so a caller can put it back.
 */
#include "playback/area_window.h"

#include <utility>

namespace tamblin::playback {

namespace {
AreaWindowFactory* installed_factory = nullptr;
}  // namespace

AreaWindowFactory* InstallAreaWindowFactory(AreaWindowFactory* factory) {
  return std::exchange(installed_factory, factory);
}

AreaWindowFactory* CurrentAreaWindowFactory() { return installed_factory; }

}  // namespace tamblin::playback
