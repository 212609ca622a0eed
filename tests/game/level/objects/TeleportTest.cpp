/*
 * Runs a teleport through opening, jumping and closing and checks its state, visible parts,
 * positions and sounds. The fixture makes one without a scene and moves it on with run; the last
 * test loads a level to see it follow the hero. open leads to an open portal, jumpTo collapses
 * that portal and plays another at the target, and close shuts it. A request made during such a
 * sequence is kept in reopen until the sequence ends, so the tests let time pass before they look
 * at the state again.
 */
#include "game/level/objects/Teleport.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/level/objects/Chompel.h"
#include "game/level/scene/GameScene.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/media/LoopedSounds.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tests/game/level/RecordingSounds.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr float kFrame = 1.0f / 60;

class TeleportTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The teleport's animations come from this element, so it is loaded before the teleport is
    // made and dropped in TearDown after the teleport is released.
    resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
    resources->load({Teleport::kElement});
    teleport = Teleport::create()->initWithScene(nullptr);
    teleport->retain();
  }
  void TearDown() override {
    // The table of looped sounds is shared, so a hum left on by a test that ends with an open
    // portal would show up in the next one.
    clearLoopedSounds(loopedSounds());
    teleport->release();
    resources.reset();
    EngineTest::TearDown();
  }
  void run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) teleport->update(kFrame);
  }
  // Which of the five parts each draw pass shows.
  std::string shown(bool back) {
    // showParts sets the visible flags for one pass, and they are read back at once. The names
    // come in the order of the array, not of drawing, and the two arrays are matched by index.
    teleport->showParts(back);
    std::string parts;
    const FlashAnimation* all[] = {teleport->departurePortal, teleport->departureFlash, teleport->departureGlow,
                                   teleport->arrivalPortal, teleport->arrivalFlash};
    const char* names[] = {"portal ", "flash ", "glow ", "arrival ", "arrival-flash "};
    for (int i = 0; i < 5; ++i) {
      if (all[i]->visible) parts += names[i];
    }
    return parts;
  }

  std::unique_ptr<GameResourcesOnBundle> resources;
  Teleport* teleport = nullptr;
};

TEST_F(TeleportTest, EveryPartIsBuiltDisabledWithItsAdditiveLight) {
  for (FlashAnimation* part : {teleport->departurePortal, teleport->departureFlash, teleport->departureGlow,
                               teleport->arrivalPortal, teleport->arrivalFlash}) {
    ASSERT_NE(part, nullptr);
    EXPECT_FALSE(part->isEnabled());
  }
  EXPECT_EQ(teleport->departurePortal->getChildWithName(U"light"_qs)->blendMode, 2);
  EXPECT_EQ(teleport->departureFlash->getChildWithName(U"light"_qs)->blendMode, 3);
  EXPECT_EQ(teleport->departureGlow->getChildWithName(U"more_light"_qs)->blendMode, 3);
  EXPECT_EQ(teleport->arrivalPortal->getChildWithName(U"light"_qs)->blendMode, 2);
  EXPECT_EQ(teleport->arrivalFlash->getChildWithName(U"light"_qs)->blendMode, 3);
  // The flashes keep only the light; the glow only its own part.
  EXPECT_EQ(teleport->departureFlash->childrenCount(), 1);
  EXPECT_EQ(teleport->departureGlow->childrenCount(), 1);
  EXPECT_EQ(shown(true), "");
  EXPECT_EQ(shown(false), "");
}

TEST_F(TeleportTest, AJumpCollapsesThePortalAndOpensOneAtTheTarget) {
  EXPECT_FALSE(teleport->jumpTo(10, 10));  // not open
  teleport->open();
  EXPECT_EQ(teleport->state, Teleport::kOpen);
  EXPECT_EQ(shown(true), "portal ");
  EXPECT_EQ(shown(false), "glow ");
  run(1.0f);  // opened, humming
  EXPECT_EQ(teleport->state, Teleport::kOpen);
  EXPECT_TRUE(teleport->departurePortal->isTimelinePlaying(Teleport::kPortalIdle));
  ASSERT_TRUE(teleport->jumpTo(300, 400));
  EXPECT_EQ(teleport->state, Teleport::kJumping);
  EXPECT_FALSE(teleport->jumpTo(10, 10));  // one jump at a time
  EXPECT_EQ(shown(true), "portal arrival ");
  EXPECT_EQ(shown(false), "flash glow arrival-flash ");
  // The arrival portal counts as visible from the start of the jump, but a scale of 0 keeps it
  // from showing until the departure portal has collapsed.
  EXPECT_EQ(teleport->arrivalPortal->scaleX, 0);
  run(0.5f);  // collapsed: the arrival portal shows at the target
  EXPECT_EQ(teleport->arrivalPortal->scaleX, 1);
  // The refused second jump asked for (10, 10), so this also shows that a refusal leaves the
  // target alone.
  EXPECT_EQ(teleport->arrivalPortal->x, 300);
  EXPECT_EQ(teleport->arrivalPortal->y, 400);
  EXPECT_EQ(teleport->state, Teleport::kJumping);
  // With the 0.5 s before, 1.2 s have passed since jumpTo, enough for the arrival to end.
  run(0.7f);
  EXPECT_EQ(teleport->state, Teleport::kIdle);
  EXPECT_EQ(shown(true), "");
}

