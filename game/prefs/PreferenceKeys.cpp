/*
 * Builds the store's key strings during static initialisation, so other files' static initialisers
 * cannot count on them.
 */
#include "game/prefs/PreferenceKeys.h"

#include "qvframework/core/QvString.h"

namespace {

// Lives for the whole process.
QvString* newKey(const char32_t* text) {
  int32_t length = 0;
  while (text[length] != 0) ++length;
  return (new QvString())->initWithUtf32(text, length);
}

}  // namespace

// The empty U literal joined in front turns a plain text into UTF-32, which newKey takes.
#define KREL2_DEFINE_PREFERENCE_KEY(name, text) QvString* const name = newKey(U"" text);
KREL2_PREFERENCE_KEYS(KREL2_DEFINE_PREFERENCE_KEY)
#undef KREL2_DEFINE_PREFERENCE_KEY

QvString* const PREFS_CLOUD_STORAGE_ON = newKey(U"PREFS_CLOUD_STORAGE_ON");
QvString* const PREFS_CLOUD_NOTIFICATION_SHOWED = newKey(U"PREFS_CLOUD_NOTIFICATION_SHOWED");
