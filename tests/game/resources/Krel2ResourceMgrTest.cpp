// The game's resource manager on the generated bundle: the device class by pixel count, the
// interface font of each language and its system-font wrapper, the game music and the
// resources of each level.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/prefs/PreferenceKeys.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/LevelResources.h"
#include "game/resources/ResourceCatalogue.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Font.h"
#include "qvframework/text/SystemFont.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tests/support/TestSupport.h"

namespace {

// Fixture with a manager on the bundle at 640 x 960 pixels and English or another language chosen
// through speak(). The tests ask for resources by their general ids and then look at which real
// slot was used.
class Krel2ResourceMgrTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Has to come before the manager is made, because init() takes the class from the screen size
    // at that moment.
    screen(640, 960);
    game = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
    // Borrowed from game, as is prefs; both pointers dangle once TearDown resets it.
    manager = game->manager;
    prefs = game->prefs;
  }
  void TearDown() override {
    game.reset();
    EngineTest::TearDown();
  }
  static void screen(float width, float height) {
    ScreenSizeMgr& sizes = ScreenSizeMgr::instance();
    // The design size stays fixed while the tests vary the pixels, so the screen size is the only
    // thing that differs between cases.
    sizes.setDesignSize(640, 960);
    sizes.setScreenSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
  }
  void speak(const char* language) { game->speak(language); }
  void load(std::initializer_list<int32_t> ids) { game->load(ids); }
  // The qualified call goes past the game manager's own getResource, which would swap the id for
  // the language's font and wrap it. This gives the plain font in exactly that slot, or null when
  // the slot is empty.
  Font* loadedFont(int32_t id) const { return dynamic_cast<Font*>(manager->ResourceMgr::getResource(id)); }

  std::unique_ptr<GameResourcesOnBundle> game;
  Krel2ResourceMgr* manager = nullptr;
  Preferences* prefs = nullptr;
};

TEST_F(Krel2ResourceMgrTest, ThePixelCountChoosesTheClass) {
  struct Case {
    float width, height;
    int32_t cls;
    // Classes expected in the manager's fallback list, in order and without the closing zero.
    std::vector<int32_t> fallbacks;
  } cases[] = {
      {320, 480, RESOLUTION_320_480, {2}},   {153601, 1, RESOLUTION_640_960, {1}},
      {640, 960, RESOLUTION_640_960, {1}},   {640, 1136, RESOLUTION_640_960, {1}},
      {786431, 1, RESOLUTION_640_960, {1}},  {768, 1024, RESOLUTION_1024_768, {2, 1}},
      {3145727, 1, RESOLUTION_1024_768, {2, 1}}, {1536, 2048, RESOLUTION_1536_2048, {3, 2, 1}},
  };
  // The odd sizes sit on the borders. 320 x 480 is 153600 pixels and stays in the lowest class,
  // while 153601 moves up. 768 x 1024 is 786432 and already belongs to the next class, while
  // 786431 does not; 3145727 is likewise one short of 1536 x 2048.
  for (const Case& c : cases) {
    screen(c.width, c.height);
    // A separate manager for each size, since the class is chosen in init(). The fixture's manager
    // keeps its own class, and this one is released at the end of the pass.
    auto* chosen = (new Krel2ResourceMgr())->init();
    EXPECT_EQ(chosen->currentClass, c.cls) << c.width << " x " << c.height;
    std::vector<int32_t> fallbacks;
    // The list ends at a zero, and a null list is read as empty.
    for (const int32_t* f = chosen->fallbackClasses; f && *f != 0; ++f) fallbacks.push_back(*f);
    EXPECT_EQ(fallbacks, c.fallbacks);
    // The scales are the same whichever class was chosen, so they are checked in every pass.
    EXPECT_EQ(chosen->scales[RESOLUTION_320_480], 0.5f);
    EXPECT_EQ(chosen->scales[RESOLUTION_1024_768], 1.0f);
    EXPECT_EQ(chosen->scales[RESOLUTION_UNUSED_4], 1.56f);
    EXPECT_EQ(chosen->scales[RESOLUTION_1536_2048], 2.0f);
    chosen->release();
  }
}

TEST_F(Krel2ResourceMgrTest, EachLanguageHasItsFontSet) {
  struct Case {
    const char* language;
    int32_t big, small;
  } cases[] = {{"en", 106, 110}, {"ko", 106, 110}, {"zh", 106, 110}, {"ja", 106, 110}, {"ru", 109, 113},
               {"he", 108, 112}, {"de", 107, 111}, {"br", 107, 111}, {"xx", 107, 111}, {"", 107, 111}};
  // Korean, Chinese and Japanese share the English set. An unknown code and an empty one both end
  // at 107 and 111, the same fonts as German.
  for (const Case& c : cases) {
    QvString* language = QvString::createWithStdString(c.language);
    EXPECT_EQ(Krel2ResourceMgr::localizedFontId(FONT_BIG, language), c.big) << c.language;
    EXPECT_EQ(Krel2ResourceMgr::localizedFontId(FONT_SMALL, language), c.small) << c.language;
  }
  // An id that is not an interface font passes through unchanged, even for a language with a set
  // of its own.
  EXPECT_EQ(Krel2ResourceMgr::localizedFontId(200, U"ru"_qs), 200);
  EXPECT_EQ(Krel2ResourceMgr::currentLanguage()->toStdString(), "en");  // nothing stored yet
}

