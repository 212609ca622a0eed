// The promo banner on the bundle's art: which content it builds, what its buttons and hook do,
// its board's physics at the fixed step, the next picture decoded away from the main thread, and
// goldens of the closed board with its butterfly and of the open board.
// Regenerate the goldens with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/ads/Banner.h"
#include "game/ads/BannerPictureLoader.h"
#include "game/ads/BannerSystemManager.h"
#include "game/ads/CurtainBannerSystem.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/play/PromoBanner.h"
#include "game/play/PromoBannerParts.h"
#include "platform/Paths.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/XmlDom.h"
#include "tests/game/ads/BannerPictures.h"
#include "tests/game/level/RecordingSounds.h"
#include "tests/game/menus/BannerGLFixture.h"
#include "tests/game/menus/PopupTapping.h"
#include "tests/support/GoldenImage.h"

namespace {

using namespace PopupTapping;

// One frame at 60 per second, so the frame counts below read as time: 30 frames are half a second,
// 90 are one and a half.
constexpr float kFrame = 1.0f / 60;

// Writes down what the banner tells its delegate, in call order, so a test can compare the whole
// sequence at once. The mission it answers with comes back in the pause menu's analytics line as
// level_mission=3_1.
struct Listener : PromoBannerDelegate {
  void onPromoBannerLink(const std::string& link) override { heard.push_back("link " + link); }
  void onPromoBannerOpened() override { heard.push_back("opened"); }
  void onPromoBannerClosed() override { heard.push_back("closed"); }
  std::string promoLevelMission() const override { return "3_1"; }
  std::vector<std::string> heard;
};

// Gives each test its own main menu and pause menu curtain systems, both registered with the
// shared manager, and holds back picture decoding until decode() is called. A test usually calls
// configure(), then make(), then steps time with runFrames() and reads the state, the listener or
// the traced lines.
class PromoBannerGLTest : public BannerGLFixture<640, 960> {
 protected:
  void SetUp() override {
    BannerGLFixture::SetUp();
    // Without a GL context nothing below is installed or registered. TearDown makes the same check
    // before it undoes that part.
    if (!gl.valid()) return;
    ASSERT_TRUE(MasterGameDesign::instance().loadFromFolder(KREL2_BUNDLE_DIR "/maps"));
    // The manager is handed the addresses of this fixture's members, which is why TearDown has to
    // report both as gone before they are destroyed.
    for (CurtainBannerSystem* system : {&mainMenu, &pauseMenu}) BannerSystemManager::instance()->registerBannerSystem(system);
    // Keeps a line that has _BANNER_ anywhere in it or that starts with "banner link"; rfind with
    // position 0 can match only at the start. Other trace output would break the exact comparisons
    // of lines in the tests.
    watcher = RoadTrace::watch([this](const std::string& line) {
      if (line.find("_BANNER_") != std::string::npos || line.rfind("banner link", 0) == 0) lines.push_back(line);
    });
    // Decoding runs when the test says so.
    BannerPictureLoader::setRunner([this](std::function<void()> work) { pending.push_back(std::move(work)); });
  }
  void TearDown() override {
    // The runner and the watcher both capture this fixture, so they are taken out before anything
    // else goes.
    BannerPictureLoader::setRunner(nullptr);
    RoadTrace::unwatch(watcher);
    if (gl.valid()) {
      // The order matters: a banner that goes away still clears itself as its system's delegate.
      // The tree is released and the pool drained while the systems are registered and alive, and
      // only then are the systems withdrawn.
      qvClear(parent);
      QvAutoreleasePool::drainAndRelease();
      BannerSystemManager::systemGone(&mainMenu);
      BannerSystemManager::systemGone(&pauseMenu);
    }
    BannerGLFixture::TearDown();
  }
  std::vector<int32_t> moreResources() const override {
    return {PromoBanner::kAtlas, PromoBanner::kDefaultPicture, PromoBanner::kMenuAtlas, 130, 14, 227};
  }
  // Banners 1.. of the system, each with its text and, when drawn, its picture.
  struct Entry {
    std::string text;
    bool drawn = true;
    std::string url = "lk:cartoons";
    // A weight of 0 keeps the banner in the feed, but paging passes over it.
    int32_t weight = 1;
  };
  // Feeds the system a configuration written as XML. Ids and image ids are the position plus one,
  // so {{"One"}, {"Two"}} becomes banners 1 and 2. The extra text goes after the banners inside
  // the feeder element, which is where a forced campaign is added.
  void configure(CurtainBannerSystem& system, const std::vector<Entry>& entries, const std::string& extra = "") {
    const std::string where = system.location == kBannerPauseMenu ? "pause_menu" : "main_menu";
    std::string text = "<feeder>";
    for (size_t i = 0; i < entries.size(); ++i) {
      const std::string number = std::to_string(i + 1);
      // A picture left by an earlier configure() under the same number would make an undrawn entry
      // look drawn. The table of cases that reuses banner 1 depends on this. Removing a file that
      // does not exist is no error.
      std::filesystem::remove(Platform::cachesDirectory() + "/bannerimage_" + number);
      if (entries[i].drawn) writeBannerPicture(static_cast<int32_t>(i + 1), drawAdCreativePng("promo-" + number, 640, 400));
      // Text and url are pasted in without escaping, so an entry must not contain characters such
      // as & or < that mean something in XML.
      text += "<banner id='" + number + "' type='curtain' location='" + where + "' weight='" +
              std::to_string(entries[i].weight) + "' image_id='" + number + "'><url>" + entries[i].url +
              "</url><text><en>" + entries[i].text + "</en></text></banner>";
    }
    text += extra + "</feeder>";
    QvRef<XMLDocument> document(XMLDocument::create());
    // A failed ASSERT here leaves only configure(), not the test that called it; the test goes on
    // with the system as it was.
    ASSERT_TRUE(document->parseBytes(text.data(), text.size()));
    system.applyConfig(document->root);
  }
  // Creates the banner without a filter and hangs it in the tree, through which updates and
  // touches reach it. The result may be null, so callers assert on it first. The pointer is not
  // retained here and must not be used once the banner has been removed and freed.
  PromoBanner* make(int32_t location) {
    PromoBanner* banner = PromoBanner::create(location, nullptr, &listener);
    if (banner) parent->addChild(banner);
    return banner;
  }
  // Steps one frame at a time instead of passing the total in one update, so that the board's
  // physics runs at its fixed step.
  void runFrames(int frames) {
    for (int i = 0; i < frames; ++i) parent->update(kFrame);
  }
  // Runs the decoding jobs queued so far, on the calling thread. The queue is swapped out first,
  // so a job that queues another adds it for the next decode() and does not change the vector
  // being walked.
  void decode() {
    std::vector<std::function<void()>> work;
    work.swap(pending);
    for (auto& job : work) job();
  }
  // Presses the hook, pulls it by dy and lets go after five frames. The starting point is read
  // once, before the touch, because the hook may move while it is held; the release is then at the
  // same point as the move.
  void dragHook(PromoBanner* banner, float dy) {
    HookButton* hook = banner->getHook();
    const float x = hook->x, y = hook->y;
    parent->onTouchDown(x, y, 0);
    parent->onTouchMove(x, y + dy, 0);
    runFrames(5);
    parent->onTouchUp(x, y + dy, 0);
  }

