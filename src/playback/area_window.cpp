#include "playback/area_window.h"

namespace tamblin::playback {

namespace {
AreaWindowFactory* installed_factory = nullptr;
}  // namespace

AreaWindowFactory* InstallAreaWindowFactory(AreaWindowFactory* factory) {
  AreaWindowFactory* previous = installed_factory;
  installed_factory = factory;
  return previous;
}

AreaWindowFactory* CurrentAreaWindowFactory() { return installed_factory; }

}  // namespace tamblin::playback
