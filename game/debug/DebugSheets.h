#pragma once

#include <cstdint>
#include <iterator>

#include "game/resources/Krel2ResourceMgr.h"
#include "qvframework/app/Application.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/ScreenSizeMgr.h"

// What the debug sheets share: loading what they draw (the screens that show the same loaded it
// in the game), in the order given, and a sheet the size of the extended screen.
namespace DebugSheets {

template <std::size_t N>
void loadResources(const int32_t (&ids)[N]) {
  ResourceMgr* manager = QvF::Application::instance()->resourceMgr;
  for (int32_t id : ids) {
    // The fonts of the language spoken (the game's screens queue them so).
    const int32_t localized = Krel2ResourceMgr::localizedFontId(id, Krel2ResourceMgr::currentLanguage());
    if (manager && !manager->hasResource(localized)) manager->loadResource(localized, true);
  }
}

// The same for a -1 ended list.
inline void loadResourceList(const int32_t* ids) {
  ResourceMgr* manager = QvF::Application::instance()->resourceMgr;
  for (; manager && *ids != -1; ++ids) {
    if (!manager->hasResource(*ids)) manager->loadResource(*ids, true);
  }
}

// Autoreleased.
template <class Sheet>
Sheet* createScreenSized() {
  auto* sheet = new Sheet();
  sheet->init();
  qvAutorelease(sheet);
  const Vector size = ScreenSizeMgr::instance().extendedSize;
  sheet->setSize(size.x, size.y);
  return sheet;
}

}  // namespace DebugSheets
