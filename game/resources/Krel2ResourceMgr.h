#pragma once

#include <cstdint>

#include "qvframework/resources/ResourceMgr.h"

class QvString;

// The game's resource manager: the catalogue's table, the point scale of each resolution class
// and the class of this screen, and the game's rules: the two interface fonts (106 big, 110
// small) are chosen by the player's language and handed out wrapped in system fonts that draw
// what the language's bitmap font lacks; the game music follows a preference; levels queue
// what they need from a table.
class Krel2ResourceMgr : public ResourceMgr {
 public:
  // The screen-size manager must know the drawable size: it chooses the class.
  Krel2ResourceMgr* init() override;
  // 106 and 110 give the system font wrapping the current language's bitmap font (made again
  // when the language or the loaded font changes); other ids their loaded object.
  QvObject* getResource(int32_t id) const override;
  // Interface fonts are queued and unloaded in the current language's set.
  void queueResources(const int32_t* ids) override;
  void unloadResource(int32_t id) override;
  void unloadResources(const int32_t* ids) override;

  // The language's set for 106 and 110 ("en", "ko", "zh", "ja": the first set, "he" the third,
  // "ru" the fourth, any other language the second); any other id unchanged.
  static int32_t localizedFontId(int32_t id, const QvString* language);
  // The running application's resource manager, or null.
  static ResourceMgr* running();
  // The player's language ("PREFS_LOCALE"); "en" when none is stored.
  static QvString* currentLanguage();
  // Queues the listed track that the "PREFS_GAME_MUSIC" preference chooses, unless loaded.
  void queueGameMusic(const int32_t* ids);
  // Whether the level (pack and level counted from 0) needs the resource.
  static bool isResourceOfLevel(int32_t id, int32_t pack, int32_t level);
  // Queues the listed ids the level needs that are not loaded.
  void queueLevelResources(const int32_t* ids, int32_t pack, int32_t level);
  // Releases every loaded resource and both font wrappers.
  void releaseAll();
  // Releases the wrappers (they outlive managers: they are the process's).
  static void releaseFontWrappers();
};
