#pragma once

#include <cstdint>

#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/ResourceLookup.h"

// Entry `entry` of the game's strings table in the player's language; an empty string while the
// table is not loaded or lacks the entry.
inline QvString* gameString(int32_t entry) {
  QvString* text = getResourceString((STRINGS_TABLE << 16) | entry);
  return text ? text : QvString::createWithStdString("");
}
