// The paid edition's daily spin on the paid bundle: the tapped butterfly shows and grants the
// winner (committed at once), the others show the other prizes, a special item goes to an
// unowned one, later taps do nothing, every touch is swallowed and the screen closes itself.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "game/menus/daily/DailySpin.h"
#include "game/progress/DailySpinConfig.h"
#include "game/resources/PartNames.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "tests/game/menus/EconomyPopupsFixture.h"

namespace {

using Prize = DailySpinConfig::Prize;

// Plays the daily spin through its own methods and checks what it shows, grants and reports. A
// test fills the shared prize table, opens the spin in the fixture's view, runs frames until the
// butterflies take taps, then calls butterflyClicked directly. The outcome is read from the
// plates' icons, the stored purchase amounts, the played sounds and this watcher's counters. The
// prize table outlives a test, so the fixture empties it before and resets it after.
class SpinWatcher : public DailySpinDelegate {
 public:
  void onDailySpinShown() override { ++shown; }
  void onDailySpinClosed() override { ++closed; }
  int shown = 0, closed = 0;
};

class DailySpinTest : public EconomyPopupsTest {
 protected:
  void SetUp() override {
    EconomyPopupsTest::SetUp();
    resources->load({IMAGE_DAILY_SPIN, IMAGE_INAPP_STORE, ELEMENT_DAILY_SPIN});
    // Leaves a test with just the prizes it lists; the test of a wheel without prizes relies on
    // the table staying empty.
    config().prizes.clear();
  }
  void TearDown() override {
    config() = DailySpinConfig();
    EconomyPopupsTest::TearDown();
  }
  static DailySpinConfig& config() { return *DailySpinConfig::instance(); }
  // Reports to the fixture's watcher, whose counters run on across spins opened in the same test.
  DailySpin* open() {
    DailySpin* spin = DailySpin::create()->initWith(&watcher);
    view->addChild(spin);
    return spin;
  }
  static int32_t amountOf(const char* item) {
    return PurchaseHelper::getAmount(makeProductId(QvString::createWithUtf8(item, -1)));
  }
  static void setOwned(const std::string& item, bool owned) {
    PurchaseHelper::setState(makeProductId(QvString::createWithStdString(item)),
                             owned ? PurchaseHelper::kOwned : PurchaseHelper::kNotOwned, false);
  }
  // The icon a plate shows: the customization atlas's quad, its scale and the amount it carries.
  struct Shown {
    // -1 is what a missing plate or icon reads as, so a comparison with a real quad fails instead
    // of crashing.
    int32_t quad = -1;
    float scale = 0;
    std::string amount;
  };
  // Walks down from the plate: the named slot, its first child as the icon, the icon's first child
  // as the amount's plate, and that one's first child as the text. A missing icon returns the
  // defaults; a missing text leaves just the amount empty.
  static Shown shownOn(BaseElement* plate) {
    Shown shown;
    BaseElement* slot = plate ? plate->getChildWithName(PART_DAILY_SPIN_ICON) : nullptr;
    auto* icon = slot && slot->childrenCount() > 0 ? dynamic_cast<Image*>(slot->getChild(0)) : nullptr;
    if (!icon) return shown;
    shown.quad = icon->quad;
    shown.scale = icon->scaleX;
    BaseElement* amountPlate = icon->getChild(0);
    auto* text = amountPlate ? dynamic_cast<Text*>(amountPlate->getChild(0)) : nullptr;
    if (text && text->getString()) shown.amount = text->getString()->toStdString();
    return shown;
  }
  // Looks at the spin's direct children only; particles nested deeper would not be counted.
  int particlesIn(BaseElement* spin) const {
    int count = 0;
    for (int32_t i = 0; i < spin->childrenCount(); ++i) count += dynamic_cast<DailySpinParticles*>(spin->getChild(i)) ? 1 : 0;
    return count;
  }

