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
// Cartoons play in the platform's video player (the movie player of this build).
bool isVideoPlayerSupported();
// The episode list's own number of an episode; -1 when the list does not know it.
int64_t episodeNumberOf(const std::string& episodeId);

}  // namespace MapSeams

// Stand-ins for the game's popups with the names the popups will have: each makes a bare popup
// with the given closer, names it, shows it in the current screen and notes the call.
namespace standin {

struct Krel2Popup {
  static Popup* createGatesUnlockPopup(GatesNode* node, PopupDelegate* closer);
  static Popup* createSideGatesPopup(GatesNode* node, PopupDelegate* closer);
  static Popup* createRewardReceivedPopup(int32_t energy, int32_t coins, PopupDelegate* closer);
  static Popup* createCartoonRewardPopup(int32_t energy, int32_t coins, PopupDelegate* closer);
  static Popup* createMessagePopup(int32_t textId, PopupDelegate* closer);
  // The chest's gift popup showing the reward (type and amount).
  static Popup* createChestGiftPopup(int32_t rewardType, int32_t amount, PopupDelegate* closer);
};

}  // namespace standin
