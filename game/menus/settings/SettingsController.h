#pragma once

#include <cstdint>

#include "game/menus/settings/LanguageController.h"

class AnimatedButtonEx;

// What the settings page asks of the screen that opened it (the menu): a language change passes
// on to it once the page has rebuilt itself, and it hears when the page closes.
class SettingsDelegate : public LanguageDelegate {
 public:
  virtual void onSettingsClosed() {}
};

// The settings page over the menu: the sound and music toggles, the language button with the
// current language's flag, the progress and about buttons, the two game-service buttons and the
// back button. Its sub-pages (language 0, progress 1, about 2) are made anew at every visit.
class SettingsController : public SettingsPage, public LanguageDelegate {
 public:
  enum ButtonId : int32_t {
    kSoundsId = 0,
    kMusicId = 1,
    kLanguageId = 2,
    kProgressId = 3,
    kAboutId = 4,
    kAchievementsId = 5,
    kLeaderboardsId = 6,
    kBackId = 8
  };
  enum SubPage : int32_t { kLanguagePage = 0, kProgressPage = 1, kAboutPage = 2 };
  static constexpr int32_t kSoundsBit = 4;
  static constexpr int32_t kMusicBit = 2;

  // The menu then runs initWithParent and sets the delegate.
  static SettingsController* create();
  View* initWithParent(View* parent) override;
  void onActivated() override;
  void onButtonPressed(int32_t id) override;
  void onLanguageChanged(QvString* code) override;

  // Enabled, or half transparent and untouchable, by the game service's sign-in; the progress
  // page rebuilds its rows.
  void updateGameCenterButtons();

  SettingsDelegate* settingsDelegate = nullptr;  // not retained
  AnimatedButtonEx* leaderboardsButton = nullptr;  // in the tree
  AnimatedButtonEx* achievementsButton = nullptr;  // in the tree

 protected:
  View* createSubPage(int32_t index) override;

 private:
  void buildView();
  void setFlagImage(BaseElement* placeholder);
};