  CurtainBannerSystem mainMenu{kBannerMainMenu};
  CurtainBannerSystem pauseMenu{kBannerPauseMenu};
  Listener listener;
  std::vector<std::function<void()>> pending;
  int32_t watcher = 0;
  std::vector<std::string> lines;
};

TEST_F(PromoBannerGLTest, ThePauseMenuMakesNoneWithoutABannerTheMainMenuShowsTheDefaultPicture) {
  KREL2_REQUIRE_GL(gl);
  configure(pauseMenu, {});
  EXPECT_EQ(PromoBanner::create(PromoBanner::kPauseMenu, [](BaseBanner*) { return false; }, &listener), nullptr);
  // Now there is a banner to show, so the null result comes from the filter, which refuses
  // whatever it is asked about. With the empty feed above, there was nothing to filter.
  configure(pauseMenu, {{"Watch"}});
  EXPECT_EQ(PromoBanner::create(PromoBanner::kPauseMenu, [](BaseBanner*) { return false; }, &listener), nullptr);
  EXPECT_TRUE(pauseMenu.hasAcceptedBanner()) << "the refused filter is taken away again";

  // This system was never configured, yet a banner is still made: the main menu falls back to the
  // default picture and its button, and no banner counts as shown.
  PromoBanner* banner = make(PromoBanner::kMainMenu);
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->isClosed());
  EXPECT_EQ(banner->getShownBanner(), nullptr);
  EXPECT_NE(buttonWithId(banner->getContent(), PromoBanner::kDefault), nullptr);
  EXPECT_EQ(buttonWithId(banner->getContent(), PromoBanner::kLink), nullptr);
}

