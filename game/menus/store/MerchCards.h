#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "game/ads/AdSeams.h"
#include "game/store/AmazonShoppingProvider.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/BaseElement.h"

// The merchandise page's cards, one per product of the provider, with their BUY and INFO buttons.
// It lives on the page: its buttons report to it, and it opens the pressed product.
class MerchCards : public BaseElement, public ButtonDelegate {
 public:
  using OpenProduct = std::function<void(const amazon_shopping::ProductInfo& product)>;
  enum Kind { kBuy = 0, kInfo = 1 };
  struct MerchButton {
    amazon_shopping::ProductInfo product;
    Kind kind;
  };
  // The ids of every merchandise button the process made; the last one given.
  static int32_t merchButtonCounter;

  static MerchCards* create(OpenProduct openProduct);
  BaseElement* createMerchCard(const amazon_shopping::ProductInfo& product);
  // Any press opens the product; BUY and INFO each say so in analytics, INFO with a tap.
  void onButtonPressed(int32_t id) override;

 private:
  int32_t addButton(const amazon_shopping::ProductInfo& product, Kind kind);

  OpenProduct openProduct_;
  std::map<int32_t, MerchButton> buttons_;
};

// A merchandise product pressed: its page opens in the browser, after a tap.
void openMerchProduct(const amazon_shopping::ProductInfo& product);

// A product's picture in the caches folder, as wide as the frame or, were it then too tall, as
// high; null when the file is missing or no picture.
BaseElement* createMerchImage(const amazon_shopping::ProductInfo& product, const BaseElement* frame);

// Waits in a card's picture frame for its product's picture: the spinner goes, the picture comes.
class AmazonProviderListener : public BaseElement, public AmazonShoppingProviderDelegate {
 public:
  static AmazonProviderListener* create(const amazon_shopping::ProductInfo& product, BaseElement* frame);
  void dealloc() override;
  void onProductUpdated(AmazonShoppingProvider* provider, const amazon_shopping::ProductInfo& product) override;

 private:
  amazon_shopping::ProductInfo product_;
  BaseElement* frame_ = nullptr;  // not retained: the listener is its child
  bool pictured_ = false;
};
