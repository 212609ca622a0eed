#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/progress/MissionInstance.h"
#include "game/progress/MissionsConfig.h"
#include "game/progress/Rewards.h"
#include "qvframework/visual/TimelineDelegate.h"

class BaseElement;

// The player's missions: the active ones built from the configured definitions whose window is
// open, fed the game's events, closed when their reward is collected.
namespace Missions {

// Sends an integer event; the key's first word is its low half.
void report(int32_t eventId, int32_t value, uint32_t key0 = 0, uint32_t key1 = 0);

// One event as a listener hears it: the value of an integer argument is converted.
struct Event {
  int32_t id = 0;
  uint32_t key[2] = {0, 0};  // the low word first
  double value = 0;
  bool isFloat = false;
};

// Told when the set of missions changes and when a mission is completed.
class ManagerDelegate {
 public:
  virtual ~ManagerDelegate() = default;
  virtual void onMissionsChanged() = 0;
  virtual void onMissionCompleted() = 0;
};

class Manager : public ConfigDelegate, public TimelineDelegate {
 public:
  static Manager& instance();

  void onConfigUpdated(XMLNode* root) override;
  // The missions anew from the definitions in their window and the saved states; a closed one
  // stays out. Tells no delegate.
  void rebuildMissions();
  // Hands a game event to every mission; a mission it completes is announced.
  void processEvent(int32_t eventId, const EventArg& argument);
  // Every frame: keeps the three latest deadlines (the others close without reward), drops the
  // reviewed and the expired unfinished ones, adds the definitions whose window opened.
  void update();
  // Pays a completed mission's reward and closes it; nothing (none) for one not completed or
  // already closed.
  Rewards::Result collectReward(MissionInstance& mission);
  // Every closed completed mission counts as seen by the player.
  void markRewardedReviewed();
  // The fewest seconds any mission has left (-1 for one past its deadline); the largest number
  // when there is none.
  int64_t getMinSecondsLeft() const;
  // Sorts the missions by the start of their windows, keeping the order of equal starts.
  void sortByStart();
  void addDelegate(ManagerDelegate* delegate) { delegates.push_back(delegate); }
  void removeDelegate(ManagerDelegate* delegate);

  void timelineFinished(Timeline* timeline) override;
  // Forgets the missions and the waiting notices (tests start afresh).
  void clear();

  std::vector<std::unique_ptr<MissionInstance>> missions;
  std::vector<ManagerDelegate*> delegates;  // not retained
  // Hears every event after the missions did (tests and traces); null for none.
  std::function<void(const Event&)> listener;
  // Installed by the game: the completion notice's content for a description, named
  // "MissionNotifContainer"; the view notices slide over (null while none).
  std::function<BaseElement*(const std::string& description)> makeNotice;
  std::function<BaseElement*()> noticeView;
  // Notices waiting for the one sliding to leave (retained).
  std::deque<BaseElement*> notificationQueue;
  bool showingNotification = false;

 private:
  Manager();
  void announceCompleted(const MissionInstance& mission);
  bool removeFinishedMissions();
  bool addNewMissions();
  bool showNextNotification();
  void record(const Event& event);

  Event lastRecorded;
  uint64_t lastRecording = 0;  // SeamLog's number for it
};

}  // namespace Missions