TEST_F(PromoBannerGLTest, ABannerShowsItsPictureWithItsButtonUnlessHiddenOrWithoutAPicture) {
  KREL2_REQUIRE_GL(gl);
  // The picture decides whether the banner is shown, and the text decides whether it gets a link
  // button. "#hidden" and an empty text both keep the picture and drop the button, while a missing
  // picture brings the default content even though there is a text.
  const struct {
    Entry entry;
    bool shown, linkButton;
  } cases[] = {{{"Watch the cartoons"}, true, true},
               {{"#hidden"}, true, false},
               {{"Watch", false}, false, false},
               {{"", true}, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry.text);
    configure(mainMenu, {c.entry});
    PromoBanner* banner = make(PromoBanner::kMainMenu);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getShownBanner() != nullptr, c.shown);
    EXPECT_EQ(buttonWithId(banner->getContent(), PromoBanner::kLink) != nullptr, c.linkButton);
    EXPECT_EQ(buttonWithId(banner->getContent(), PromoBanner::kDefault) != nullptr, !c.shown);
    // The mark takes effect in the next update, so one frame is run; otherwise this banner would
    // still be in the tree when the next case adds its own.
    banner->markForRemoval();
    runFrames(1);
  }
}

TEST_F(PromoBannerGLTest, AReleasedHookOpensAClosedBoardByRopeAndClosesAnOpenOne) {
  KREL2_REQUIRE_GL(gl);
  configure(pauseMenu, {{"Watch"}});
  PromoBanner* banner = make(PromoBanner::kPauseMenu);
  ASSERT_NE(banner, nullptr);
  // Lets the board come to rest first, so that the hook's position is steady when dragHook() reads
  // it.
  runFrames(30);
  dragHook(banner, 60);
  EXPECT_FALSE(banner->isClosed());
  runFrames(90);
  EXPECT_NEAR(banner->openness(), 1, 0.02);
  // The same gesture, with a shorter pull, now closes the board: what a release does depends on
  // the state the board is in.
  dragHook(banner, 30);
  EXPECT_TRUE(banner->isClosed());
  runFrames(120);
  EXPECT_NEAR(banner->openness(), 0, 0.01);
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"opened", "closed"}));
  // Only the opening is reported. The closing adds no banner line, and method=rope records that
  // the hook was pulled.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "analytics PAUSEMENU_BANNER_SHOWN ad_type=regular banner_id=1 level_mission=3_1 method=rope"}));
  // A touch far from the hook is not the hook's.
  parent->onTouchDown(20, 700, 0);
  parent->onTouchUp(20, 700, 0);
  EXPECT_TRUE(banner->isClosed());
}

TEST_F(PromoBannerGLTest, ABannerThatGoesWhileItsHookIsHeldLetsGoOfIt) {
  KREL2_REQUIRE_GL(gl);
  configure(mainMenu, {{"Watch"}});
  PromoBanner* banner = make(PromoBanner::kMainMenu);
  ASSERT_NE(banner, nullptr);
  runFrames(30);
  // Copied now because the release at the end needs the point after the banner and its hook are
  // gone.
  const float x = banner->getHook()->x, y = banner->getHook()->y;
  parent->onTouchDown(x, y, 0);
  ASSERT_TRUE(banner->getHook()->isDragging());
  banner->markForRemoval();
  runFrames(1);
  // The frame takes the banner out of the tree, and draining the pool lets go of the last
  // autoreleased references. The cleared delegate checked next shows that the banner was really
  // destroyed.
  QvAutoreleasePool::drainAndRelease();
  EXPECT_EQ(mainMenu.delegate, nullptr) << "the banner went, and the curtain system forgot it";
  parent->onTouchUp(x, y, 0);  // reaches nothing
}

