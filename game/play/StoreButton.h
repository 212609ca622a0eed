#pragma once

#include <cstdint>

#include "game/play/ButtonWithBadge.h"
#include "game/store/StoreSales.h"
#include "qvframework/ui/ButtonDelegate.h"

// The store's round entry button with a badge counting the offers on sale (and the royal bundle
// while it is not bought). The first press of any store button hides the badges for the rest of
// the run.
class StoreButton : public ButtonWithBadge, public ButtonDelegate, public StoreSalesListener {
 public:
  static constexpr int32_t kImage = 16, kBadgeImage = 19;  // quads of button_round

  virtual StoreButton* initWith(ButtonDelegate* outerDelegate, int32_t id);
  void dealloc() override;
  void onSalesChanged() override;
  void onButtonPressed(int32_t id) override;

  int32_t getCount() const { return count_; }
  static bool isBadgeDismissed();
  // A new run: the badges show again (tests).
  static void resetBadgeDismissed();

 private:
  void recount();
  void refresh();

  int32_t count_ = 0;
  ButtonDelegate* outerDelegate_ = nullptr;
};
