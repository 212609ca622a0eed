#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/social/FacebookNetworkManagerDelegate.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/BaseElement.h"

class FacebookPlayer;
class FlashAnimation;
class HBox;
class ScrollableContainer;

// One tile of the friends' level leaderboard: the player's picture, rank and score on the level,
// the crown for the first; the player's own tile tinted.
class LeaderEntry : public BaseElement {
 public:
  static constexpr int32_t kElementFile = 91;
  static constexpr int32_t kCrownTimeline = 4;

  static LeaderEntry* create();
  LeaderEntry* initWithRank(int32_t newRank, std::shared_ptr<FacebookPlayer> player, int32_t pack, int32_t level);
  void update(float dt) override;

  int32_t rank = 0;
  bool isLocal = false;
  FlashAnimation* frame = nullptr;  // a child
  FlashAnimation* crown = nullptr;  // a child, rank 1 only
};

// The friends' level leaderboard, a strip at the bottom of the level start hub and of the
// level-won screen: the player and the friends who scored on the level, best first, in a
// scrolling row; or, logged out, the social network's connect button with its invitation.
// Each rebuilt row is traced as "leaderboard P-L ID:SCORE ...", best first.
class FBLevelLeaderboard : public BaseElement, public ButtonDelegate, public FacebookNetworkManagerDelegate {
 public:
  enum Location : int32_t { kLevelWon = 0, kStartHub = 1 };
  static constexpr int32_t kBackground = 225;
  static constexpr int32_t kConnectButton = 0;

  // Shows the game's message popup of a string (the menus install it; without one, nothing).
  using MessagePopup = void (*)(int32_t stringId);
  static void installMessagePopup(MessagePopup show);

  static FBLevelLeaderboard* create();
  FBLevelLeaderboard* initWithLocation(int32_t where);
  void dealloc() override;

  void setLevel(int32_t newPack, int32_t newLevel);
  void refresh();
  // "levwonscr", "startscr", else empty: the analytics' name of the location.
  static std::string locationText(int32_t where);

  void onButtonPressed(int32_t buttonId) override;
  void onLoggedIn(FacebookNetworkManager* manager) override;
  void onFriendsUpdated(FacebookNetworkManager* manager, const std::vector<FacebookPlayer*>& friends) override;

  int32_t pack = -1;
  int32_t level = -1;
  int32_t location = kStartHub;
  BaseElement* loginPanel = nullptr;       // a child
  ScrollableContainer* scroller = nullptr;  // a child
  HBox* row = nullptr;                      // the scroller's content
};
