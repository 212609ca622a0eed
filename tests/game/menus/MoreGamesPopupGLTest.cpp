// The map's more-games popup and its application spot on the bundle's art: the first banner with
// a picture shown, the arrows paging over banners without one, no popup without any, the close
// button shutting the spot's letter; goldens of the popup and of the letter.
// Regenerate the goldens with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/ads/Banner.h"
#include "game/ads/CurtainBannerSystem.h"
#include "game/map/MoreGamesFtpElement.h"
#include "game/map/SoloElement.h"
#include "platform/Paths.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/Timeline.h"
#include "tests/game/ads/BannerPictures.h"
#include "tests/game/menus/BannerGLFixture.h"
#include "tests/game/menus/PopupTapping.h"
#include "tests/support/GoldenImage.h"

namespace {

using namespace PopupTapping;

// Runs the map's more-games popup against a banner list made for each case. configure() writes the
// picture files and feeds the list to the system, and open() builds the popup from it, so
// configure() has to come first. Taps go in through parent; the results come back through closer,
// the popup's banner index and the analytics lines the trace watcher gathers in events.
class MoreGamesPopupGLTest : public BannerGLFixture<640, 960> {
 protected:
  void SetUp() override {
    BannerGLFixture::SetUp();
    watcher = RoadTrace::watch([this](const std::string& line) {
      // rfind with position 0 can match only at the start, so this is a prefix test.
      if (line.rfind("analytics MAP_BANNER", 0) == 0) events.push_back(line);
    });
    // SetUp also runs where there is no GL context, so parent is checked here; the tests
    // themselves stop at KREL2_REQUIRE_GL.
    if (parent) parent->setSize(640, 960);
  }
  // The watcher's lambda captures this fixture, so it has to be unregistered before the fixture
  // goes.
  void TearDown() override {
    RoadTrace::unwatch(watcher);
    BannerGLFixture::TearDown();
  }
  std::vector<int32_t> moreResources() const override {
    return {MoreGamesFtpElement::kAtlas, MoreGamesFtpElement::kElementFile, kMapAtlas, SoloAppElement::kElementFile};
  }
  // What a banner's picture file holds.
  enum Picture { kDrawn, kMissing, kNotAPicture };
  // The system's banners: ids from 1, each with its picture file.
  void configure(const std::vector<Picture>& pictures) {
    std::string text = "<feeder>";
    for (size_t i = 0; i < pictures.size(); ++i) {
      const auto id = static_cast<int32_t>(i + 1);
      const std::string number = std::to_string(id);
      // The caches directory outlives a configure() call, so a picture left by an earlier case
      // under the same number would turn a kMissing banner into one with a picture.
      std::filesystem::remove(Platform::cachesDirectory() + "/bannerimage_" + number);
      if (pictures[i] == kDrawn) writeBannerPicture(id, drawAdCreativePng("more-games-" + number, 400, 180));
      // The file exists but holds no image, which tells a check for a usable picture from a mere
      // check for the file.
      if (pictures[i] == kNotAPicture) writeBannerPicture(id, "<html>404</html>");
      text += "<banner id='" + number + "' type='curtain' location='map_more_games' weight='1' image_id='" + number +
              "'><url>lk:cartoons</url><text><en>Play game " + number + "</en></text></banner>";
    }
    text += "</feeder>";
    QvRef<XMLDocument> document(XMLDocument::create());
    // A failed assertion leaves only this helper; the calling test goes on with whatever list the
    // system had before.
    ASSERT_TRUE(document->parseBytes(text.data(), text.size()));
    system.applyConfig(document->root);
  }
  // Returns null when no banner has a usable picture, so callers must check before using it. The
  // delegate is set before show(), so closer is in place for the popup's whole time on screen.
  MoreGamesFtpElement* open(BaseElement* spot = nullptr) {
    MoreGamesFtpElement* popup = MoreGamesFtpElement::createWithSoloElement(spot, &system, {});
    if (popup) {
      popup->delegate = &closer;
      parent->addChild(popup);
      popup->show();
    }
    return popup;
  }
  // The index counts the whole list, banners without a picture included: with the first picture
  // missing, index 1 gives id 2.
  int32_t shownId(MoreGamesFtpElement* popup) const { return system.getBanners().at(popup->getBannerIndex())->id; }
  static constexpr int32_t kMapAtlas = 180;
  CurtainBannerSystem system{kBannerMapMoreGames};
  Closer closer;
  int32_t watcher = 0;
  std::vector<std::string> events;
};

TEST_F(MoreGamesPopupGLTest, ShowsTheFirstBannerWithAPictureAndItsArrowsSkipThoseWithout) {
  KREL2_REQUIRE_GL(gl);
  // Only ids 2 and 4 can be shown: 1 has no file and 3 has one that isn't an image.
  configure({kMissing, kDrawn, kNotAPicture, kDrawn});
  MoreGamesFtpElement* popup = open();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(shownId(popup), 2);
  run(parent, 60);
  frame();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "more_games_popup.png"));

  // Next, next (past the end and the first banner's missing picture), previous.
  const int32_t presses[] = {MoreGamesFtpElement::kNextButton, MoreGamesFtpElement::kNextButton,
                             MoreGamesFtpElement::kPreviousButton};
  std::vector<int32_t> shown;
  for (int32_t id : presses) {
    // Looked up anew for each press in the content now shown, since paging replaces the content
    // and an earlier pointer would belong to the old one.
    Button* arrow = buttonWithId(popup->getBannerContent(), id);
    ASSERT_NE(arrow, nullptr) << id;
    frame();  // places the new content's buttons where the finger finds them
    tapAtItsCentre(parent, arrow);
    run(parent, 10);
    shown.push_back(shownId(popup));
  }
  // From 2, next skips 3 and lands on 4; next again wraps past 1 to 2; previous steps back over 1
  // and wraps to 4.
  EXPECT_EQ(shown, (std::vector<int32_t>{4, 2, 4}));
  // One line comes from opening the popup and one from each of the three presses.
  EXPECT_EQ(events, (std::vector<std::string>{"analytics MAP_BANNER_SHOWN banner_id=2", "analytics MAP_BANNER_SHOWN banner_id=4",
                                              "analytics MAP_BANNER_SHOWN banner_id=2", "analytics MAP_BANNER_SHOWN banner_id=4"}));
}

