#pragma once

#include <cstdint>

#include "game/menus/Krel2View.h"
#include "qvframework/ui/ButtonDelegate.h"

class AnimatedButtonEx;

// What the settings pages share: the dimmed, tinted backdrop over the screen below, the round
// back button in the bottom-left corner and the back key, which closes the page unless the busy
// overlay is up (a restore or a sync still has to answer).
class SettingsPage : public Krel2View, public ButtonDelegate {
 public:
  // The atlases and element files the pages draw.
  static constexpr int32_t kBigFont = 106;
  static constexpr int32_t kSmallFont = 110;
  static constexpr int32_t kButtonShort = 194;
  static constexpr int32_t kButtonLong = 192;
  static constexpr int32_t kButtonRound = 193;
  static constexpr int32_t kMenuAssets = 208;
  static constexpr int32_t kMainAssets = 178;
  static constexpr int32_t kAboutAssets = 65;
  static constexpr int32_t kTapSound = 356;
  static constexpr int32_t kMenuMusic = 361;

  // Always consumed: the active sub-page gets it first; a page closes unless the busy overlay
  // is shown.
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;

  // One of the two menu taps, drawn through the engine's random source.
  static void playTap();
  static void playSound(int32_t id);

 protected:
  // The dimming overlay and the tinted backdrop, as the first children.
  void addBackdrop();
  // The round back button pinned to the screen's bottom-left corner.
  AnimatedButtonEx* addBackButton(int32_t id);
  // A yes-or-no page: the backdrop, the question (blue, fitted to the screen) over the two answer
  // buttons in a centred column, and the back button.
  void addQuestionPage(int32_t questionEntry, int32_t yesId, int32_t noId, int32_t backId);
  // Creates the sub-page for the index (autoreleased; null: none) before it shows; removed
  // again when hidden.
  void onBeforeChildViewShow(int32_t index) override;
  void onChildViewHidden(int32_t index) override;
  virtual View* createSubPage(int32_t) { return nullptr; }

  // The back key does nothing while the busy overlay is shown (the settings and the progress
  // page, where a restore or a sync may be waiting).
  bool backWaitsForBusyOverlay = false;
};
