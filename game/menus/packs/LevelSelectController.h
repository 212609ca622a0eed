#pragma once

#include <cstdint>

#include "game/menus/Krel2View.h"
#include "game/store/InAppPurchase.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/ui/Popup.h"
#include "qvframework/visual/TouchElement.h"

class Button;

// The paid edition's level grid of one pack (the pack pages' child view 0): 24 levels with their
// stars, numbers and medals, the chain over the four special levels with their purchase, and
// the pack's cartoon in the last cell.
class LevelSelectController : public Krel2View,
                              public ButtonDelegate,
                              public PopupDelegate,
                              public InAppPurchaseDelegate,
                              public TouchElementDelegate {
 public:
  enum ButtonId : int32_t { kBack = 0, kStore = 1, kCartoon = 2, kSpecialLock = 3, kFirstLevel = 4 };
  static constexpr int32_t kLevels = 24, kSpecialFirst = 20, kColumns = 5;
  static constexpr const char* kGridName = "lc";

  static LevelSelectController* create();
  LevelSelectController* initWithPack(View* parent, int32_t packIndex);
  void dealloc() override;
  void onActivated() override;
  void onViewShown() override;
  // A cloud merge changed the stored progress: the grid is built again from it.
  void update(float dt) override;

  void onButtonPressed(int32_t id) override;
  void popupClosed(Popup* popup) override;
  void popupClosePressed(Popup*) override {}
  void popupCustomButtonPressed(Popup* popup, int32_t buttonId) override;
  void purchaseSucceeded(QvString* product) override;
  // A cancelled purchase only takes the busy overlay away: left up, it would hold the screen.
  void purchaseCancelled(QvString*) override;
  void purchaseFailed(QvString* product, QvString* message) override;
  // The merchandise tooltip acts as the store button.
  void onTouchElementHit(int32_t id) override { onButtonPressed(id); }

  // The level's button in the grid; null outside 0..23.
  Button* levelButton(int32_t level) const;

  int32_t pack = 0;
  BaseElement* grid = nullptr;      // "lc", a child
  BaseElement* lock = nullptr;      // over the special levels; null once they are open
  Button* lockButton = nullptr;
  Button* cartoonButton = nullptr;
  BaseElement* bubble = nullptr;    // the cartoon's title when it cannot be watched
  BaseElement* tooltip = nullptr;   // the merchandise tooltip's holder
  bool cartoonAvailable = false;
  std::string method;  // how the special levels were opened, for their event

 private:
  void build();
  void addLevel(int32_t level);
  void addCartoon();
  void openSpecialLevels();
  void logEvent(const char* event);
};