TEST_F(PromoBannerGLTest, ArrowsAreIgnoredWhileTheNextPictureDecodes) {
  KREL2_REQUIRE_GL(gl);
  configure(mainMenu, {{"One"}, {"Two"}, {"Three"}});
  PromoBanner* banner = make(PromoBanner::kMainMenu);
  ASSERT_NE(banner, nullptr);
  // No decode() has run yet, so the first picture does not go through the queue; only the pictures
  // paged to later do.
  ASSERT_EQ(banner->getShownBanner()->id, 1);
  // The system moves on to banner 2 at once, while the board keeps showing banner 1 until the new
  // content is ready.
  banner->onButtonPressed(PromoBanner::kNext);
  EXPECT_TRUE(banner->isBuildingContent());
  banner->onButtonPressed(PromoBanner::kNext);
  banner->onButtonPressed(PromoBanner::kPrevious);
  EXPECT_EQ(mainMenu.getCurrentBanner()->id, 2) << "one page only while the picture decodes";
  runFrames(3);
  EXPECT_EQ(banner->getShownBanner()->id, 1) << "nothing to swap in before the decoding ends";
  // Decoding alone changes nothing on the board. The finished picture is swapped in by the update
  // that follows, hence the extra frame.
  decode();
  runFrames(1);
  EXPECT_FALSE(banner->isBuildingContent());
  EXPECT_EQ(banner->getShownBanner()->id, 2);
  EXPECT_NE(buttonWithId(banner->getContent(), PromoBanner::kLink), nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"analytics MMENU_BANNER_SHOWN banner_id=2 forced=0"}));
}

// Three ways out for a link: lk: goes to the delegate, lk:app: and https: are opened outside, and
// other schemes are refused with a trace line. The longer lk:app: prefix has to be told apart from
// plain lk:, or a store link would end up with the delegate.
TEST_F(PromoBannerGLTest, GameLinksGoToTheDelegateStoreAndWebLinksOutsideTheRestNowhere) {
  KREL2_REQUIRE_GL(gl);
  const struct {
    std::string url, heard, traced;
  } cases[] = {{"lk:cartoons", "link lk:cartoons", ""},
               {"lk:app:123456", "", "banner link opened promo banner lk:app:123456"},
               {"https://example.com/x", "", "banner link opened promo banner https://example.com/x"},
               {"file:///etc/passwd", "", "banner link refused promo banner file:///etc/passwd"},
               {"javascript:alert(1)", "", "banner link refused promo banner javascript:alert(1)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    configure(mainMenu, {{"Go", true, c.url}});
    PromoBanner* banner = make(PromoBanner::kMainMenu);
    ASSERT_NE(banner, nullptr);
    listener.heard.clear();
    lines.clear();
    banner->onButtonPressed(PromoBanner::kLink);
    EXPECT_EQ(listener.heard, c.heard.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.heard});
    std::vector<std::string> expected;
    if (!c.traced.empty()) expected.push_back(c.traced);
    // The press is counted whatever became of the link, a refused one included, and its line comes
    // after the link's own.
    expected.push_back("analytics MMENU_BANNER_PRESSED banner_id=1");
    EXPECT_EQ(lines, expected);
    banner->markForRemoval();
    runFrames(1);
  }
}