TEST_F(TeleportTest, OpenRequestsDuringASequenceWaitForItsEnd) {
  struct Case {
    const char* what;
    bool jump;  // else close
    Teleport::State after;
  };
  const Case cases[] = {
      {"opened again while the arrival portal plays", true, Teleport::kOpen},
      {"opened again while the portal closes", false, Teleport::kOpen},
  };
  for (const Case& c : cases) {
    teleport->open();
    run(0.5f);
    if (c.jump) {
      ASSERT_TRUE(teleport->jumpTo(50, 50));
    } else {
      teleport->close();
      EXPECT_EQ(teleport->state, Teleport::kClosing) << c.what;
    }
    // During a jump or a close, open only sets reopen. The portal opens when the sequence is over,
    // and the flag is then cleared so that it does not open a second time.
    teleport->open();  // remembered, not carried out yet
    EXPECT_NE(teleport->state, Teleport::kOpen) << c.what;
    run(1.5f);
    EXPECT_EQ(teleport->state, c.after) << c.what;
    EXPECT_FALSE(teleport->reopen) << c.what;
    // Brings the shared teleport back to idle, because the next case begins with open and expects
    // a fresh start.
    teleport->close();
    run(1.0f);
    EXPECT_EQ(teleport->state, Teleport::kIdle) << c.what;
  }
}

TEST_F(TeleportTest, OpeningTwiceWhileOpeningChangesNothingUntilTheJump) {
  teleport->open();
  teleport->open();
  EXPECT_EQ(teleport->state, Teleport::kOpen);
  run(1.0f);
  EXPECT_EQ(teleport->state, Teleport::kOpen);
  teleport->close();  // closing forgets the request
  // If the second open were still remembered, the end of the closing would open the portal again
  // and the state below would be kOpen instead of kIdle.
  EXPECT_FALSE(teleport->reopen);
  run(1.0f);
  EXPECT_EQ(teleport->state, Teleport::kIdle);
}

TEST_F(TeleportTest, SoundsMarkEachStep) {
  InstalledRecordingSounds sounds;
  teleport->open();
  EXPECT_EQ(sounds->log, std::vector<std::string>{"375"});
  run(0.5f);  // opened: the hum loops until the portal collapses
  EXPECT_EQ(sounds->log, (std::vector<std::string>{"375", "373 looped"}));
  EXPECT_EQ(loopedSounds().count(Teleport::kSoundIdle), 1u);
  ASSERT_TRUE(teleport->jumpTo(100, 100));
  EXPECT_EQ(sounds->log.size(), 2u) << "the hum goes on while the portal collapses";
  run(0.5f);
  // The order matters: the hum is stopped before 374 marks the arrival. The exact list also shows
  // that the collapse adds no other sound.
  EXPECT_EQ(sounds->log, (std::vector<std::string>{"375", "373 looped", "stop 373", "374"}));
  EXPECT_EQ(loopedSounds().count(Teleport::kSoundIdle), 0u);
  run(1.0f);
  sounds->log.clear();
  teleport->open();
  run(0.5f);
  teleport->close();  // the mode changed: the hum stops at once, with no sound of its own
  EXPECT_EQ(sounds->log, (std::vector<std::string>{"375", "373 looped", "stop 373"}));
  EXPECT_TRUE(loopedSounds().empty());
}

TEST_F(TeleportTest, TheDepartureFollowsTheHeroAndTheArrivalStaysAtTheTarget) {
  ScreenSizeMgr::instance().setDesignSize(640, 960);
  ScreenSizeMgr::instance().setScreenSize(640, 960);
  ASSERT_TRUE(MasterGameDesign::instance().loadFromFolder(KREL2_BUNDLE_DIR "/maps"));
  const std::string text = "<map><layer name=\"Objects\"><chompel id=\"chompel\" x=\"160\" y=\"100\"/></layer></map>";
  XMLDocument* document = XMLDocument::create();
  ASSERT_TRUE(document->parseBytes(text.data(), text.size()));
  // The scene is retained by hand, so it needs the release at the end. The pool is drained after
  // that, and the shared design is cleared last.
  GameScene* scene = qvRetain(GameScene::create());
  scene->loadLevel(document->root);
  ASSERT_EQ(scene->getChompels().size(), 1u);
  const Chompel* hero = scene->getChompels().front();
  Teleport* levelTeleport = scene->getTeleport();
  ASSERT_NE(levelTeleport, nullptr);
  ASSERT_NE(levelTeleport->departurePortal, nullptr);
  auto stepScene = [scene](int frames) {
    for (int i = 0; i < frames; ++i) scene->update(GameScene::kStepLength);
  };

  levelTeleport->open();
  stepScene(30);  // the hero falls; the open portal goes with it
  // The hero starts at 100 units, which is 200 pixels, so passing 210 proves that it fell and that
  // the portal had something to follow.
  EXPECT_GT(hero->y, 210.0f);
  EXPECT_FLOAT_EQ(levelTeleport->departurePortal->x, hero->x);
  EXPECT_FLOAT_EQ(levelTeleport->departurePortal->y, hero->y);
  ASSERT_TRUE(levelTeleport->jumpTo(500, 300));
  stepScene(30);  // collapsed: the arrival plays at the target while the hero falls on
  EXPECT_EQ(levelTeleport->state, Teleport::kJumping);
  // The departure parts go on following the hero after the jump has begun; only the arrival parts
  // are fixed at the target.
  for (const FlashAnimation* departure :
       {levelTeleport->departurePortal, levelTeleport->departureFlash, levelTeleport->departureGlow}) {
    EXPECT_FLOAT_EQ(departure->y, hero->y);
  }
  EXPECT_FLOAT_EQ(levelTeleport->arrivalPortal->x, 500);
  EXPECT_FLOAT_EQ(levelTeleport->arrivalPortal->y, 300);
  EXPECT_FLOAT_EQ(levelTeleport->arrivalFlash->y, 300);

  scene->release();
  QvAutoreleasePool::drainAndRelease();
  MasterGameDesign::instance().clear();
}

}  // namespace
