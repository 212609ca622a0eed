#include "game/resources/Krel2ResourceMgr.h"

#include "game/resources/ResolutionClasses.h"
#include "game/resources/ResourceCatalogue.h"
#include "qvframework/visual/ScreenSizeMgr.h"

Krel2ResourceMgr* Krel2ResourceMgr::init() {
  ResourceMgr::init();
  for (int32_t cls = RESOLUTION_320_480; cls < kClassCount; ++cls) {
    if (cls != RESOLUTION_1024_768) scales[cls] = resolutionClassScale(cls);
  }
  setResourceTable(::resourceTable, RESOURCE_COUNT);  // the catalogue's, not the member
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  const DeviceResolution device = deviceResolutionForScreen(screen.screenSize.x, screen.screenSize.y);
  currentClass = device.resolutionClass;
  int32_t fallbacks = 0;
  while (fallbacks < 4 && device.fallbackClasses[fallbacks] != 0) ++fallbacks;
  setFallbackClasses(device.fallbackClasses, fallbacks);
  return this;
}
