#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Popup;
class PopupDelegate;
class QvString;
class GatesNode;

// What the map asks of services that are still stand-ins (cloud, analytics journal, sounds,
// video) and of popups that do not exist yet. Each seam does the least that keeps the
// map's state right and writes its call as one line into calls(), so that the map's answers can
// be checked; the grown services take their place one by one.
namespace MapSeams {

// One line per call, in order, in the store stand-ins' journal (ServiceStandIns::calls):
// "event MAP_GENERGATE_OPENED gate_number=1 method=money", "popup GatesUnlock", ...
std::vector<std::string>& calls();

// An integer preference plus one (no commit).
void incrementInt(QvString* key);

using EventParams = std::vector<std::pair<std::string, std::string>>;
void logEvent(const char* event, const EventParams& params);
void synchronizeCloud();
// Plays an effect once at full volume on the application's sound manager ("sound 346").
void playSound(int32_t soundId);
// Cartoons play in the platform's video player view (the game's one answer to that).
bool isVideoPlayerSupported();
// The episode list's own number of an episode; -1 when the list does not know it.
int64_t episodeNumberOf(const std::string& episodeId);

}  // namespace MapSeams

// The game's popups the map shows, made above the map (the menus install their factory at
// start-up). Each answers a popup not yet shown; the map names it, sets its closer and shows it.
class MapPopupFactory {
 public:
  virtual ~MapPopupFactory() = default;
  virtual Popup* createGatesUnlockPopup(GatesNode* node) = 0;
  virtual Popup* createSideGatesPopup(GatesNode* node) = 0;
  virtual Popup* createRewardReceivedPopup(int32_t energy, int32_t coins) = 0;
  virtual Popup* createCartoonRewardPopup(int32_t energy, int32_t coins) = 0;
  virtual Popup* createMessagePopup(int32_t textId) = 0;

  // Not owned; null uninstalls (the map then shows stand-ins with the popups' names).
  static void install(MapPopupFactory* factory);
  static MapPopupFactory* installed();
};

// The map's popups: each comes from the installed factory (else a stand-in with the popup's
// name; the chest's gift popup is always one), gets the given closer, its name, is shown in the
// current screen and its call noted.
namespace standin {

struct Krel2Popup {
  static Popup* createGatesUnlockPopup(GatesNode* node, PopupDelegate* closer);
  static Popup* createSideGatesPopup(GatesNode* node, PopupDelegate* closer);
  static Popup* createRewardReceivedPopup(int32_t energy, int32_t coins, PopupDelegate* closer);
  static Popup* createCartoonRewardPopup(int32_t energy, int32_t coins, PopupDelegate* closer);
  static Popup* createMessagePopup(int32_t textId, PopupDelegate* closer);
  // The chest's gift popup showing the reward (type, amount and the in-app item's product).
  static Popup* createChestGiftPopup(int32_t rewardType, int32_t amount, const std::string& product,
                                     PopupDelegate* closer);
};

}  // namespace standin