TEST_F(Krel2ResourceMgrTest, InterfaceFontsAreWrappedPerLanguage) {
  // The language is set before loading, because FONT_SMALL is turned into a real id, here 110, by
  // the language of the moment.
  speak("en");
  load({FONT_SMALL, FONT_BIG});
  ASSERT_NE(loadedFont(110), nullptr);
  auto* small = dynamic_cast<SystemFont*>(manager->getResource(FONT_SMALL));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->baseFont, loadedFont(110));
  EXPECT_EQ(manager->getResource(FONT_SMALL), small);  // the same wrapper again
  EXPECT_EQ(small->getLineHeight(), 71);  // the small font's boxes at class 2
  EXPECT_EQ(small->getLineSpacing(), -20);
  EXPECT_NE(manager->getResource(FONT_BIG), small);

  // Russian: its set is queued, and the next question wraps it.
  speak("ru");
  EXPECT_EQ(manager->getResource(FONT_SMALL), nullptr);  // not loaded yet
  EXPECT_FALSE(manager->hasResource(FONT_SMALL));
  // Emptied so that the count below covers only what this list adds.
  manager->clearQueue();
  const int32_t list[] = {FONT_SMALL, -1};
  manager->queueResources(list);
  ASSERT_EQ(manager->queue->count(), 1);
  // The queue holds the translated id, not FONT_SMALL itself.
  EXPECT_EQ(manager->queue->objectAtIndex(0)->intValue(), 113);
  manager->loadQueuedResources(false);
  auto* russian = dynamic_cast<SystemFont*>(manager->getResource(FONT_SMALL));
  ASSERT_NE(russian, nullptr);
  EXPECT_EQ(russian->baseFont, loadedFont(113));
  EXPECT_TRUE(russian->baseFont->hasChar(U'Ж'));

  // Unloading goes to the language's set; the wrapper does not keep it alive.
  manager->unloadResource(FONT_SMALL);
  EXPECT_EQ(loadedFont(113), nullptr);
  // The English font stays loaded, because only the current language's slot was emptied.
  EXPECT_NE(loadedFont(110), nullptr);
  EXPECT_EQ(manager->getResource(FONT_SMALL), nullptr);

  manager->releaseAll();
  EXPECT_EQ(loadedFont(110), nullptr);
  EXPECT_EQ(manager->resources->count(), RESOURCE_COUNT);  // the slots stay
  speak("en");
  // Going back to English must not bring up the wrapper made earlier, whose font has been
  // released.
  EXPECT_EQ(manager->getResource(FONT_SMALL), nullptr);
}

TEST_F(Krel2ResourceMgrTest, TheChosenGameMusicIsQueued) {
  // The stored value is a zero-based position in the track list, so 2 picks 360.
  prefs->setInt(2, PREFS_GAME_MUSIC, false);
  const int32_t tracks[] = {358, 359, 360, 361, -1};
  manager->clearQueue();
  manager->queueGameMusic(tracks);
  ASSERT_EQ(manager->queue->count(), 1);
  EXPECT_EQ(manager->queue->objectAtIndex(0)->intValue(), 360);
  manager->clearQueue();
  // Any object in the slot counts as loaded, so a plain number stands in for the music and no
  // sound file is needed.
  manager->resources->setObjectAtIndex(QvNumber::numberWithInt(1), 360);  // loaded already
  manager->queueGameMusic(tracks);
  EXPECT_EQ(manager->queuedCount, 0);
}

TEST_F(Krel2ResourceMgrTest, LevelsQueueWhatTheyNeed) {
  // Pack and level are zero-based: 0, 14 is level 1.15. The next line asks for the same resource
  // in 1.1, which does not use it.
  EXPECT_TRUE(Krel2ResourceMgr::isResourceOfLevel(121, 0, 14));  // level 1.15 needs group I
  EXPECT_FALSE(Krel2ResourceMgr::isResourceOfLevel(121, 0, 0));
  EXPECT_TRUE(Krel2ResourceMgr::isResourceOfLevel(17, 0, 0));    // 1.1: group J
  EXPECT_TRUE(Krel2ResourceMgr::isResourceOfLevel(290, 3, 15));  // 4.16: group G
  // A pack past the last one answers false instead of failing.
  EXPECT_FALSE(Krel2ResourceMgr::isResourceOfLevel(121, 6, 0));  // no pack 7
  // A level without needs still has a list, holding just the closing -1, so callers can walk it
  // without a null check.
  EXPECT_EQ(*levelResourceList(0, 1), -1);                        // 1.2 needs nothing
  for (int32_t pack = 0; pack < kLevelPacks; ++pack) {
    for (int32_t level = 0; level < kLevelsPerPack; ++level) {
      int32_t n = 0;
      // Counts the ids without the closing -1; that number is what the limit applies to.
      for (const int32_t* id = levelResourceList(pack, level); *id != -1; ++id) ++n;
      EXPECT_LE(n, kMaxLevelResources);
    }
  }
  const int32_t candidates[] = {7, 121, 249, 330, 331, 999, -1};
  manager->clearQueue();
  manager->queueLevelResources(candidates, 0, 14);  // 1.15: I F P
  std::vector<int32_t> queued;
  for (int32_t i = 0; i < manager->queue->count(); ++i) queued.push_back(manager->queue->objectAtIndex(i)->intValue());
  // The ids 7 and 999 are dropped because the level does not list them. The rest must come out in
  // the order of the candidates, with nothing added.
  EXPECT_THAT(queued, ::testing::ElementsAre(121, 249, 330, 331));
}

}  // namespace
