#pragma once

#include <cstdint>
#include <map>

#include "game/play/PowerListUtils.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/QvObject.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/TimelineDelegate.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/TouchElement.h"

class BaseElement;
class Button;
class Text;

// What the list needs from its owner (the HUD, the daily spin): every button press, and
// whether the root plays a level now (the hint badge then shows a hint already paid for).
class PowerListDelegate : public ButtonDelegate {
 public:
  virtual bool isPlayingLevel() const = 0;
};

// The row of power-up buttons over the level: an expand/collapse arrow, the hint, balloons,
// bomb and teleport buttons, the store button, a tray and an optional tooltip. It slides open and
// shut, turns one power-up button into the selected one while its power mode is on (the arrow
// then cancels), and keeps its open/closed choice in the preferences between levels. It never
// acts on a press itself: every button reports its id to the delegate, who calls back. Its
// elements live in the owner's tree; the list holds them too.
class PowerList : public QvObject,
                  public TimelineDelegate,
                  public TouchElementDelegate,
                  public PurchaseHelper::PurchaseAmountChangedDelegate,
                  public PurchaseHelper::PurchaseStateChangedDelegate {
 public:
  enum State : int32_t { kCollapsed = 1, kExpanding = 2, kExpanded = 3, kCollapsing = 4 };
  enum ButtonId : int32_t {
    kToggleId = 0,
    kHintsId = 4,
    kBalloonsId = 6,
    kTeleportsId = 7,
    kBombsId = 8,
    kStoreId = 9,
    kCancelId = 15,
  };

  static PowerList* create();
  void dealloc() override;

  void createButtons(BaseElement* parent, PowerListDelegate* owner, bool blitzGame);
  void initForDailySpin(BaseElement* parent, PowerListDelegate* owner);
  // The start look and state from the preferences, at the start of each level.
  void resetState();

  void toggle();
  void expand();
  void collapse();
  // An id outside the list's buttons is recorded as the selection and touches nothing.
  void selectPower(int32_t id);
  void cancelSelection(bool expandAgain, bool clearSelection);

  void setVisible(bool visible);
  void setHintAvailable(bool available);
  // Locks the arrow, the hint and the store buttons (the owner recolours them).
  void setLocked(bool locked);
  // Every button and the tooltip take touches, or none does.
  void setTouchFlags(bool touchable);
  // The hint button may be used; the cancel button is blocked while it is not.
  void setEnabled(bool enabled);
  BaseElement* getTooltip() const { return tooltip; }
  // The button of the id, or null (ids outside the list included).
  Button* getButton(int32_t id) const;
  void playHintIconAnimation();
  void setBouncing(bool bouncing);
  void updateAmounts();

  void purchaseAmountChanged(const QvString*, int32_t) override { updateAmounts(); }
  void purchaseStateChanged(const QvString*, int32_t) override { updateAmounts(); }
  void timelineFinished(Timeline* timeline) override;
  // The tooltip's touch area.
  void onTouchElementHit(int32_t id) override;

  Image* tray = nullptr;
  Image* tooltip = nullptr;
  PowerListUtils::ExpandCollapseCancelButton* arrowButton = nullptr;
  bool hintAvailable = false;
  Button* hintButton = nullptr;
  Button* candyRainButton = nullptr;  // never built
  Button* balloonButton = nullptr;
  Button* bombButton = nullptr;
  Button* teleportButton = nullptr;
  Button* storeButton = nullptr;
  bool dailySpin = false;
  int32_t lastState = 0;
  int32_t state = 0;
  bool lastSelectionActive = false;
  bool selectionActive = false;
  int32_t selectedId = 0;
  int32_t mode = 0;
  bool locked = false;
  bool enabled = true;
  bool cancelBlocked = false;
  Text* naLabel = nullptr;
  PowerListUtils::ButtonMap buttons;
  std::map<Button*, int32_t> bounceTimelines;
  BaseElement* hintIcon = nullptr;

 private:
  bool compact() const { return dailySpin || blitz; }
  void createTooltipImage();
  void removeTooltip();
  void playOnListParts(int32_t timeline);
  void resetButton(int32_t id, Button* button, bool open);

  PowerListDelegate* owner = nullptr;
  BaseElement* parentElement = nullptr;
  bool blitz = false;
};
