#include "game/social/CloudAccessor.h"
#include "game/map/MapSeams.h"

#include "game/media/EpisodeList.h"
#include "game/media/VideoSeams.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/EconomyPopupMaker.h"
#include "game/store/ServiceStandIns.h"
#include "game/media/SeamPopup.h"
#include "game/ads/AnalyticsSupervisor.h"
#include "qvframework/app/Application.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/Popup.h"

namespace MapSeams {
namespace {

Preferences* prefs() { return Preferences::sharedInstance; }

}  // namespace

std::vector<std::string>& calls() { return ServiceStandIns::calls(); }

void incrementInt(QvString* key) {
  if (prefs()) prefs()->addToInt(key);
}

void logEvent(const char* event, const EventParams& params) {
  // The parameters keep their order: event E with a=1 and b=2 is noted as "event E a=1 b=2".
  std::string line = std::string("event ") + event;
  for (const auto& [name, value] : params) line += " " + name + "=" + value;
  calls().push_back(line);
  // The callback borrows params by reference, so it has to run before logEvent() returns.
  AnalyticsSupervisor::instance()->logEventF2pWithParams(event, [&params](QvDictionary* dictionary) {
    for (const auto& [name, value] : params) {
      dictionary->setObjectForKey(QvString::createWithStdString(value), QvString::createWithStdString(name));
    }
  });
}

void synchronizeCloud() {
  calls().push_back("cloud synchronize");
  CloudAccessor::synchronize(false);
}

void playSound(int32_t soundId) {
  // Noted even when there is no application or sound manager to play it.
  calls().push_back("sound " + std::to_string(soundId));
  QvF::Application* app = QvF::Application::instance();
  if (app && app->soundMgr) app->soundMgr->playSound(soundId, 0, 1.0f);
}

// The leading :: picks the global function; without it this one would call itself.
bool isVideoPlayerSupported() { return ::isVideoPlayerSupported(); }

int64_t episodeNumberOf(const std::string& id) { return EpisodeListManager::instance()->indexOfEpisodeWithId(id); }

}  // namespace MapSeams

namespace {

// Only borrowed, so the factory has to stay alive until it is replaced or uninstalled with null.
MapPopupFactory* installedFactory = nullptr;

}  // namespace

void MapPopupFactory::install(MapPopupFactory* factory) { installedFactory = factory; }
MapPopupFactory* MapPopupFactory::installed() { return installedFactory; }

namespace standin {
namespace {

// made: the factory's popup; null makes a stand-in with the name.
Popup* notedPopup(const std::string& line, const char* name, Popup* made, PopupDelegate* closer) {
  MapSeams::calls().push_back("popup " + line);
  // A factory that answers null is treated like none at all. Both kinds of popup get the same name
  // and closer, so code that looks a popup up by name need not tell them apart, and both have been
  // shown by the time they are returned.
  Popup* popup = made ? made : createSeamPopupNamed(name);
  popup->delegate = closer;
  popup->setName(QvString::createWithUtf8(name, -1));
  popup->showInCurrentView();
  return popup;
}

MapPopupFactory* factory() { return MapPopupFactory::installed(); }

}  // namespace

Popup* Krel2Popup::createGatesUnlockPopup(GatesNode* node, PopupDelegate* closer) {
  // The factory is asked while the arguments are built, so anything it writes to the journal comes
  // before this popup's line.
  return notedPopup("GatesUnlock", "gates_unlock_popup", factory() ? factory()->createGatesUnlockPopup(node) : nullptr,
                    closer);
}

Popup* Krel2Popup::createSideGatesPopup(GatesNode* node, PopupDelegate* closer) {
  // Shares its popup name with the gates unlock popup; the journal line tells the two apart.
  return notedPopup("SideGates", "gates_unlock_popup", factory() ? factory()->createSideGatesPopup(node) : nullptr,
                    closer);
}

Popup* Krel2Popup::createRewardReceivedPopup(int32_t energy, int32_t coins, PopupDelegate* closer) {
  // Energy 5 and coins 100 are noted as "popup RewardReceived 5 100".
  return notedPopup("RewardReceived " + std::to_string(energy) + " " + std::to_string(coins), "RewardReceivedPopup",
                    factory() ? factory()->createRewardReceivedPopup(energy, coins) : nullptr, closer);
}

Popup* Krel2Popup::createCartoonRewardPopup(int32_t energy, int32_t coins, PopupDelegate* closer) {
  return notedPopup("CartoonReward " + std::to_string(energy) + " " + std::to_string(coins), "CartoonQuestionPopup",
                    factory() ? factory()->createCartoonRewardPopup(energy, coins) : nullptr, closer);
}

Popup* Krel2Popup::createMessagePopup(int32_t textId, PopupDelegate* closer) {
  return notedPopup("Message " + std::to_string(textId), "MessagePopup",
                    factory() ? factory()->createMessagePopup(textId) : nullptr, closer);
}

Popup* Krel2Popup::createChestGiftPopup(int32_t rewardType, int32_t amount, const std::string& product,
                                        PopupDelegate* closer) {
  // This popup comes from the economy maker, not from the map's factory. The product is handed to
  // the maker but left out of the journal line.
  EconomyPopupMaker* maker = EconomyPopupMaker::installed();
  return notedPopup("ChestGift " + std::to_string(rewardType) + " " + std::to_string(amount), "ChestGiftPopup",
                    maker ? maker->createChestGiftPopup(rewardType, amount, product.c_str()) : nullptr, closer);
}

}  // namespace standin
