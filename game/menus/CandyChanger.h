#pragma once

#include <cstdint>

#include "game/store/PurchaseHelper.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/TimelineDelegate.h"

class QvString;

class CandyChangerDelegate {
 public:
  virtual ~CandyChangerDelegate() = default;
  // A tap found no other owned skin: the menu opens the store.
  virtual void onCandyChanged() = 0;
};

// The candy beside the menu hero: each tap equips the next owned candy skin with a short pop.
class CandyChanger : public BaseElement, public PurchaseHelper::PurchaseStateChangedDelegate, public TimelineDelegate {
 public:
  static constexpr int32_t kSkinCount = 5;
  static constexpr int32_t kStateOwned = 1, kStateActive = 2;
  // The tap sounds, one of the two at random.
  static constexpr int32_t kTapSounds[2] = {356, 357};

  static CandyChanger* createWithDelegate(CandyChangerDelegate* delegate);
  virtual CandyChanger* initWithDelegate(CandyChangerDelegate* delegate);
  void dealloc() override;

  bool onTouchDown(float x, float y, int32_t touchIndex) override;
  bool onTouchMove(float x, float y, int32_t touchIndex) override;
  bool onTouchUp(float x, float y, int32_t touchIndex) override;
  void purchaseStateChanged(const QvString* product, int32_t state) override;
  void timelineFinished(Timeline* timeline) override;

  // A tap released on the changer: the next owned skin, else the store; ignored while busy.
  void tapped();
  // The skin after current in the cycle with the states it is given (full product ids), with
  // wrap-around; null when no other is owned. current may be "candyskinred" (outside the cycle).
  static QvString* nextSkin(const QvString* current);

  const QvString* currentSkin() const { return currentSkin_; }
  bool isBusy() const { return busy_; }

 private:
  bool contains(float x, float y) const;
  void showSkin();

  CandyChangerDelegate* delegate_ = nullptr;  // not retained
  QvString* currentSkin_ = nullptr;           // retained
  bool busy_ = false;
  bool pressed_ = false;
};
