#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "game/menus/Krel2View.h"
#include "qvframework/ui/ButtonDelegate.h"

class Achievement;
class Button;
class ScrollableContainer;
class VBox;

// The achievements screen (screen 11): the counter of completed achievements, a scrolling list
// of every visible achievement from the last registered (its gauge, a badge while it is new,
// title, description, and its reward: a plate while it is not complete, a button once it can be
// collected, the done badge once collected), the back and store buttons. Opened from the map;
// back leads to the map. Building it marks every achievement reviewed.
class AchievementController : public Krel2View, public ButtonDelegate {
 public:
  static constexpr int32_t kBackButtonId = 0;
  static constexpr int32_t kStoreButtonId = 100;
  // The store opens over the screen as its child view in this slot.
  static constexpr int32_t kStoreView = 0;
  static constexpr int32_t kAtlas = 114, kRewardLayout = 6, kLeaderboardAtlas = 225, kMusic = 361;
  // The list opens this far above the first row worth seeing.
  static constexpr float kScrollMargin = 30;

  static AchievementController* create();
  // Queues those of the screen's atlas, its reward layout, the leaderboard atlas, the menu music
  // and the map's common atlas (the status bar of the store it opens) not loaded yet.
  static void requestResources();

  View* initWithParent(View* parent) override;
  void dealloc() override;
  // Clears the stencil first: the gauges draw through stencil masks.
  void draw() override;
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;
  void onActivated() override;
  void onChildViewHidden(int32_t index) override;
  // Back, the store, or a row's reward button (the row number, 1 for the first row).
  void onButtonPressed(int32_t id) override;

  // What the list shows, for tests and the crawler's eyes.
  int32_t rowCount() const { return static_cast<int32_t>(rows_.size()); }
  // The achievement of row n (1 for the first row); null outside the list.
  Achievement* rowAchievement(int32_t row) const;
  // The reward button of row n while it waits to be pressed; null otherwise.
  Button* rewardButton(int32_t row) const;
  // Whether row n shows the done badge or the new badge.
  bool rowShowsDoneBadge(int32_t row) const;
  bool rowShowsNewBadge(int32_t row) const;
  float listScroll() const;
  // The list position of row n's top.
  float rowTop(int32_t row) const;
  std::string counterText() const;

 private:
  struct Row {
    Achievement* achievement = nullptr;
    Button* reward = nullptr;        // in the tree while not pressed
    BaseElement* element = nullptr;  // in the tree
  };

  void buildScreen();
  void addDecorations(float ornamentHeight);
  BaseElement* createRow(int32_t number, Achievement* achievement, bool unreviewed, bool unrewarded);
  void collectReward(int32_t row);

  BaseElement* root_ = nullptr;        // in the tree
  VBox* list_ = nullptr;               // in the tree
  ScrollableContainer* scroll_ = nullptr;  // in the tree
  BaseElement* counter_ = nullptr;     // in the tree
  std::map<int32_t, Row> rows_;        // by row number - 1
};
