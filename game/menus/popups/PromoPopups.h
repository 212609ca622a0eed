#pragma once

#include <cstdint>
#include <memory>

#include "game/ads/PromoConfig.h"
#include "game/menus/popups/Krel2Popup.h"

// The sibling game's announcement: the confirmation (type 1 with the release badge and the notify
// button), the contact choice (e-mail or phone through an entry alert), the share invitation and
// the final one pointing to its store page. Confirm leads to notify once its notify button was
// pressed, notify to share once a contact was confirmed. Each is autoreleased and built at
// creation; the caller sets the delegate and shows it.
class PromoPopup : public Krel2Popup {
 public:
  static constexpr int32_t kAtlas = 222;
  static constexpr int32_t kFirstButton = 10, kSecondButton = 11;

 protected:
  // The standard frame with a top piece of choice, the dim ground and the close button (returned).
  BaseElement* frameWith(int32_t topImage, float frameHeight);
  // The content column, hung from the frame's top centre.
  void addContent(BaseElement* content);
  // Swallowed like the base does while the popup flies in.
  bool flyingIn() const;
  // Whether timeline is the popup's own hide timeline.
  bool hiddenBy(const Timeline* timeline) const;
  // The next popup of the chain, reporting to this one's delegate, shown over the current view.
  void showNext(Popup* next);
  // Shares text at the share button's place, unless the game is in the background.
  void shareFromButton(const QvString* text);
};

class PromoConfirmPopup : public PromoPopup {
 public:
  static constexpr int32_t kTypeWithBadge = 1;
  static PromoConfirmPopup* create();
  PromoConfirmPopup* initWithType(int32_t type);
  void timelineFinished(Timeline* timeline) override;
  void onButtonPressed(int32_t buttonId) override;

  bool proceed = false;
  int32_t type = 0;
};

class PromoNotifyMePopup : public PromoPopup {
 public:
  static PromoNotifyMePopup* create();
  void timelineFinished(Timeline* timeline) override;
  void onButtonPressed(int32_t buttonId) override;
  // The entry alert of that tag (UIAlertViewDelegateImpl::kEmailTag or kPhoneTag); it answers on
  // a later main-thread pass.
  void openEntryAlert(int32_t tag);

  bool submitted = false;

 private:
  PromoNotifyMePopup* init();
  // One per popup, so that a second popup never frees the first one's while its alert is up.
  std::unique_ptr<UIAlertViewDelegateImpl> alertDelegate;
};

class PromoSharePopup : public PromoPopup {
 public:
  static PromoSharePopup* create();
  void onButtonPressed(int32_t buttonId) override;
  // The place in line the popup shows, 50000 to 99999.
  int32_t placeInLine = 0;

 private:
  PromoSharePopup* init();
};

class PromoFinalPopup : public PromoPopup {
 public:
  static PromoFinalPopup* create();
  void onButtonPressed(int32_t buttonId) override;

 private:
  PromoFinalPopup* init();
};
