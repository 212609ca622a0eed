#include "game/social/BlitzDataProvider.h"

#include <json/json.h>

#include <algorithm>
#include <string>
#include <utility>

#include "game/media/SeamLog.h"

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

void BlitzDataProvider::addDelegate(BlitzDataProviderDelegate* delegate) {
  if (delegate && std::find(delegates_.begin(), delegates_.end(), delegate) == delegates_.end()) {
    delegates_.push_back(delegate);
  }
}

void BlitzDataProvider::removeDelegate(BlitzDataProviderDelegate* delegate) {
  delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), delegate), delegates_.end());
}

void BlitzDataProvider::tellDelegates(const std::function<void(BlitzDataProviderDelegate*)>& answer) {
  const std::vector<BlitzDataProviderDelegate*> listening = delegates_;
  for (BlitzDataProviderDelegate* delegate : listening) {
    if (std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end()) answer(delegate);
  }
}

void BlitzDataProvider::start() { SeamLog::record("BlitzDataProvider", "start"); }

void BlitzDataProvider::sync() { SeamLog::record("BlitzDataProvider", "sync"); }

void BlitzDataProvider::notifyChanged(int32_t status) {
  SeamLog::record("BlitzDataProvider", "notifyChanged " + std::to_string(status));
  tellDelegates([this, status](BlitzDataProviderDelegate* d) { d->onSyncFinished(this, false, status); });
}

void BlitzDataProvider::startGame(int64_t opponentPlayerId, int32_t) {
  SeamLog::record("BlitzDataProvider", "startGame " + std::to_string(opponentPlayerId));
  tellDelegates([](BlitzDataProviderDelegate* d) { d->onInvitationResult(Blitz::Game{}, false); });
}

void BlitzDataProvider::finishTurn(const Blitz::Game& game) {
  SeamLog::record("BlitzDataProvider", "finishTurn " + std::to_string(game.identifier));
  tellDelegates([&game](BlitzDataProviderDelegate* d) { d->onTurnResult(game, false); });
}

void BlitzDataProvider::requestReward(const Blitz::Game& game) {
  SeamLog::record("BlitzDataProvider", "requestReward " + std::to_string(game.identifier));
  tellDelegates([&game](BlitzDataProviderDelegate* d) { d->onRewardResult(game, false); });
}

void BlitzDataProvider::rejectGame(const Blitz::Game& game) {
  SeamLog::record("BlitzDataProvider", "rejectGame " + std::to_string(game.identifier));
}

namespace {

// The levels the tutorial match plays, in order.
const char* const kTutorialLevels[] = {"a_blitz_tut1b.xml", "a_blitz_tut2b.xml", "a_blitz_tut3.xml"};

bool isTutorialGame(const Blitz::Game& game) { return game.isTutorial(); }

}  // namespace

void BlitzDataProvider::addTutorialGame() {
  activeGames_.erase(std::remove_if(activeGames_.begin(), activeGames_.end(), isTutorialGame), activeGames_.end());
  Blitz::Game game;
  game.identifier = INT64_MIN;
  game.state = Blitz::Game::kStarted;
  for (const char* level : kTutorialLevels) game.levels.push_back({level, "1"});
  game.playerStates[0] = Blitz::Game::kPlayerStarted;
  game.playerStates[1] = Blitz::Game::kTurnDone;
  activeGames_.push_back(game);
  tellActiveGamesChanged();
}

void BlitzDataProvider::removeTutorialGame() {
  activeGames_.erase(std::remove_if(activeGames_.begin(), activeGames_.end(), isTutorialGame), activeGames_.end());
  tellActiveGamesChanged();
}

void BlitzDataProvider::setActiveGames(std::vector<Blitz::Game> games) {
  activeGames_ = std::move(games);
  tellActiveGamesChanged();
}

void BlitzDataProvider::tellActiveGamesChanged() {
  tellDelegates([this](BlitzDataProviderDelegate* d) { d->onActiveGamesChanged(this, activeGames_); });
}
