#include "game/level/model/LevelDigestChecker.h"

#include "game/level/model/MapLoader.h"
#include "qvframework/core/Md5.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"

LevelDigestChecker* LevelDigestChecker::instance() {
  static LevelDigestChecker checker;
  return &checker;
}

bool LevelDigestChecker::isLevelValid(int32_t pack, int32_t level) {
  const Entry* expected = nullptr;
  for (const Entry& entry : digests()) {
    if (entry.pack == pack && entry.level == level) expected = &entry;
  }
  if (!expected) return false;
  // The file the map lists name for the level now: a list that points the level at another
  // file fails as surely as a changed file.
  QvMapLoader* loader = QvMapLoader::create(U"krel2"_qs, nullptr);
  QvString* name = loader->getMapName(pack + 1, level);
  if (!name || name->toStdString() != expected->file) return false;
  QvData* data = loader->getMapData(name);
  return data && md5Hex(data->bytes(), static_cast<std::size_t>(data->length())) == expected->digest;
}
