#pragma once

#include <cstdint>
#include <functional>

#include "game/menus/store/MerchCards.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/QvArray.h"
#include "qvframework/ui/ScrollableContainer.h"
#include "qvframework/visual/View.h"

class Button;
class ButtonDelegate;
class StoreCategory;
class StoreCustom;
class StoreElement;
class VBox;

// The scroll area of a category page: it opens scrolled to startOffset, and a touch stops the
// opening slide.
class CategoryScrollableContainer : public ScrollableContainer {
 public:
  static CategoryScrollableContainer* create();
  void onViewShown() override;
  bool onTouchDown(float touchX, float touchY, int32_t touchIndex) override;

  float startOffset = 0;
};

// A category page of the store screen: the powerups and customization pages slide their items
// in from the bottom when the page first runs, and rest at its top.
class CategoryView : public View {
 public:
  static constexpr float kSlideSeconds = 1.2f;
  static CategoryView* create();
  // Whichever comes first starts the slide: a run that draws only now and then (headless, a
  // screenshot) still finds the page at its top once the slide's time has passed.
  void update(float dt) override;
  void draw() override;

  bool slideStarted = false;
  CategoryScrollableContainer* slideTarget = nullptr;  // not retained: a child of the page

 private:
  void startSlide();
};

// The four power-up amounts of the store's bottom bar; they follow the item counters.
class PowerupsAmountListener : public BaseElement, public PurchaseHelper::PurchaseAmountChangedDelegate {
 public:
  static PowerupsAmountListener* create();
  void dealloc() override;
  void add(Button* button, QvString* product);
  void purchaseAmountChanged(const QvString* product, int32_t amount) override;

 private:
  struct Entry {
    Button* button;     // not retained: a sibling in the bar
    QvString* product;  // retained
  };
  std::vector<Entry> entries_;
  bool registered_ = false;
};

namespace StorePage {
// Button ids the page's delegate hears.
constexpr int32_t kBackButton = 1, kHintsButton = 3, kBombsButton = 4, kBalloonsButton = 5, kTeleportsButton = 6;

// The page of a category: the items' cards in rows of two under their section headers. The two
// lists are emptied and filled with the items shown; the requested subtype (0: none) is the
// section the page opens on. The sales page of the free edition opens with the royal bundle's card
// while it is on offer; onBundleBought hears that card's purchase. The merchandise page shows the
// provider's products; openProduct hears a product pressed.
CategoryView* createView(StoreCategory* category, View* parent, ButtonDelegate* delegate, int32_t requestedSubtype,
                         QvArray<StoreElement>* elements, QvArray<StoreCustom>* customs,
                         const std::function<void(BaseElement* card)>& onBundleBought = {},
                         const MerchCards::OpenProduct& openProduct = {});
// The four power-up buttons of the bottom bar, placed on the bar image, with their amounts.
void createPowerupsBar(BaseElement* bar, ButtonDelegate* delegate);
// The store's background, the scroll area's panel and shades, the back button and the bottom bar
// with the power-ups: what the main page and every category page share. Returns the panel's
// scroll area placed top units from the top, around content.
CategoryScrollableContainer* addFrame(View* page, BaseElement* content, float top, int32_t backButtonId,
                                      ButtonDelegate* delegate);
// The y of a store_f2p quad, the page's layout marks.
float quadY(int32_t quad);
}  // namespace StorePage
