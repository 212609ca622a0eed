#pragma once

#include <cstdint>

#include "game/menus/blitz/BaseBlitzController.h"
#include "game/menus/blitz/BlitzLists.h"
#include "qvframework/ui/ButtonDelegate.h"

// The finished matches; a row's rematch button invites the same opponent to a new match, which
// then counts as a rematch.
class BlitzHistoryController : public BaseBlitzController, public ButtonDelegate, public HistoryGamesListDelegate {
 public:
  enum ButtonId : int32_t { kBack = 0 };
  static constexpr float kListTop = 120, kListMargin = 270;

  static BlitzHistoryController* create();
  View* initWithParent(View* parent) override;

  void onActivated() override;
  void onButtonPressed(int32_t buttonId) override;
  void onCompletedGameRestartPressed(const Blitz::Game& game) override;
  void playGame(const Blitz::Game& game) override;
  void onBackPressed() override;

  HistoryGamesList* list = nullptr;  // a child
};