TEST_F(PromoBannerGLTest, EveryButtonButTheBannersOwnPlaysTheTapSound) {
  KREL2_REQUIRE_GL(gl);
  InstalledRecordingSounds sounds;
  configure(mainMenu, {{"One"}, {"Two"}});
  PromoBanner* banner = make(PromoBanner::kMainMenu);
  ASSERT_NE(banner, nullptr);
  const struct {
    int32_t id;
    bool tap;
  } cases[] = {{PromoBanner::kLink, false}, {PromoBanner::kClose, true}, {PromoBanner::kHook, true},
               {PromoBanner::kNext, true},  {PromoBanner::kPrevious, true}, {PromoBanner::kDefault, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    sounds->log.clear();
    banner->onButtonPressed(c.id);
    // Finishes the page turn that an arrow has started, since arrows are ignored while a picture
    // decodes and the next case may be an arrow too.
    decode();
    runFrames(1);
    EXPECT_EQ(sounds->log.size(), c.tap ? 1u : 0u) << sounds->all();
    if (c.tap) EXPECT_TRUE(sounds->heardInOrder({"356|357"})) << sounds->all();
  }
}

TEST_F(PromoBannerGLTest, TheBoardSlidesItsTravelShedsLeavesAndTurnsToTheNextBannerAfterAFullCycle) {
  KREL2_REQUIRE_GL(gl);
  configure(mainMenu, {{"One"}, {"Two", true, "lk:cartoons", 0}, {"Three"}});
  PromoBanner* banner = make(PromoBanner::kMainMenu);
  ASSERT_NE(banner, nullptr);
  runFrames(30);
  // The closed board lies one travel above its open place, so boardY() is about -kTravel here and
  // about 0 when open.
  const float rest = banner->boardY();
  EXPECT_NEAR(rest, -PromoBanner::kTravel, 1);
  banner->openAutomatically();
  float lastBelow = 0;
  bool leavesEarly = false;
  // Looks at each frame of the opening. While openness is at or below kLeavesAbove, leaves must
  // not show; lastBelow keeps the last such value, and its being above 0 proves the board slid
  // through that stretch and did not jump open.
  for (int i = 0; i < 90; ++i) {
    runFrames(1);
    if (banner->openness() <= PromoBanner::kLeavesAbove) {
      leavesEarly = leavesEarly || banner->areLeavesShown();
      lastBelow = banner->openness();
    }
  }
  EXPECT_FALSE(leavesEarly) << "the leaves wait until the board is 0.6 open";
  EXPECT_GT(lastBelow, 0);
  EXPECT_TRUE(banner->areLeavesShown());
  EXPECT_NEAR(banner->boardY() - rest, PromoBanner::kTravel, 2);

  banner->close();
  runFrames(90);
  EXPECT_NEAR(banner->boardY(), rest, 1);
  EXPECT_FALSE(banner->areLeavesShown());
  // Opening and closing again makes one cycle, which moves the system on by itself: from 1 past
  // the weight 0 of banner 2 to 3.
  EXPECT_EQ(mainMenu.getCurrentBanner()->id, 3) << "the weightless banner is passed over";
  ASSERT_TRUE(banner->isBuildingContent());
  decode();
  runFrames(1);
  EXPECT_EQ(banner->getShownBanner()->id, 3);
}

TEST_F(PromoBannerGLTest, TheForcedCampaignOpensItOnceAndSaysSo) {
  KREL2_REQUIRE_GL(gl);
  // The campaign names banner 2, which would not otherwise come first, so both the choice of
  // banner and forced=1 in the trace can be told from the ordinary case.
  configure(mainMenu, {{"One"}, {"Two"}}, "<forceshow id='7'>2</forceshow>");
  PromoBanner* banner = make(PromoBanner::kMainMenu);
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->getShownBanner()->id, 2) << "the campaign's banner is built first";
  banner->checkForceShow();
  EXPECT_FALSE(banner->isClosed());
  EXPECT_EQ(lines, (std::vector<std::string>{"analytics MMENU_BANNER_SHOWN banner_id=2 forced=1"}));
  banner->close();
  banner->checkForceShow();
  EXPECT_TRUE(banner->isClosed()) << "a campaign shows once";
}

TEST_F(PromoBannerGLTest, GoldensOfTheClosedBoardWithItsButterflyAndOfTheOpenBoard) {
  KREL2_REQUIRE_GL(gl);
  // With no banners configured the board shows the default picture, so the goldens depend on the
  // bundle's art and not on a generated picture.
  configure(mainMenu, {});
  PromoBanner* banner = make(PromoBanner::kMainMenu);
  ASSERT_NE(banner, nullptr);
  banner->addButterfly();
  ASSERT_NE(banner->getButterfly(), nullptr);
  // Two and a half seconds, enough for the board to settle and the butterfly to land, so that the
  // golden catches neither in motion.
  runFrames(150);
  EXPECT_TRUE(banner->getButterfly()->isPerched());
  frame();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "promo_banner_closed.png"));

  banner->onButtonPressed(PromoBanner::kHook);
  EXPECT_FALSE(banner->getButterfly()->isPerched()) << "opening sends it off";
  // Two seconds cover the slide, which the tests above give 90 frames.
  runFrames(120);
  frame();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "promo_banner_open.png"));
}

}  // namespace
