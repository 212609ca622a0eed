// The calendar's looks: a banner pack's pictures piece by piece, each missing one replaced by the
// shipped piece, the banner's tap, and the screen choosing its look by the pack it finds.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/ads/AnalyticsSupervisor.h"
#include "game/ads/Banner.h"
#include "game/ads/DailyBannerSystem.h"
#include "game/menus/daily/DailySpinFtp.h"
#include "game/menus/daily/DailyViewBuilder.h"
#include "game/progress/DailySpinFtpConfig.h"
#include "platform/FileSystem.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/Image.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/menus/DailyBannerPackFixture.h"

namespace {

// Builds the calendar from banner packs that lack certain pictures and checks which pieces come
// from the pack and which from the shipped look. build() asks a builder for the pieces in one
// fixed order, since a piece that falls back changes what later ones get, and notes the origin of
// each. Further tests cover a day's figure, the logged banner tap and the screen's own choice of
// look. The banner system and its pack store are shared, so tear-down resets both.
const Rewards::Result kReward = {Rewards::kGold, 50, ""};

// Whether the element is a picture of the pack (its texture read from the archive).
bool fromPack(BaseElement* element) {
  // The texture's type gives the origin away: pictures read from the archive use ZippedTexture2D.
  // A null element or one that is not an Image counts as not from the pack.
  auto* image = dynamic_cast<Image*>(element);
  return image && dynamic_cast<ZippedTexture2D*>(image->texture);
}
// Whether the day card is drawn from the pack's pictures.
bool packCard(BaseElement* cell) { return dynamic_cast<DSFSupportCustomizable*>(cell) != nullptr; }

class DailyViewBuilderTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch();
    root = BaseElement::create();
    // Held by the fixture until qvClear in TearDown, because the pieces under test are added to
    // it.
    root->retain();
  }
  void TearDown() override {
    qvClear(root);
    DailyBannerSystem::resetInstance();
    // Removes the store that the calendar test installs, so the next test does not find packs
    // through it.
    DailyBannerSystem::setPackStore(nullptr);
    GameTest::TearDown();
  }
  // The names given are left out of the archive. The path is the same on each call, so a new pack
  // replaces the one before it.
  std::string pack(const std::set<std::string>& without = {}) {
    const std::string path = dataDir.file("pack.zip");
    EXPECT_TRUE(DailyBannerPack::write(path, without));
    return path;
  }
  // The pieces in the order the screen asks for them, today being day 0: the background, the
  // other days' cards, the header, the button's place, today's card, the banner.
  struct Look {
    bool background = false, header = false, banner = false;
    std::vector<bool> cells;
    int32_t button = 0;
  };
  Look build(ViewBuilder& builder) {
    Look look;
    // The background is added straight to the root, which may hold pieces of earlier cases; the
    // old child count is the index of the new one.
    const int32_t before = root->childrenCount();
    builder.addBackground(root);
    look.background = fromPack(root->getChild(before));
    // Slot 0 stays null until today's card is made last, so that the list still reads in day
    // order.
    std::vector<BaseElement*> cells(5);
    for (int32_t d = 1; d < 5; ++d) cells[d] = builder.createDayCell(d, 0, kReward, nullptr, nullptr, nullptr);
    BaseElement* layer = BaseElement::create();
    builder.addHeader(layer);
    look.header = fromPack(layer->getChild(0));
    // Asked for between the other days' cards and today's, so it reflects just the fallbacks that
    // happened up to here.
    look.button = builder.getButtonImage();
    cells[0] = builder.createDayCell(0, 0, kReward, nullptr, nullptr, builder.createDayDecoration(0));
    for (BaseElement* cell : cells) look.cells.push_back(packCard(cell));
    const int32_t withoutBanner = root->childrenCount();
    builder.applyBanner(root);
    // A refused banner adds no child, so a grown count is the sign that it was placed.
    look.banner = root->childrenCount() > withoutBanner;
    return look;
  }

  BaseElement* root = nullptr;  // retained
};

TEST_F(DailyViewBuilderTest, AMissingPictureFallsBackToTheShippedPiece) {
  const int32_t packButton = makeImageId(PromoViewBuilder::kMarkersAtlas, 1);
  const int32_t shippedButton = DefaultViewBuilder().getButtonImage();
  struct Case {
    const char* name;
    std::set<std::string> without;
    bool damaged;
    bool background, header, banner;
    std::vector<bool> cells;
    // The marker from the pack's look if nothing had fallen back when it was asked for. Without
    // day_3.png a card fails first and the shipped button comes; without banner.png the failure
    // comes after the button, which stays the pack's.
    int32_t button;
  };
  // day_selected.png matters to the other days' cards as well as today's: without it all five are
  // shipped ones.
  const Case cases[] = {
      {"a whole pack", {}, false, true, true, true, {true, true, true, true, true}, packButton},
      // Day 2's card falls back; the header and the cards after it still try their own.
      {"no day_3.png", {"day_3.png"}, false, true, true, false, {true, true, false, true, true}, shippedButton},
      {"no background.jpg", {"background.jpg"}, false, false, true, false, {true, true, true, true, true}, shippedButton},
      {"no banner.png", {"banner.png"}, false, true, true, false, {true, true, true, true, true}, packButton},
      {"no day_selected.png", {"day_selected.png"}, false, true, true, false, {false, false, false, false, false},
       shippedButton},
      {"a damaged archive", {}, true, false, false, false, {false, false, false, false, false}, shippedButton},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = pack(c.without);
    if (c.damaged) {
      std::string bytes = Platform::readFile(path).value_or("");
      // A zip archive keeps its directory at the end, so half a file cannot be opened as one and
      // each piece has to fall back.
      bytes.resize(bytes.size() / 2);
      Platform::writeFileAtomically(path, bytes);
    }
    PromoViewBuilder builder(path, "");
    const Look look = build(builder);
    EXPECT_EQ(look.background, c.background);
    EXPECT_EQ(look.header, c.header);
    EXPECT_EQ(look.cells, c.cells);
    EXPECT_EQ(look.button, c.button);
    EXPECT_EQ(look.banner, c.banner);
    // The banner goes up only if no piece has fallen back, so the two are opposites in each row; a
    // missing banner picture counts as a fallback itself.
    EXPECT_EQ(builder.fallback(), !c.banner);
    // Still a promo builder even when each piece it gave was the shipped one; fallback() is what
    // tells them apart.
    EXPECT_TRUE(builder.isPromo);
  }
}

