#pragma once

#include <cstdint>

#include "game/store/AmazonShoppingProvider.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/TimelineDelegate.h"

class Button;
class MerchElement;
class ScrollableContainer;
class VBox;

class MerchElementDelegate {
 public:
  virtual ~MerchElementDelegate() = default;
  virtual void onMerchElementPressed(MerchElement* card) = 0;
};

class MerchLayoutDelegate {
 public:
  virtual ~MerchLayoutDelegate() = default;
  // 0 closed with the close button (at once); 1 and 2 the tab buttons, once the page has hidden.
  virtual void onMerchLayoutEvent(int32_t event) = 0;
  // A card was pressed: its product's page is to open.
  virtual void onMerchProductPressed(MerchElement* card) = 0;
};

// One merchandise product on the overlay's page: picture (or the shine until it arrives), title,
// price and buy badge. It listens to the provider from its build to its end, so a picture that
// arrives while the page is open replaces the shine.
class MerchElement : public BaseElement, public ButtonDelegate, public AmazonShoppingProviderDelegate {
 public:
  static constexpr float kWidth = 462;
  static MerchElement* create();
  MerchElement* initWithProduct(const amazon_shopping::ProductInfo& product, int32_t position);
  void setDelegate(MerchElementDelegate* owner) { delegate = owner; }
  const amazon_shopping::ProductInfo& getProduct() const { return product; }
  int32_t getIndex() const { return index; }
  void onButtonPressed(int32_t id) override;
  void onProductUpdated(AmazonShoppingProvider* provider, const amazon_shopping::ProductInfo& updated) override;
  void dealloc() override;

  MerchElementDelegate* delegate = nullptr;  // not retained
  amazon_shopping::ProductInfo product;
  BaseElement* pictureHolder = nullptr;
  int32_t index = -1;
  bool listening = false;

 private:
  void updatePicture();
};

// The overlay's merchandise page: a tall panel with the products' cards in a scrolling column,
// the two tab buttons to the other pages and the close button.
class MerchLayout : public BaseElement, public ButtonDelegate, public TimelineDelegate, public MerchElementDelegate {
 public:
  static constexpr int32_t kShow = 10, kHide = 11;
  enum : int32_t { kCloseButton = 0, kGreenTabButton = 1, kBlueTabButton = 2 };

  static MerchLayout* create();
  MerchLayout* init() override;
  void setDelegate(MerchLayoutDelegate* owner) { delegate = owner; }
  // Enabled, and the page pops in.
  void show();
  void onButtonPressed(int32_t id) override;
  void timelineFinished(Timeline* timeline) override;
  void onMerchElementPressed(MerchElement* card) override;

  MerchLayoutDelegate* delegate = nullptr;  // not retained
  int32_t closingButton = 0;
  BaseElement* panel = nullptr;
  VBox* list = nullptr;
  BaseElement* panelTab = nullptr;
  Button* tabButton1 = nullptr;
  Button* tabButton2 = nullptr;
  BaseElement* header = nullptr;
  ScrollableContainer* scroller = nullptr;

 private:
  void buildHeader();
  void buildList();
};
