#include "game/social/BlitzDataProvider.h"

#include <json/json.h>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/SavedFile.h"
#include "qvframework/core/Md5.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"

BlitzDataProvider* BlitzDataProvider::instance() {
  static BlitzDataProvider provider;
  return &provider;
}

void BlitzDataProvider::saveCache() {
  Json::Value root(Json::objectValue);
  root["toFinishGames"] = Json::Value(Json::arrayValue);
  root["toRejectGames"] = Json::Value(Json::arrayValue);
  const std::string text = Json::writeString(Json::StreamWriterBuilder(), root);
  // Said with its path and reason, and its temporaries of killed runs removed, like other saves.
  const Platform::SavedFile cache(Platform::joinPath(Platform::cachesDirectory(), "blitz_cache"), "blitz cache");
  if (!cache.write(text)) return;
  if (Preferences* prefs = Preferences::sharedInstance) {
    prefs->setString(QvString::createWithStdString(md5Hex(text.data(), text.size())), U"PREFS_CH_VAL_STRING"_qs, false);
  }
}
