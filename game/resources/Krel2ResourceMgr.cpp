/*
 * Adapts the general resource manager to the game, mainly by translating or filtering ids before
 * the base class sees them. init sets the scales, the catalogue table and the screen's class, and
 * the queue methods then walk id lists ended by -1. Interface fonts take a detour: their id
 * becomes the current language's font id, and getResource hands out a SystemFont around the loaded
 * bitmap font. Those wrappers are static, so all managers in the process share them.
 */
#include "game/resources/Krel2ResourceMgr.h"

#include "game/prefs/PreferenceKeys.h"
#include "game/resources/LevelResources.h"
#include "game/resources/ResolutionClasses.h"
#include "game/resources/ResourceCatalogue.h"
#include "qvframework/app/Application.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/SystemFont.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

constexpr int32_t kGameMusicFirst = MUSIC_GAME_MUSIC_1;

// The system font made for one interface font, and the language's font it wraps. Main thread
// only: every text is made and laid out there.
struct FontWrapper {
  // Holds the reference from creation until clearWrapper releases it, so a pointer from
  // getResource should not be kept across a language change or releaseAll.
  SystemFont* font = nullptr;
  int32_t localizedId = -1;  // -1 while there is no wrapper
};

// Any id other than FONT_BIG gets the small font's wrapper, so callers must check first that the
// id is an interface font.
FontWrapper& wrapperOf(int32_t id) {
  static FontWrapper big;
  static FontWrapper small;
  return id == FONT_BIG ? big : small;
}

void clearWrapper(FontWrapper& wrapper) {
  qvClear(wrapper.font);
  wrapper.localizedId = -1;
}

}  // namespace

ResourceMgr* Krel2ResourceMgr::running() {
  QvF::Application* application = QvF::Application::existingInstance();
  return application ? static_cast<ResourceMgr*>(application->resourceMgr) : nullptr;
}

Krel2ResourceMgr* Krel2ResourceMgr::init() {
  ResourceMgr::init();
  for (int32_t cls = RESOLUTION_320_480; cls < kClassCount; ++cls) {
    // The 1024_768 class is skipped and keeps the scale it has after the base init.
    if (cls != RESOLUTION_1024_768) scales[cls] = resolutionClassScale(cls);
  }
  setResourceTable(::resourceTable, RESOURCE_COUNT);  // the catalogue's, not the member
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  const DeviceResolution device = deviceResolutionForScreen(screen.screenSize.x, screen.screenSize.y);
  currentClass = device.resolutionClass;
  // Counts the entries before the terminating 0; the limit of 4 keeps the loop inside the array.
  int32_t fallbacks = 0;
  while (fallbacks < 4 && device.fallbackClasses[fallbacks] != 0) ++fallbacks;
  setFallbackClasses(device.fallbackClasses, fallbacks);
  return this;
}

QvString* Krel2ResourceMgr::currentLanguage() {
  QvString* language = Preferences::sharedInstance ? Preferences::sharedInstance->getString(PREFS_LOCALE) : nullptr;
  return language ? language : U"en"_qs;
}

int32_t Krel2ResourceMgr::localizedFontId(int32_t id, const QvString* language) {
  if (id != FONT_BIG && id != FONT_SMALL) return id;
  const std::string code = language ? language->toStdString() : std::string();
  if (code == "en" || code == "ko" || code == "zh" || code == "ja") return id;
  // The language fonts must have consecutive ids after each base id: for 106, Hebrew is 108,
  // Russian 109, and other languages outside the first set 107.
  if (code == "he") return id + 2;
  if (code == "ru") return id + 3;
  return id + 1;
}

// Looks up the language's font in the base class first, then returns the cached wrapper or builds
// a new one. The method can be const because the wrappers are not members.
QvObject* Krel2ResourceMgr::getResource(int32_t id) const {
  const int32_t localized = localizedFontId(id, currentLanguage());
  QvObject* loaded = ResourceMgr::getResource(localized);
  if (id != FONT_BIG && id != FONT_SMALL) return loaded;

  FontWrapper& wrapper = wrapperOf(id);
  // The wrapper serves as long as it wraps the font loaded now for this language: an unloaded
  // or reloaded font is wrapped afresh rather than kept alive.
  if (wrapper.font && wrapper.localizedId == localized && wrapper.font->baseFont == loaded) return wrapper.font;
  clearWrapper(wrapper);
  auto* base = dynamic_cast<FontGeneric*>(loaded);
  // A font that is not loaded gives null and leaves the wrapper empty, so a later call tries again
  // once loading is done.
  if (!base) return nullptr;
  wrapper.font = (new SystemFont())->initWithFontIdAndBaseFont(id == FONT_SMALL ? U"FONT_SMALL"_qs : U"FONT_BIG"_qs, base);
  wrapper.localizedId = localized;
  return wrapper.font;
}

void Krel2ResourceMgr::queueResources(const int32_t* ids) {
  QvString* language = currentLanguage();
  for (const int32_t* id = ids; id && *id != -1; ++id) {
    const int32_t localized = localizedFontId(*id, language);
    // Testing the translated id matters: the first set's font may be loaded while the current
    // language's is not.
    if (!hasResource(localized)) queueResource(localized);
  }
}

void Krel2ResourceMgr::unloadResource(int32_t id) {
  // The language is read at the time of the call, so fonts must be unloaded before the preference
  // changes; afterwards this id means another language's font.
  const int32_t localized = localizedFontId(id, currentLanguage());
  if (hasResource(localized)) resources->unsetObjectAtIndex(localized);
}

void Krel2ResourceMgr::unloadResources(const int32_t* ids) {
  if (!ids) return;
  int32_t n = 0;
  while (ids[n] != -1) ++n;
  // Goes backwards, releasing in the reverse of the listed order; the count above is needed to
  // find the end.
  for (int32_t i = n - 1; i >= 0; --i) unloadResource(ids[i]);
}

void Krel2ResourceMgr::queueGameMusic(const int32_t* ids) {
  // The preference is an offset from the first track, with 0 as the first. If the chosen track is
  // not in the list, nothing is queued.
  const int32_t chosen = kGameMusicFirst + (Preferences::sharedInstance ? Preferences::sharedInstance->getInt(PREFS_GAME_MUSIC) : 0);
  for (const int32_t* id = ids; id && *id != -1; ++id) {
    if (*id == chosen && !hasResource(*id)) queueResource(*id);
  }
}

bool Krel2ResourceMgr::isResourceOfLevel(int32_t id, int32_t pack, int32_t level) {
  for (const int32_t* entry = levelResourceList(pack, level); *entry != -1; ++entry) {
    if (*entry == id) return true;
  }
  return false;
}

void Krel2ResourceMgr::queueLevelResources(const int32_t* ids, int32_t pack, int32_t level) {
  for (const int32_t* id = ids; id && *id != -1; ++id) {
    // The caller's list sets both the candidates and their order; the level's table only filters
    // it.
    if (isResourceOfLevel(*id, pack, level) && !hasResource(*id)) queueResource(*id);
  }
}

void Krel2ResourceMgr::releaseAll() {
  // Every slot is emptied; the array keeps its size, so a later loader thread never moves it.
  for (int32_t id = 0; id < resources->count(); ++id) resources->unsetObjectAtIndex(id);
  releaseFontWrappers();
}

void Krel2ResourceMgr::releaseFontWrappers() {
  for (int32_t id : {FONT_BIG, FONT_SMALL}) clearWrapper(wrapperOf(id));
}
