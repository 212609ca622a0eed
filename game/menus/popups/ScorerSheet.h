#pragma once

#include <string>
#include <vector>

#include "game/menus/popups/Krel2Popup.h"

// The platform achievement service's own screens, drawn in the game's popup frame: every
// achievement of the game with the signed-in player's percent (a check once completed), or every
// pack's leaderboard with the player's best score ("-" before any). Left by its close button or
// the back key. Named "scorer_achievements" / "scorer_leaderboards" for the trace.
// The service's sign-in sheet ("scorer_signin") asks the player to sign in: its sign-in button
// answers yes, its close button and back answer no; answered some other way, it leaves.
class ScorerSheet : public Krel2Popup {
 public:
  static ScorerSheet* createAchievements();
  static ScorerSheet* createLeaderboards();
  static ScorerSheet* createSignIn();
  // The service hands its sign-in sheet to the game once the menu is up: shown over it while the
  // service waits for an answer, and never twice at once.
  static void showSignInIfAsked();

  void onButtonPressed(int32_t buttonId) override;
  void update(float delta) override;
  void dealloc() override;

  // What the list shows, for tests: one row per entry, its label and its value ("40%", "done",
  // a score or "-").
  struct Row {
    std::string label;
    std::string value;
  };
  const std::vector<Row>& rows() const { return rows_; }

 private:
  static ScorerSheet* createWithRows(int32_t icon, int32_t titleEntry, std::vector<BaseElement*> rowElements,
                                     std::vector<Row> rows, const char* name);
  std::vector<Row> rows_;
  bool signIn_ = false;
  static ScorerSheet* shownSignIn_;  // not retained; cleared when it leaves
};
