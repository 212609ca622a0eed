#include "game/level/model/LevelScoreGate.h"

#include <iterator>

#include "game/level/model/MapLoader.h"
#include "game/social/SocialSeams.h"
#include "game/store/ProductIds.h"
#include "qvframework/core/Md5.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"

LevelScoreGate* LevelScoreGate::instance() {
  static LevelScoreGate checker;
  return &checker;
}

std::string LevelScoreGate::packLeaderboard(int32_t pack) {
  static const char* const kKeys[] = {"forest_lb",      "sandy_dam_lb", "junkyard_lb",
                                      "city_park_lb", "underground_lb", "market_lb"};
  if (pack < 0 || pack >= static_cast<int32_t>(std::size(kKeys))) return "";
  // The game service's identifiers take the same prefix as the achievements'.
  return makeProductId(QvString::createWithStdString(kKeys[pack]), 1)->toStdString();
}

void LevelScoreGate::reportPackScore(int32_t score, int32_t pack) {
  const std::string leaderboard = packLeaderboard(pack);
  if (!leaderboard.empty()) GameCenterBridge::reportScore(score, leaderboard);
}

bool LevelScoreGate::isLevelGenuine(int32_t pack, int32_t level) {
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