TEST_F(DailyViewBuilderTest, TheFirstDayReadsThePicturesNumberedOne) {
  // Only the pictures of days 2 to 5 are left out, so day index 0 succeeds just if it reads the
  // files numbered 1, while index 1 looks for number 2 and finds none.
  PromoViewBuilder builder(pack({"day_2.png", "char_2.png", "day_3.png", "char_3.png", "day_4.png", "char_4.png",
                                 "day_5.png", "char_5.png"}),
                           "");
  BaseElement* figure = builder.createDayDecoration(0);
  ASSERT_TRUE(fromPack(figure));
  EXPECT_NE(figure->getTimeline(0), nullptr) << "it moves once the day lights up";
  EXPECT_EQ(builder.createDayDecoration(1), nullptr);
  EXPECT_FALSE(builder.fallback()) << "a day without a figure only lacks its figure";
  EXPECT_TRUE(packCard(builder.createDayCell(0, 0, kReward, nullptr, nullptr, figure)));
  EXPECT_FALSE(builder.fallback());
  EXPECT_FALSE(packCard(builder.createDayCell(1, 0, kReward, nullptr, nullptr, nullptr)));
  // A missing card picture sets the fallback, unlike the missing figure above, which is why the
  // figure is asked for first.
  EXPECT_TRUE(builder.fallback());
}

TEST_F(DailyViewBuilderTest, TheBannersTapIsLoggedWithTheStoredDay) {
  std::vector<std::string> logged;
  // The listener writes into this test's local list, so it has to be removed before the test ends.
  // A "-" in an entry would mean that the event had no numeric day.
  AnalyticsSupervisor::instance()->listener = [&](const char* event, QvDictionary* parameters) {
    auto* day = dynamic_cast<QvNumber*>(parameters->objectForKey(U"day"_qs));
    logged.push_back(std::string(event) + " " + (day ? std::to_string(day->intValue()) : "-"));
  };
  Preferences::sharedInstance->setInt(3, DailySpinFtpConfig::dayKey(), false);
  for (const char* url : {"https://example.org/offer", ""}) {
    PromoViewBuilder builder(pack(), url);
    // Both links must give the same result: the tap is taken and logged once, with the stored day
    // 3.
    EXPECT_TRUE(builder.onBannerTouched());
  }
  AnalyticsSupervisor::instance()->listener = nullptr;
  EXPECT_EQ(logged, (std::vector<std::string>{"LAUNCH_PROMOBANNER_PRESSED 3", "LAUNCH_PROMOBANNER_PRESSED 3"}));
}

// The screen takes the pack's look when the daily banner system's active banner has its pack in
// the caches folder, and the shipped one otherwise.
TEST_F(DailyViewBuilderTest, TheCalendarTakesTheLookOfAReadyPack) {
  DailySpinFtp::installBannerPackStore();
  const std::vector<Rewards::Result> rewards(5, kReward);
  // The round without a pack comes first, because the file written for the second round stays on
  // disk.
  for (const bool ready : {false, true}) {
    SCOPED_TRACE(ready ? "a ready pack" : "no pack");
    if (ready) {
      ASSERT_TRUE(DailyBannerPack::write(DailySpinFtp::getBannerPackPath(12)->toStdString()));
    }
    // A fresh system for each round, so the banner chosen in one cannot carry over into the next.
    DailyBannerSystem::resetInstance();
    // Banner 4 uses pack 12: the pack id gives the file's path, the banner id is what becomes
    // active.
    ASSERT_TRUE(DailyBannerPack::offerBanner(4, 12));
    DailySpinFtp* screen = DailySpinFtp::create()->initWithDay(1, rewards, nullptr, nullptr);
    EXPECT_EQ(screen->isPromo(), ready);
    EXPECT_EQ(packCard(screen->cell(1)), ready);
    // The offer alone does not activate a banner: without its pack the active id stays 0.
    EXPECT_EQ(DailyBannerSystem::instance()->getActiveBannerId(), ready ? 4 : 0);
  }
}

}  // namespace