  SpinWatcher watcher;
};

TEST_F(DailySpinTest, TheTappedButterflyShowsAndGrantsTheWinnerTheOthersTheRestInTableOrder) {
  config().prizes = {{DailySpinConfig::kBalloons, 4, 1, 1}, {DailySpinConfig::kCandyRain, 2, 1, 1},
                     {DailySpinConfig::kHints, 7, 1, 1}};
  config().totalProbab = 3;
  DailySpin* spin = open();
  // No frame has run yet, so the delegate must hear of the opening while the spin is being set up
  // or added.
  EXPECT_EQ(watcher.shown, 1);
  ASSERT_NE(spin->butterflyAt(3), nullptr);
  // A butterfly takes no touch until it has flown in, hence the same loop with the opposite
  // expectation after the frames.
  for (int i = 0; i < DailySpin::kButterflies; ++i) EXPECT_FALSE(spin->butterflyAt(i)->hasTouchMode(BaseElement::kTouchable));
  frames(300);  // the intro, the board and every butterfly's flight in: each can be tapped now
  for (int i = 0; i < DailySpin::kButterflies; ++i) EXPECT_TRUE(spin->butterflyAt(i)->hasTouchMode(BaseElement::kTouchable));
  // The wheel the tap will draw, from the same point of the random source.
  const int32_t before[3] = {amountOf("balloons"), amountOf("candyrain"), amountOf("hints")};
  // This list and the icons are indexed by prize kind, so they rely on balloons, candy rain and
  // hints being kinds 0, 1 and 2.
  const char* products[3] = {"balloons", "candyrain", "hints"};
  const int32_t icons[3] = {31, 32, 37};
  QvF::Random::seed(77);
  const std::deque<Prize> wheel = config().pickWheelPrizes();
  // The pick above used up random draws; without seeding again the tap could draw another wheel
  // than the one compared below.
  QvF::Random::seed(77);

  spin->butterflyClicked(spin->butterflyAt(2));
  ASSERT_TRUE(spin->isChosen());
  EXPECT_EQ(spin->chosenIndex(), 2);
  EXPECT_EQ(spin->chosenPrize().kind, wheel[0].kind);
  EXPECT_EQ(spin->chosenPrize().count, wheel[0].count);
  // Plate numbers by wheel position: the winner, wheel[0], sits on the tapped plate 2, and
  // wheel[1] to wheel[3] fill plates 0, 1 and 3 in turn. Four plates share three prizes, so at
  // least one kind appears twice.
  const int32_t order[4] = {2, 0, 1, 3};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(order[k]);
    const Shown shown = shownOn(spin->plateAt(order[k]));
    EXPECT_EQ(shown.quad, icons[wheel[k].kind]);
    EXPECT_EQ(shown.amount, std::to_string(wheel[k].count));
    // The winner's icon is at full size, the three others at 0.76.
    EXPECT_FLOAT_EQ(shown.scale, k == 0 ? 1.0f : 0.76f);
  }
  EXPECT_EQ(particlesIn(spin), 1);
  for (int kind = 0; kind < 3; ++kind) {
    // Only the winner's count is added. A prize on another plate is shown but not granted, even if
    // it is of the winner's kind.
    EXPECT_EQ(amountOf(products[kind]), before[kind] + (kind == wheel[0].kind ? wheel[0].count : 0)) << products[kind];
  }
  // Written through at once: a fresh read of the saved store has the prize.
  Preferences* saved = (new Preferences())->init();
  const int32_t savedCount = saved->getInt(makeProductId(QvString::createWithUtf8(products[wheel[0].kind], -1)));
  saved->release();
  // The second Preferences has just been released, so the shared pointer must be the fixture's own
  // again before amountOf is called below.
  Preferences::sharedInstance = prefs;
  EXPECT_EQ(savedCount, before[wheel[0].kind] + wheel[0].count);
  EXPECT_EQ(sounds.played, (std::vector<int32_t>{DailySpin::kStartSound, DailySpin::kChooseSound}));

  // A second tap changes nothing.
  spin->butterflyClicked(spin->butterflyAt(0));
  EXPECT_EQ(spin->chosenIndex(), 2);
  EXPECT_EQ(amountOf(products[wheel[0].kind]), before[wheel[0].kind] + wheel[0].count);
  EXPECT_EQ(sounds.played.size(), 2u);
}

TEST_F(DailySpinTest, ASpecialItemGoesToTheOneStillUnownedOrBecomesBalloons) {
  config().prizes = {{DailySpinConfig::kSpecialItem, 3, 1, 1}};
  config().totalProbab = 1;
  for (const bool spare : {true, false}) {
    SCOPED_TRACE(spare ? "only candyskin4 unowned" : "everything owned");
    // With spare set, candyskin4 alone is marked unowned, leaving one possible item to win;
    // otherwise the whole list is owned.
    for (const std::string& item : DailySpinConfig::specialItems()) setOwned(item, !(spare && item == "candyskin4"));
    const int32_t balloons = amountOf("balloons");
    DailySpin* spin = open();
    frames(240);
    spin->butterflyClicked(spin->butterflyAt(1));
    const Shown shown = shownOn(spin->plateAt(1));
    if (spare) {
      EXPECT_EQ(shown.quad, 80);
      // A special item stores an ownership state where balloons store a count, so it is compared
      // with kOwned and not with the prize's 3.
      EXPECT_EQ(amountOf("candyskin4"), PurchaseHelper::kOwned);
      EXPECT_EQ(amountOf("balloons"), balloons);
      EXPECT_EQ(spin->chosenPrize().kind, DailySpinConfig::kSpecialItem);
    } else {
      EXPECT_EQ(shown.quad, 31);
      // The prize keeps its count when it turns into balloons: 3 of the special item become 3
      // balloons, and chosenPrize reports the new kind.
      EXPECT_EQ(amountOf("balloons"), balloons + 3);
      EXPECT_EQ(spin->chosenPrize().kind, DailySpinConfig::kBalloons);
    }
    view->removeChild(spin);
  }
}

TEST_F(DailySpinTest, EveryTouchIsSwallowedAndTheScreenClosesItselfAfterTheReveal) {
  config().prizes = {{DailySpinConfig::kHints, 1, 1, 1}};
  config().totalProbab = 1;
  DailySpin* spin = open();
  // Swallowed before the first frame too, while no butterfly can be tapped yet.
  EXPECT_TRUE(spin->onTouchDown(5, 5, 0));
  frames(240);
  EXPECT_TRUE(spin->onTouchDown(320, 900, 0));
  // The touch at (320, 900) was taken by the screen but hit no butterfly, so nothing is chosen.
  EXPECT_FALSE(spin->isChosen());
  spin->butterflyClicked(spin->butterflyAt(3));
  // Stops at the first close; the limit of 600 frames turns a screen that stays open into a failed
  // check instead of an endless loop.
  for (int i = 0; i < 600 && watcher.closed == 0; ++i) frames(1);
  EXPECT_EQ(watcher.closed, 1);
  EXPECT_TRUE(spin->isMarkedForRemoval());
}

// A wheel without prizes closes at the tap instead of holding every touch for good.
TEST_F(DailySpinTest, ATapOnAWheelWithoutPrizesClosesIt) {
  DailySpin* spin = open();
  frames(300);
  spin->butterflyClicked(spin->butterflyAt(0));
  for (int i = 0; i < 600 && watcher.closed == 0; ++i) frames(1);
  EXPECT_EQ(watcher.closed, 1);
  // With no prize to show, the tapped butterfly gets no plate.
  EXPECT_EQ(spin->plateAt(0), nullptr);
}

}  // namespace
