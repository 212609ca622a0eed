#pragma once

#include <cstdint>
#include <map>

#include "qvframework/core/Vector.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/visual/KeyFrame.h"

class BaseElement;
class Button;
class ButtonDelegate;
class FlashAnimation;
class Image;
class QvString;
class Timeline;
class TimelineDelegate;

// The pieces of the power-up list, also used by the store for its own power-up buttons. Places
// come from the HUD atlas: c(n) is the centre of its quad n; every list element is built at its
// closed place and slides to its open place by the list timelines.
namespace PowerListUtils {

using ButtonMap = std::map<int32_t, Button*>;

constexpr int32_t kHudElements = 40;  // "hud.pb"
constexpr float kSlideSeconds = 0.25f;

// Slots of the list's own timelines on every list element.
enum ListTimeline : int32_t { kOpen = 0, kClose = 1, kFadeOut = 2, kFadeIn = 3, kToStoreSlot = 4, kFromStoreSlot = 5 };

// Timelines of "hud.pb" the list plays.
enum HudTimeline : int32_t {
  kPowerPress = 4,
  kPowerRelease = 5,
  kPowerSelect = 6,
  kSelectedPress = 7,
  kSelectedRelease = 8,
  kPowerDeselect = 9,
  kStorePress = 10,
  kStoreRelease = 11,
  kExpandPress = 13,
  kExpandRelease = 14,
  kCancelPress = 15,
  kCancelRelease = 16,
  kHintIconGlow = 20,
};

// Quads of the HUD atlas.
enum HudQuad : int32_t {
  kTrayQuad = 15,
  kBalloonIcon = 34,
  kHintIcon = 35,
  kBombIcon = 36,
  kTeleportIcon = 37,
  kIconReference = 38,
  kArrowSlot = 39,
  kFirstSlot = 40,
  kStoreSlot = 44,
  kTooltipQuad = 48,
};

// The expand/collapse arrow, which turns into the cancel button while a power is selected.
class ExpandCollapseCancelButton : public AnimatedButtonEx {
 public:
  static constexpr int32_t kExpandId = 0;
  static constexpr int32_t kCancelId = 15;

  static ExpandCollapseCancelButton* create();
  void setExpandMode();
  void setCancelMode();
  bool isCancelMode() const { return buttonID == kCancelId; }
  // A mode switch during the press puts the button up again after the usual handling.
  bool onTouchUp(float x, float y, int32_t touchIndex) override;

  bool modeSwitched = false;

 private:
  void switchMode(int32_t press, int32_t release, int32_t id);
};

// c(quad) of the HUD atlas.
Vector slotCentre(int32_t quad);
// How far a list element slides from closed to open (negative: the list opens to the left).
float slideDistance(bool compact);
// Where an element designed at (x, y) stands while the list is closed.
Vector closedPosition(Vector designed);

Button* createPowerButton(ButtonDelegate* delegate, BaseElement* icon, int32_t slotQuad, int32_t id,
                          TimelineDelegate* timelineDelegate, ButtonMap* buttons, bool compact);
// A null animation is "hud.pb" kept to the two timelines. A map entry already there stays.
Button* createListButton(FlashAnimation* animation, ButtonDelegate* delegate, int32_t slotQuad, int32_t id,
                         int32_t pressTimeline, int32_t releaseTimeline, TimelineDelegate* timelineDelegate,
                         ButtonMap* buttons, bool compact);
ExpandCollapseCancelButton* createArrowButton(ButtonDelegate* delegate, TimelineDelegate* timelineDelegate,
                                              ButtonMap* buttons, bool compact);
// A callback key this long after the previous one. A callback track's first key only marks its
// start and never calls, so the first callback goes behind an empty key.
void addCallback(Timeline* timeline, float after, KeyFrameCallback callback);
// A 0.25 s move from one place to the other: the first key jumps, the second eases out.
Timeline* slide(Vector from, Vector to, TimelineDelegate* delegate);
// Open, close, fade out and fade in, from the element's current (closed) place.
void addListTimelines(BaseElement* element, TimelineDelegate* timelineDelegate, bool compact);
Image* createIcon(int32_t quad);
BaseElement* createHintIcon();
void setAmountText(Button* button, QvString* productId);
// Presses and releases the button's animation every cycle, a second apart; returns its slot.
int32_t addBounceTimeline(Button* button);

}  // namespace PowerListUtils