TEST_F(MoreGamesPopupGLTest, ArrowsOnlyForSeveralBannersAndNoPopupWithoutAPicture) {
  KREL2_REQUIRE_GL(gl);
  const struct {
    std::vector<Picture> pictures;
    bool popup;
    bool arrows;
  } cases[] = {{{kDrawn}, true, false},
               {{kNotAPicture, kDrawn}, true, true},
               {{kMissing, kNotAPicture}, false, false},
               {{}, false, false}};
  // The second case has one usable picture among two banners and still expects arrows, so they
  // depend on the number of banners configured, not on the number that can be shown.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pictures.size());
    configure(c.pictures);
    MoreGamesFtpElement* popup = open();
    ASSERT_EQ(popup != nullptr, c.popup);
    if (!popup) continue;
    EXPECT_NE(buttonWithId(popup, MoreGamesFtpElement::kGoButton), nullptr);
    EXPECT_NE(buttonWithId(popup, MoreGamesFtpElement::kCloseButton), nullptr);
    EXPECT_EQ(buttonWithId(popup, MoreGamesFtpElement::kPreviousButton) != nullptr, c.arrows);
    EXPECT_EQ(buttonWithId(popup, MoreGamesFtpElement::kNextButton) != nullptr, c.arrows);
    // Takes the popup off the shared parent before the next round configures a new list.
    parent->removeChild(popup);
  }
  EXPECT_EQ(MoreGamesFtpElement::createWithSoloElement(nullptr, nullptr, {}), nullptr);
}

TEST_F(MoreGamesPopupGLTest, TheCloseButtonHidesThePopupAndShutsTheSpotsLetter) {
  KREL2_REQUIRE_GL(gl);
  configure({kDrawn});
  SoloAppElement* spot = SoloAppElement::create({320, 700}, nullptr);
  parent->addChild(spot);
  ASSERT_GT(spot->childrenCount(), 0);
  BaseElement* letter = spot->getChild(0);
  run(parent, 30);
  EXPECT_TRUE(letter->getTimeline(SoloAppElement::kIdle) && letter->getTimeline(SoloAppElement::kIdle)->state != TIMELINE_STOPPED)
      << "the letter idles";
  frame();
  EXPECT_TRUE(matchesGolden(gl, {220, 600, 200, 200}, KREL2_GAME_GOLDEN_DIR, "map_solo_app_letter.png"));

  MoreGamesFtpElement* popup = open(spot);
  ASSERT_NE(popup, nullptr);
  run(parent, 60);
  frame();
  // Drops the line logged on opening, so the last check sees only what closing adds.
  events.clear();
  tapAtItsCentre(parent, buttonWithId(popup, MoreGamesFtpElement::kCloseButton));
  // Read before the next frames run, because a close timeline that had finished would no longer
  // count as playing.
  EXPECT_EQ(letter->getTimeline(SoloAppElement::kClose)->state, TIMELINE_PLAYING) << "the letter shuts";
  run(parent, 60);
  EXPECT_EQ(closer.closePressed, 1);
  EXPECT_EQ(closer.closed, 1);
  EXPECT_TRUE(spot->hasTouchMode(BaseElement::kTouchable)) << "the spot can open the popup again";
  EXPECT_EQ(events, std::vector<std::string>{"analytics MAP_BANNER_CLOSED banner_id=1"});
}

}  // namespace
