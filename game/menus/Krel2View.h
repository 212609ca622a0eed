#pragma once

#include <cstdint>
#include <vector>

#include "qvframework/ui/ScreenTransitions.h"
#include "qvframework/visual/View.h"

class FramebufferTexture2D;
class QvDictionary;

// Switches views at once like its base but draws nothing while it does: a screen opened on the
// way down a sub-view path never shows.
class NoDrawLegacyImmediateTransition : public LegacyImmediateTransition {
 public:
  static NoDrawLegacyImmediateTransition* createWithDelegate(ViewTransitionDelegate* delegate);
  void draw() override {}
};

// The base of every screen of the game: the parameters the root controller handed over at
// creation, a path of child views to open one level per activation (a deep link landing
// several screens down), a modal overlay over a frozen picture of the screen, and the way any
// screen asks the root controller for another screen.
class Krel2View : public View {
 public:
  // Through the application's root controller; true when the switch was taken (a switch during
  // a transition is refused).
  static bool showScreen(int32_t screen, QvDictionary* params);

  void dealloc() override;
  // Takes the root controller's current screen parameters.
  View* initWithParent(View* parent) override;
  void draw() override;
  void update(float dt) override;
  bool onTouchDown(float x, float y, int32_t touchIndex) override;
  bool onTouchUp(float x, float y, int32_t touchIndex) override;
  bool onTouchMove(float x, float y, int32_t touchIndex) override;
  void onActivated() override;
  void onTransitionFinished(View* from, View* to) override;

  // The overlay is shown over a picture of the screen taken at the next draw; until it marks
  // itself for removal only the overlay updates and takes touches. Callers set one only while
  // none is shown.
  void setOverlay(BaseElement* newOverlay);
  // Opens the first index without drawing; the child opens the rest when it is activated.
  void openSubViewPath(const std::vector<int32_t>& path);
  void showChildViewImmediately(int32_t index);

  QvDictionary* screenParams = nullptr;  // retained; null when opened without parameters
  // Still to be opened, first entry first; an owner fills it before the screen is activated.
  std::vector<int32_t> subViewPath;
  ViewTransitionInterface* savedTransition = nullptr;  // retained
  BaseElement* overlay = nullptr;                      // retained
  FramebufferTexture2D* snapshot = nullptr;            // owned; null without a graphics context
  bool snapshotRequested = false;
};
