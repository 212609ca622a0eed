#include "game/social/BlitzDataProvider.h"

#include <json/json.h>

#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Paths.h"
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
  const std::string directory = Platform::cachesDirectory();
  Platform::makeDirectories(directory);
  if (!Platform::writeFileAtomically(Platform::joinPath(directory, "blitz_cache"), text)) {
    Platform::logLine("blitz: could not write the cache");
    return;
  }
  if (Preferences* prefs = Preferences::sharedInstance) {
    prefs->setString(QvString::createWithStdString(md5Hex(text.data(), text.size())), U"PREFS_CH_VAL_STRING"_qs, false);
  }
}
