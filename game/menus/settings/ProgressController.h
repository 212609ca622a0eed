#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/menus/settings/SettingsPage.h"
#include "game/social/BlitzGame.h"
#include "game/store/InAppHelper.h"

class ScrollableContainer;
class VBox;

// The progress page: a scrolling column of long buttons acting on the saved progress and the
// accounts (reset, cloud save, restore purchases, Blitz challenges, social-network logout). Its
// rows follow the current state; it rebuilds them whenever a sub-page closes or the settings
// page asks.
class ProgressController : public SettingsPage, public InAppPurchaseDelegate, public BlitzDataProviderDelegate {
 public:
  enum ButtonId : int32_t { kResetId = 0, kCloudId = 1, kBlitzId = 2, kRestoreId = 3, kLogoutId = 5, kBackId = 7 };
  enum SubPage : int32_t { kResetPage = 0, kBlitzDisablePage = 1, kCloudPage = 2 };
  static constexpr float kMaxScrollHeight = 760;

  // What decides the rows.
  struct State {
    bool cloudAvailable = false;
    bool cloudOn = false;
    bool blitzTutorialShown = false;
    bool blitzOn = false;
    bool socialLoggedIn = false;
  };
  struct Row {
    int32_t stringEntry;
    int32_t id;
  };
  // The rows in order for the state.
  static std::vector<Row> rowsFor(const State& state);
  // The services' current answers.
  static State currentState();

  static ProgressController* create();
  View* initWithParent(View* parent) override;
  void update(float dt) override;
  void onChildViewHidden(int32_t index) override;
  void onButtonPressed(int32_t id) override;

  // During a restore: what was restored is granted by the catalogue before it gets here.
  void purchaseSucceeded(QvString*) override {}
  void purchaseCancelled(QvString*) override {}
  void purchaseFailed(QvString*, QvString*) override {}
  void restoreFinished() override;
  void restoreFailed(QvString* message) override;
  void restoreCancelled() override;
  void onProfileVisibilityChanged(BlitzDataProvider* provider, int32_t mode, bool ok) override;

  VBox* content = nullptr;                  // in the scroll container
  ScrollableContainer* scroller = nullptr;  // in the tree
  bool refreshPending = false;

 protected:
  View* createSubPage(int32_t index) override;

 private:
  // The column in its scroll container, added at the child index (-1: last).
  void buildContent(int32_t at);
  void rebuildContent();
};
