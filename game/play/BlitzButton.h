#pragma once

#include <cstdint>
#include <vector>

#include "game/play/ButtonWithBadge.h"
#include "game/social/BlitzGame.h"

// The map's entry to the Blitz mode, with a badge for the running matches that wait for the
// player: "!" while a reward waits to be collected, else the number of matches where it is the
// player's turn.
class BlitzButton : public ButtonWithBadge, public BlitzDataProviderDelegate {
 public:
  static constexpr int32_t kImage = 17, kBadgeImage = 19;  // quads of button_round

  // Listens to the Blitz data provider until it is destroyed.
  virtual BlitzButton* initWith(ButtonDelegate* delegate, int32_t id);
  void dealloc() override;
  void onActiveGamesChanged(BlitzDataProvider* provider, const std::vector<Blitz::Game>& games) override;

  // Some match waits for the player's turn or for its reward to be collected.
  bool hasNotification() const { return myTurnCount_ > 0 || rewardPending_; }
  int32_t getMyTurnCount() const { return myTurnCount_; }
  bool isRewardPending() const { return rewardPending_; }

 private:
  void refresh(const std::vector<Blitz::Game>& games);

  bool rewardPending_ = false;
  int32_t myTurnCount_ = 0;
};
