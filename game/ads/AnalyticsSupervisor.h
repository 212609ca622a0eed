#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "game/ads/AnalyticsEvents.h"

class QvDictionary;
class QvString;

// Adds a screen's own parameters to an event of the free-to-play table.
class AnalyticsSupervisorDelegate {
 public:
  virtual ~AnalyticsSupervisorDelegate() = default;
  // The older table's parameters: never asked for.
  virtual void fillAnalyticsParams(QvDictionary* /*parameters*/) {}
  virtual void fillAnalyticsParamsF2p(QvDictionary* parameters, const AnalyticsEventF2p* event) = 0;
};

// What the standard parameters read from the layers above the ads (progress, store, social).
// The application installs one at start-up; without one every such value reads 0 and nobody is
// logged in to the social network.
class AnalyticsParamsSource {
 public:
  struct ItemCounts {
    int32_t bought = 0;
    int32_t left = 0;
    int32_t used = 0;
  };
  struct SocialUser {
    bool loggedIn = false;
    // The local user known and the friend list loaded: friends is its length.
    bool friendsKnown = false;
    int32_t friends = 0;
    // Day, month, year; -1 each for a user without a birthday.
    std::array<int32_t, 3> birthday{{0, 0, 0}};
    std::string gender;
  };

  virtual ~AnalyticsParamsSource() = default;
  virtual int32_t levelsWon() = 0;
  virtual int32_t medals() = 0;
  virtual int32_t energy() = 0;
  virtual int32_t coins() = 0;
  virtual int32_t coinsSpent() = 0;
  // shortKey: "teleports", "bombs", "balloons" or "hints".
  virtual ItemCounts itemCounts(const char* shortKey) = 0;
  virtual int32_t clothesOwned() = 0;
  virtual int32_t blitzWon() = 0;
  virtual int32_t blitzPlayed() = 0;
  virtual SocialUser socialUser() = 0;
};

// The analytics front end: an event of the free-to-play table with its caller's parameters gets
// the game's standard ones and goes to the event client (the full set) and the session client
// (a short set of at most ten), as its mask says. Nothing is sent before startAnalyticsServices.
class AnalyticsSupervisor {
 public:
  static AnalyticsSupervisor* instance();

  // The older event table reaches no analytics service.
  void logEvent(QvString* event, AnalyticsSupervisorDelegate* delegate);
  void logEventWithParams(QvString* event, const std::function<void(QvDictionary*)>& fillParameters);

  // The event with the parameters its delegate (null for none) or filler adds.
  void logEventF2p(const AnalyticsEventF2p* event, AnalyticsSupervisorDelegate* delegate = nullptr);
  void logEventF2pWithParams(const AnalyticsEventF2p* event, const std::function<void(QvDictionary*)>& fillParameters);
  // By the event's name: a name outside the table is a programming error and stops the process.
  void logEventF2p(const char* event, AnalyticsSupervisorDelegate* delegate = nullptr);
  void logEventF2pWithParams(const char* event, const std::function<void(QvDictionary*)>& fillParameters);

  // Adds the standard parameters to a copy of the caller's and forwards it to the event's clients.
  void sendEvent(const AnalyticsEventF2p* event, QvDictionary* parameters);
  // The four social-network keys.
  void addFacebookUserParams(QvDictionary* parameters);
  // Starts both clients; called once by the root controller's initialisation.
  void startAnalyticsServices();
  // flags: kSessionClient or kEventsClient. Nothing before the start.
  void logAnalyticsEvent(QvString* name, QvDictionary* parameters, int32_t flags);

  // Not owned; null for none.
  void setParamsSource(AnalyticsParamsSource* source) { source_ = source; }
  bool isStarted() const { return started_; }
  // Tests: as before the start.
  void stopForTests() { started_ = false; }

  // Hears every event of the free-to-play table with its caller's parameters (tests and traces);
  // null for none.
  std::function<void(const char* event, QvDictionary* parameters)> listener;

 private:
  // The installed source, else one that reads 0 everywhere.
  AnalyticsParamsSource& source();
  QvDictionary* standardParams();
  QvDictionary* shortParams();

  AnalyticsParamsSource* source_ = nullptr;
  bool started_ = false;
};
