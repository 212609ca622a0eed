#pragma once

#include <cstdint>
#include <string>

#include "game/store/EnergyHelper.h"
#include "game/store/PurchaseHelper.h"
#include "game/social/BlitzHelper.h"
#include "qvframework/visual/BaseElement.h"

class AnimatedMoney;
class ButtonDelegate;
class HorizontallyStretchableImage;
class Image;
class RectangleElement;
class Text;

// The indicators of the status bar. Each listens to the service that owns its value from its
// creation to its dealloc; with a button id and a delegate the coin and energy indicators are
// buttons on "map_common_animation.pb" (press 0, release 1) with a ribbon behind them.

// The coin balance, counted by an AnimatedMoney. A screen that lets coins fly to the counter
// holds them back as pending coins and flushes them when they arrive.
class CoinsIndicator : public BaseElement, public PurchaseHelper::PurchaseAmountChangedDelegate {
 public:
  static CoinsIndicator* create();
  CoinsIndicator* initWithBidDelegate(int32_t buttonId, ButtonDelegate* delegate);
  void dealloc() override;

  void purchaseAmountChanged(const QvString* product, int32_t amount) override;
  void layout();
  void setPendingCoins(int32_t amount);
  void flushPendingCoins();

  AnimatedMoney* text = nullptr;
  HorizontallyStretchableImage* ribbon = nullptr;  // only on a button
  BaseElement* icon = nullptr;                     // the coin
  int32_t pending = 0;

 private:
  float ribbonWidth() const;
};

// The energy with its circular gauge; "∞" while energy is unlimited.
class EnergyIndicator : public BaseElement, public EnergyHelper::EnergyChangedDelegate {
 public:
  // A circular gauge filled clockwise from 12 o'clock: the fill image drawn through a stencil
  // the two half-gauge mask rectangles write, turned by the percent.
  class Indicator : public BaseElement {
   public:
    static Indicator* create();
    // Glow id 0: no glow.
    Indicator* initWith(int32_t glowId, int32_t baseId, int32_t fillId);
    void dealloc() override;
    void setPercent(float percent);
    void draw() override;

    Image* glow = nullptr;
    Image* base = nullptr;
    Image* fill = nullptr;
    RectangleElement* firstMask = nullptr;   // the right half at 0 degrees
    RectangleElement* secondMask = nullptr;  // the left half at 0 degrees
    uint32_t comparison = 0;                 // GL_EQUAL or GL_NOTEQUAL
  };

  static constexpr int32_t kSteps = 10;
  static constexpr float kRibbonGap = 15, kRightGap = 10, kGaugeGap = 12;

  static EnergyIndicator* create();
  EnergyIndicator* initWith(int32_t buttonId, ButtonDelegate* delegate);
  void dealloc() override;

  void energyChanged(int32_t current) override;
  void updateFillPercent(int32_t current);
  // The gauge's percent for an energy: up to the next whole tenth of the pool, 100 when
  // unlimited; a pool of 0 or less (not the unlimited mark) shows full, said once.
  static float fillPercentFor(int32_t current);

  HorizontallyStretchableImage* ribbon = nullptr;
  Text* text = nullptr;
  Indicator* gauge = nullptr;
  float fillPercent = 0;
};

// The total medal count, read once.
class MedalsIndicator : public BaseElement {
 public:
  static MedalsIndicator* create();
  MedalsIndicator* initWithIcon(int32_t iconId, int32_t count);
  void update(float dt) override;

  Image* icon = nullptr;
  Text* text = nullptr;
};

// The Blitz wins; follows BlitzHelper's count only once the Blitz tutorial was shown.
class BlitzTimesWonIndicator : public MedalsIndicator, public BlitzHelper::TimesWonChangedDelegate {
 public:
  static BlitzTimesWonIndicator* create();
  BlitzTimesWonIndicator* initWithWins();
  void dealloc() override;
  void blitzTimesWonChanged(int32_t wins) override;
};
