// The map's elements on the generated bundle: an open level's button shows its running number
// and its medal slots, idles and blinks; a closed gate the medals it needs; a chest its three
// looks; the hero wears the hat of the store.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/map/CartoonElement.h"
#include "game/map/ChestElement.h"
#include "game/map/ChestNode.h"
#include "game/map/GatesElement.h"
#include "game/map/GatesNode.h"
#include "game/map/LevelElement.h"
#include "game/map/LevelNode.h"
#include "game/map/MapBungee.h"
#include "game/map/MapChompel.h"
#include "game/map/MapElement.h"
#include "game/map/SoloElement.h"
#include "game/progress/Missions.h"
#include "tests/game/progress/MissionTestSupport.h"
#include "game/progress/ProgressPrefs.h"
#include "game/social/FacebookNetworkManager.h"
#include "game/social/Players.h"
#include "game/social/SocialSeams.h"
#include "game/resources/ResourceIds.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "qvframework/app/Application.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/resources/ProcessingQueue.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/LazyFlashAnimation.h"
#include "tests/game/map/MapTestSupport.h"

namespace {

// A side branch of one level (numbered before the road goes on), five levels, a gate, a sixth.
const char kRoad[] =
    "<map width=\"1000\"/>"
    "<level id=\"1-1\" x=\"50\" y=\"200\" children=\"1-2,1-7\"/>"
    "<level id=\"1-7\" x=\"50\" y=\"100\"/>"
    "<level id=\"1-2\" x=\"150\" y=\"200\" children=\"1-3\"/>"
    "<level id=\"1-3\" x=\"250\" y=\"200\" children=\"1-4\"/>"
    "<level id=\"1-4\" x=\"350\" y=\"200\" children=\"1-5\"/>"
    "<level id=\"1-5\" x=\"450\" y=\"200\" children=\"gates_1\"/>"
    "<gates id=\"gates_1\" x=\"550\" y=\"200\" medals=\"12\" children=\"1-6\"/>"
    "<level id=\"1-6\" x=\"650\" y=\"200\" children=\"chest_1\"/>"
    "<chest id=\"chest_1\" x=\"750\" y=\"200\" size=\"medium\" children=\"gates_2\"/>"
    "<gates id=\"gates_2\" x=\"850\" y=\"200\" medals=\"-1\" cost=\"100\"/>";

struct ChestScreen : ChestNodeDelegate {
  void onChestOpened(ChestNode*) override { calls.push_back("shown"); }
  void onChestRewardRecieved(ChestNode*, const Rewards::Result&) override { calls.push_back("reward"); }
  void onChestPopupClosed(ChestNode*) override { calls.push_back("popup closed"); }
  bool canInteract(ChestNode*) override { return true; }
  std::vector<std::string> calls;
};

// Counts its draws.
class DrawCounter : public BaseElement {
 public:
  static DrawCounter* create(float w, float h) {
    auto* counter = new DrawCounter();
    counter->init();
    counter->setSize(w, h);
    return qvAutorelease(counter);
  }
  void draw() override {
    ++draws;
    BaseElement::draw();
  }
  int draws = 0;
};

// A friend the social network reports: where the friend has got to (pack and level, 0-based;
// pack -1: no summary) and whether a picture of the friend exists (a new one each time, named
// after the friend, 64 x 48).
class Friend : public FacebookPlayer {
 public:
  Friend(std::string name, int pack, int level, bool picture) : name_(std::move(name)), picture_(picture) {
    if (pack < 0) return;
    Json::Value summary;
    summary["experience"]["global"]["pack"] = pack;
    summary["experience"]["global"]["level"] = level;
    setProgressData(SocialProgressData::initWithJson(summary));
  }
  BaseElement* getAvatarImage() const override {
    if (!picture_) return nullptr;
    lastPicture = DrawCounter::create(64, 48);
    lastPicture->setName(QvString::createWithStdString(name_));
    return lastPicture;
  }
  mutable DrawCounter* lastPicture = nullptr;

 private:
  std::string name_;
  bool picture_;
};

class MapElementsOnBundleTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    Platform::setBundleDirectory(KREL2_BUNDLE_DIR);
    ResourceMgr* manager = QvF::Application::instance()->resourceMgr;
    for (int32_t id : {FONT_BIG, 180, LevelElement::kElementFile, GatesElement::kElementFile, ChestElement::kElementFile,
                       212, MapChompel::kAnimationFile, LevelElement::kFriendsFile}) {
      ASSERT_NE(manager->loadResource(id, false), nullptr) << id;
    }
    for (int level = 0; level < 7; ++level) ProgressPrefs::setLevelUnlocked(0, level, level != 5);
    map = &mapOf(kRoad);
  }
  void TearDown() override {
    FacebookNetworkManager::instance()->loggedIn = false;
    FacebookNetworkManager::instance()->friends.clear();
    ProcessingQueue::instance()->reset();
    map->releaseAllElements();
    Platform::setBundleDirectory(bundleDir.path());
    MapTest::TearDown();
  }
  LevelElement* element(const char* id) { return dynamic_cast<LevelElement*>(map->getNode(id)->getElement()); }
  static std::string textOf(BaseElement* element) {
    auto* text = dynamic_cast<Text*>(element);
    return text && text->getString() ? text->getString()->toStdString() : "(no text)";
  }

  // The social network's session with these friends; the map's elements are made again.
  void signIn(bool loggedIn, const std::vector<Friend*>& friends) {
    FacebookNetworkManager* network = FacebookNetworkManager::instance();
    network->loggedIn = loggedIn;
    friendsList.assign(friends.begin(), friends.end());
    network->friends = friendsList;
    map->releaseAllElements();
  }
  // The names of the friends' pictures on a level, in their frames' order.
  std::vector<std::string> friendsOn(const char* id) {
    std::vector<std::string> names;
    BaseElement* avatars = element(id)->getAvatarsLayer();
    for (int32_t i = 0; i < avatars->childrenCount(); ++i) {
      BaseElement* photo = avatars->getChild(i)->getChildWithName(U"_photo"_qs);
      names.push_back(photo && photo->childrenCount() > 0 ? photo->getChild(photo->childrenCount() - 1)->name->toStdString() : "(no picture)");
    }
    return names;
  }

  MapStructure* map = nullptr;
  std::vector<FacebookPlayer*> friendsList;
};

TEST_F(MapElementsOnBundleTest, AnOpenLevelShowsItsRunningNumberOnItsButton) {
  const struct {
    const char* id;
    const char* number;
  } cases[] = {{"1-1", "1"}, {"1-7", "2"}, {"1-2", "3"}, {"1-5", "6"}};
  for (const auto& c : cases) {
    LevelElement* level = element(c.id);
    ASSERT_NE(level, nullptr) << c.id;
    EXPECT_FALSE(level->isLocked()) << c.id;
    ASSERT_NE(level->getNumber(), nullptr) << c.id;
    EXPECT_EQ(textOf(level->getNumber()), c.number) << c.id;
    // The number sits in the button, so it squashes with it.
    BaseElement* owner = level->getNumber();
    while (owner && owner != level->getButton()) owner = owner->parent;
    EXPECT_EQ(owner, level->getButton()) << c.id;
  }
  // A locked level shows its lock, not its button.
  LevelElement* locked = element("1-6");
  EXPECT_TRUE(locked->isLocked());
  EXPECT_FALSE(locked->getButton()->isEnabled());
}

TEST_F(MapElementsOnBundleTest, TheFirstFourLevelsHaveOneMedalSlotAndTheRestThree) {
  win(0, 0, true);
  win(0, 4, true);
  const struct {
    const char* id;
    int slots, medals;
  } cases[] = {{"1-1", 1, 1}, {"1-4", 1, 0}, {"1-5", 3, 1}, {"1-7", 3, 0}};
  for (const auto& c : cases) {
    LevelElement* level = element(c.id);
    EXPECT_EQ(level->medalSlotCount(), c.slots) << c.id;
    EXPECT_EQ(level->medalCount(), c.medals) << c.id;
  }
}

TEST_F(MapElementsOnBundleTest, AClosedGateShowsTheMedalsItNeedsAndAnOpenOneNoNumber) {
  auto* closed = dynamic_cast<GatesElement*>(map->getNode("gates_1")->getElement());
  ASSERT_NE(closed, nullptr);
  const int32_t index = closed->getCountIndex();
  ASSERT_GE(index, 0);
  BaseElement* part = closed->getAnimation()->getChild(index);
  ASSERT_EQ(part->childrenCount(), 1);
  EXPECT_EQ(textOf(part->getChild(0)), "12");
  EXPECT_LE(part->getChild(0)->width * part->getChild(0)->scaleX, part->width + 0.01f) << "fitted to its plaque";

  // A gate that only opens by payment shows an empty plaque, never "-1".
  auto* payOnly = dynamic_cast<GatesElement*>(map->getNode("gates_2")->getElement());
  ASSERT_GE(payOnly->getCountIndex(), 0);
  EXPECT_EQ(payOnly->getAnimation()->getChild(payOnly->getCountIndex())->childrenCount(), 0);

  win(0, 4);
  auto* gate = static_cast<GatesNode*>(map->getNode("gates_1"));
  gate->open();
  gate->finishOpen();
  map->releaseAllElements();
  auto* open = dynamic_cast<GatesElement*>(gate->getElement());
  EXPECT_EQ(open->getCountIndex(), 0);
  BaseElement* numbers = open->getAnimation()->getChildWithName(U"_numbers"_qs);
  EXPECT_TRUE(numbers == nullptr || numbers->childrenCount() == 0);
}

// A medium chest: nothing to see before the road reaches it, the closed chest once it has
// appeared, the open one with its treasure, the treasure gone once the reward popup closed.
TEST_F(MapElementsOnBundleTest, AChestAppearsClosedOpensAndLosesItsTreasure) {
  ChestScreen screen;
  auto* chest = static_cast<ChestNode*>(map->getNode("chest_1"));
  chest->setDelegate(&screen);
  struct Look {
    float closedAlpha;
    bool open, treasure;
  };
  const auto lookOf = [](ChestElement* element) {
    BaseElement* animation = element->getAnimation();
    BaseElement* closed = animation->getChildWithName(U"chest_closed"_qs);
    BaseElement* open = animation->getChildWithName(U"chest_open"_qs);
    BaseElement* treasure = animation->getChildWithName(U"treasure"_qs);
    if (!closed || !open || !treasure) return Look{-1, false, false};
    return Look{closed->visible ? closed->color.a * closed->scaleX : 0, open->visible, treasure->visible};
  };

  auto* element = dynamic_cast<ChestElement*>(chest->getElement());
  ASSERT_NE(element, nullptr);
  Look look = lookOf(element);
  EXPECT_FLOAT_EQ(look.closedAlpha, 0) << "a hidden chest draws nothing";
  EXPECT_FALSE(look.open);

  chest->unlock();
  ProcessingQueue::instance()->start();
  for (int frame = 0; frame < 60; ++frame) element->update(1.0f / 60);
  EXPECT_EQ(chest->getState(), 2);
  EXPECT_EQ(screen.calls, std::vector<std::string>{"shown"});
  look = lookOf(element);
  EXPECT_NEAR(look.closedAlpha, 1, 1e-3) << "closed, full size, opaque";
  EXPECT_FALSE(look.open);

  chest->open();
  EXPECT_EQ(chest->getState(), 3);
  map->releaseAllElements();
  element = dynamic_cast<ChestElement*>(chest->getElement());
  look = lookOf(element);
  EXPECT_FLOAT_EQ(look.closedAlpha, 0);
  EXPECT_TRUE(look.open);
  EXPECT_TRUE(look.treasure);
  chest->popupClosed(nullptr);
  EXPECT_FALSE(element->getAnimation()->getChildWithName(U"treasure"_qs)->isEnabled());
}

// The hero's idle squash and the marker of its level: lit (7) into the looping pulse (6), put
// out (8).
TEST_F(MapElementsOnBundleTest, AnOpenLevelIdlesAndBlinksItsMarker) {
  LevelElement* level = element("1-2");
  level->playIdleTimeline();
  EXPECT_TRUE(level->getButton()->isTimelinePlaying(level->getButton()->timelinesCount() - 1)) << "the squash plays";

  EXPECT_FALSE(level->getBlinkLayer()->isEnabled());
  level->startBlinkAnimation();
  EXPECT_TRUE(level->getBlinkLayer()->isEnabled());
  BaseElement* blink = level->getBlinkLayer()->getChildWithName(U"blink_anim"_qs);
  ASSERT_NE(blink, nullptr);
  EXPECT_TRUE(blink->isTimelinePlaying(7));
  for (int frame = 0; frame < 30; ++frame) level->update(1.0f / 60);
  EXPECT_TRUE(blink->isTimelinePlaying(6)) << "the pulse follows the lighting";
  for (int frame = 0; frame < 180; ++frame) level->update(1.0f / 60);
  EXPECT_TRUE(blink->isTimelinePlaying(6)) << "and loops";
  level->stopBlinkAnimation();
  EXPECT_TRUE(blink->isTimelinePlaying(8));
  EXPECT_FALSE(blink->isTimelinePlaying(6));
  // A second start reuses the marker.
  level->startBlinkAnimation();
  EXPECT_EQ(level->getBlinkLayer()->childrenCount(), 1);
}

TEST_F(MapElementsOnBundleTest, TheHeroWearsTheHatOfTheStoreAndChangesIt) {
  const auto piecesOf = [](MapChompel* hero) {
    std::vector<int32_t> quads;
    for (const char* holder : {"hat_back", "hat_front"}) {
      BaseElement* part = hero->getAnimation()->getChildWithName(QvString::createWithStdString(holder));
      if (!part) return std::vector<int32_t>{-2};
      for (int32_t i = 0; i < part->childrenCount(); ++i) {
        auto* image = dynamic_cast<Image*>(part->getChild(i));
        if (image && !image->isMarkedForRemoval()) quads.push_back(image->quad);
      }
    }
    return quads;
  };
  // The store wears one hat at a time: the bare head (hat1) is taken off as hat3 goes on.
  PurchaseHelper::setState(makeProductId(U"hat1"_qs), 1, false);
  PurchaseHelper::setState(makeProductId(U"hat3"_qs), 2, false);
  MapChompel* hero = MapChompel::createOn(map->getNode("1-1"));
  EXPECT_EQ(piecesOf(hero), (std::vector<int32_t>{65, 63})) << "the worn hat, back and front";

  hero->purchaseStateChanged(makeProductId(U"hat4"_qs), 2);
  EXPECT_EQ(piecesOf(hero), (std::vector<int32_t>{61})) << "a hat without a back piece";
  hero->purchaseStateChanged(makeProductId(U"hat2"_qs), 1);
  EXPECT_EQ(piecesOf(hero), (std::vector<int32_t>{61})) << "a hat merely owned is not put on";
  hero->setHat(makeProductId(U"hat1"_qs));
  EXPECT_TRUE(piecesOf(hero).empty()) << "the first hat is the bare head";
}

// The hero stands on the rim of its level's button, clear of the number, and its frames are drawn
// one texel a point at a size that reads beside the button (a frame stretched from a small quad
// shows blurred).
TEST_F(MapElementsOnBundleTest, TheHeroStandsBesideItsLevelsNumberDrawnAtItsOwnSize) {
  LevelElement* level = element("1-2");
  MapChompel* hero = MapChompel::createOn(map->getNode("1-2"));
  BaseElement* holder = BaseElement::create();
  holder->setSize(1000, 400);
  holder->addChild(level);
  holder->addChild(hero);
  BaseElement* body = hero->getAnimation()->getChildWithName(U"body"_qs);
  ASSERT_NE(body, nullptr);
  ASSERT_NE(level->getNumber(), nullptr);
  for (BaseElement* e = body; e; e = e->parent) {
    EXPECT_FLOAT_EQ(e->scaleX, 1) << "no stretching between the frame and the map";
    EXPECT_FLOAT_EQ(e->scaleY, 1) << "no stretching between the frame and the map";
  }
  auto* frame = dynamic_cast<Image*>(body);
  ASSERT_NE(frame, nullptr);
  EXPECT_FLOAT_EQ(frame->width, getQuadSize(makeImageId(212, frame->quad)).x);
  EXPECT_GE(frame->width, 0.6f * level->width) << "the hero reads beside its button";

  body->calculateDrawPosition(true);
  BaseElement* number = level->getNumber();
  number->calculateDrawPosition(true);
  const bool apart = body->drawX >= number->drawX + number->width || body->drawX + body->width <= number->drawX ||
                     body->drawY >= number->drawY + number->height || body->drawY + body->height <= number->drawY;
  EXPECT_TRUE(apart) << "body " << body->drawX << "," << body->drawY << " " << body->width << "x" << body->height
                     << ", number " << number->drawX << "," << number->drawY << " " << number->width << "x"
                     << number->height;
  // Still beside its own node: the body's centre lies within a button's width of the button's.
  level->calculateDrawPosition(true);
  EXPECT_LT(std::abs(body->drawX + body->width / 2 - (level->drawX + level->width / 2)), level->width);
  EXPECT_LT(std::abs(body->drawY + body->height / 2 - (level->drawY + level->height / 2)), level->height);
  holder->removeAllChildren();
}

// A logged-in player sees, on each level, a frame per friend who has reached it and has a
// picture, in the network's order; logged out, none.
TEST_F(MapElementsOnBundleTest, FriendsWhoReachedALevelShowTheirPicturesOnIt) {
  Friend ann("ann", 0, 1, true), bob("bob", 0, 2, true), cid("cid", 0, 1, false), dan("dan", 0, 1, true),
      eve("eve", -1, 0, true), fay("fay", 1, 1, true), gus("gus", 0, 5, true);
  const std::vector<Friend*> everyone = {&ann, &bob, &cid, &dan, &eve, &fay, &gus};
  const struct {
    const char* id;
    std::vector<std::string> loggedIn;
  } cases[] = {
      {"1-2", {"ann", "dan"}},  // cid has no picture; fay is on the second pack's level 2
      {"1-3", {"bob"}},
      {"1-4", {}},
      {"1-6", {"gus"}},  // a locked level too
  };
  signIn(true, everyone);
  for (const auto& c : cases) EXPECT_EQ(friendsOn(c.id), c.loggedIn) << c.id;
  signIn(false, everyone);
  for (const auto& c : cases) EXPECT_TRUE(friendsOn(c.id).empty()) << c.id << " logged out";
  signIn(true, {});
  for (const auto& c : cases) EXPECT_TRUE(friendsOn(c.id).empty()) << c.id << " without friends";
}

// The k-th frame stands at (30 + 12k, 18) from the element's top left, by its bottom centre,
// shows the frame of its file and the picture filling the photo part.
TEST_F(MapElementsOnBundleTest, FriendsFramesStepRightAndTheirPicturesFillThePhotoPart) {
  Friend ann("ann", 0, 1, true), bob("bob", 0, 1, true), cid("cid", 0, 1, true);
  signIn(true, {&ann, &bob, &cid});
  LevelElement* level = element("1-2");
  BaseElement* avatars = level->getAvatarsLayer();
  ASSERT_EQ(avatars->childrenCount(), 3);
  EXPECT_EQ(avatars->width, level->width);
  EXPECT_EQ(avatars->height, level->height);
  const Friend* friends[] = {&ann, &bob, &cid};
  for (int32_t k = 1; k <= 3; ++k) {
    BaseElement* frame = avatars->getChild(k - 1);
    EXPECT_EQ(frame->x, 30.0f + 12.0f * static_cast<float>(k)) << k;
    EXPECT_EQ(frame->y, 18.0f) << k;
    EXPECT_EQ(frame->anchor, BaseElement::HCENTER | BaseElement::BOTTOM) << k;
    EXPECT_EQ(frame->parentAnchor, BaseElement::LEFT | BaseElement::TOP) << k;
    BaseElement* drawn = frame->getChildWithName(U"frame"_qs);
    ASSERT_NE(drawn, nullptr) << k;
    EXPECT_TRUE(drawn->visible) << k << ": timeline 0 shows the frame";
    BaseElement* photo = frame->getChildWithName(U"_photo"_qs);
    ASSERT_NE(photo, nullptr) << k;
    ASSERT_GT(photo->width, 0) << k;
    BaseElement* picture = friends[k - 1]->lastPicture;
    ASSERT_NE(picture, nullptr) << k;
    EXPECT_EQ(picture->parent, photo) << k;
    EXPECT_EQ(picture->anchor, BaseElement::CENTER) << k;
    EXPECT_TRUE(picture->ignoreParentTimelineCommands) << k;
    EXPECT_FLOAT_EQ(picture->width * picture->scaleX, photo->width) << k;
    EXPECT_FLOAT_EQ(picture->height * picture->scaleY, photo->height) << k;
  }
}

// The map draws every level twice a frame: the first pass draws the level without its friends,
// the second only its friends (and an open level's number).
TEST_F(MapElementsOnBundleTest, TheSecondPassDrawsOnlyTheFriendsPictures) {
  Friend ann("ann", 0, 1, true), gus("gus", 0, 5, true);
  signIn(true, {&ann, &gus});
  for (const char* id : {"1-2", "1-6"}) {
    LevelElement* level = element(id);
    const Friend& player = level->isLocked() ? gus : ann;
    ASSERT_NE(player.lastPicture, nullptr) << id;
    // Stand-ins for the level's own look: on the button of an open level, in the lock of a locked one.
    DrawCounter* look = DrawCounter::create(10, 10);
    (level->isLocked() ? level->getLockHolder() : level->getButton())->addChild(look);
    DrawCounter* marker = DrawCounter::create(10, 10);
    level->getBlinkLayer()->addChild(marker);

    RenderStateStack::reset();  // as every frame begins
    level->setSelected(false);
    EXPECT_EQ(look->draws, 1) << id;
    EXPECT_EQ(marker->draws, 1) << id;
    EXPECT_EQ(player.lastPicture->draws, 0) << id;
    EXPECT_FALSE(level->getAvatarsLayer()->visible) << id;

    level->setSelected(true);
    EXPECT_EQ(look->draws, 1) << id;
    EXPECT_EQ(marker->draws, 1) << id;
    EXPECT_EQ(player.lastPicture->draws, 1) << id;
    EXPECT_TRUE(level->getAvatarsLayer()->visible) << id;
    EXPECT_FALSE(level->getBlinkLayer()->visible) << id;
  }
}

// The missions board shows while a mission is open, with one countdown to the nearest deadline
// in its marker; with no mission, or every mission completed, it is hidden.
TEST_F(MapElementsOnBundleTest, TheMissionsBoardCountsDownToTheNearestDeadlineWhileAMissionIsOpen) {
  ResourceMgr* manager = QvF::Application::instance()->resourceMgr;
  for (int32_t id : {110, MissionsElement::kElementFile}) ASSERT_NE(manager->loadResource(id, false), nullptr) << id;
  const auto now = static_cast<int64_t>(currentTimeSeconds());
  Missions::EventArgInt cut;
  cut.value = 1;
  int32_t id = 0;
  auto add = [&](int64_t deadline, bool completed) {
    Missions::MissionInstance& mission = addActiveMission(missionDefinition(++id, now - 10, deadline));
    if (completed) mission.handleEvent(0, cut);
  };
  MissionsElement* board = MissionsElement::create({100, 100}, nullptr);
  EXPECT_FALSE(board->isEnabled()) << "no mission";

  add(now + 5 * 3600 + 30 * 60, false);
  add(now + 2 * 86400, false);
  add(now + 90 * 60 + 30, true);
  board->onMissionsChanged();
  EXPECT_TRUE(board->isEnabled());
  ASSERT_NE(board->getTimer(), nullptr);
  EXPECT_EQ(textOf(board->getTimer()), "1h:30m") << "the nearest deadline, a completed mission's too";
  BaseElement* marker = board->getTimer()->parent;
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->name->toStdString(), "marker_time_01");
  board->refresh();
  EXPECT_EQ(marker->childrenCount(), 1) << "one countdown after a second refresh";

  Missions::Manager::instance().processEvent(0, cut);
  EXPECT_FALSE(board->isEnabled()) << "every mission completed";
}

}  // namespace

// The bundle's map lays one ground stretch per pack side by side, each as wide as its art. No
// node reaches across the seam of two stretches, each pack's levels (its side branch included)
// stand on its own pack's ground, and the right end past the last pack does not start the first
// pack's ground again. The side branches keep clear of every other node and of the main road.
class BundleMapLayoutTest : public MapElementsOnBundleTest {
 protected:
  void SetUp() override {
    MapElementsOnBundleTest::SetUp();
    ResourceMgr* manager = QvF::Application::instance()->resourceMgr;
    for (int32_t id = 57; id <= 62; ++id) ASSERT_NE(manager->loadResource(id, false), nullptr) << id;
    ASSERT_NE(manager->loadResource(kComingSoonSign, false), nullptr);
    ASSERT_NE(manager->loadResource(CartoonElement::kElementFile, false), nullptr);
    map->releaseAllElements();
    Platform::removePath(QvNative::ApplicationFunctionality::getCachesPath(
                             QvString::createWithUtf8(MapStructure::kDocumentName, -1))->toStdString());
    MapStructure::resetInstance();
    map = &MapStructure::instance();
    element = MapElement::create();
    element->retain();
  }
  void TearDown() override {
    element->release();
    MapElementsOnBundleTest::TearDown();
  }

  // Where the stretch in a background holder starts: a holder is half as wide again as its
  // stretch and starts a quarter stretch before it.
  static float stretchLeft(const BaseElement* holder) { return holder->x + 0.25f * holder->width / 1.5f; }

  // The stretch (0-based pack file) under a point of the map, -1 where none lies.
  int stretchUnder(float x) const {
    const std::vector<BaseElement*>& grounds = element->getScroller()->layer(CustomScrollableContainer::kBackgrounds1);
    for (std::size_t i = 0; i < grounds.size(); ++i) {
      const float left = stretchLeft(grounds[i]);
      if (x >= left && x < left + grounds[i]->width / 1.5f) return static_cast<int>(i);
    }
    return -1;
  }

  struct Box {
    std::string id;
    float left, top, right, bottom;
    bool holds(Vector p) const { return p.x > left && p.x < right && p.y > top && p.y < bottom; }
    bool overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
  };
  // The drawn nodes (joints draw nothing) with the boxes of their elements.
  std::vector<std::pair<GraphNode*, Box>> drawnNodes() const {
    std::vector<std::pair<GraphNode*, Box>> boxes;
    for (GraphNode* node : map->getAllNodes()) {
      if (node->getType() == GraphNode::kPoint) continue;
      BaseElement* e = node->getElement();
      const std::string id = node->getType() == GraphNode::kLevel ? node->getId() : std::to_string(node->getType()) + "_" + node->getId();
      boxes.push_back({node, Box{id, e->x - e->width / 2, e->y - e->height / 2, e->x + e->width / 2, e->y + e->height / 2}});
    }
    return boxes;
  }

  // The strips the map draws for its ropes: the main road's only, or every rope.
  std::vector<Vector> ropeVertices(bool mainRoadOnly) const {
    std::vector<Vector> vertices;
    for (const MapRope& rope : map->getPathPoints()) {
      if (mainRoadOnly && rope.side != 0) continue;
      const MapBungee::Mesh mesh = MapBungee::buildMesh(rope.points, rope.before, rope.after, rope.side);
      vertices.insert(vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
    }
    return vertices;
  }

  // The plants of every stretch with their boxes.
  std::vector<Box> plantBoxes() const {
    std::vector<Box> plants;
    for (BaseElement* holder : element->getScroller()->layer(CustomScrollableContainer::kBackgrounds2)) {
      EXPECT_EQ(holder->childrenCount(), 1);
      if (holder->childrenCount() != 1) continue;
      const BaseElement* piece = holder->getChild(0);
      // The plants stand around the stretch's centre; the holder is as high as the map.
      const float centreX = stretchLeft(holder) + piece->width / 2, centreY = holder->height / 2;
      for (int32_t i = 0; i < piece->childrenCount(); ++i) {
        const BaseElement* plant = piece->getChild(i);
        const float x = centreX + plant->x, y = centreY + plant->y;
        plants.push_back(Box{"plant at " + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)),
                             x - plant->width / 2, y - plant->height / 2, x + plant->width / 2, y + plant->height / 2});
      }
    }
    return plants;
  }

  static constexpr int32_t kComingSoonSign = 47;
  MapElement* element = nullptr;
};

TEST_F(BundleMapLayoutTest, EveryNodeStandsOnOneGroundAndEveryLevelOnItsOwnPacks) {
  ASSERT_EQ(element->getScroller()->layer(CustomScrollableContainer::kBackgrounds1).size(), 6u);
  int levels = 0;
  for (const auto& [node, box] : drawnNodes()) {
    const int under = stretchUnder(box.left);
    EXPECT_EQ(stretchUnder(box.right), under) << box.id << " reaches from " << box.left << " to " << box.right;
    if (node->getType() != GraphNode::kLevel) continue;
    ++levels;
    EXPECT_EQ(under, static_cast<LevelNode*>(node)->getPack()) << "level " << box.id << " at " << box.left;
  }
  EXPECT_EQ(levels, 110) << "every level of the packs was looked at";
  EXPECT_EQ(stretchUnder(element->width - 1), 5) << "the map ends on the last pack's ground";
}

TEST_F(BundleMapLayoutTest, SideBranchesKeepClearOfOtherNodesAndOfTheMainRoad) {
  const std::vector<Vector> road = ropeVertices(true);
  ASSERT_FALSE(road.empty());
  const auto boxes = drawnNodes();
  int sideNodes = 0;
  for (const auto& [node, box] : boxes) {
    if (node->side != 1) continue;
    ++sideNodes;
    const bool onRoad = std::any_of(road.begin(), road.end(), [&box](Vector p) { return box.holds(p); });
    EXPECT_FALSE(onRoad) << box.id << " lies on the main road";
    for (const auto& [other, otherBox] : boxes) {
      if (other == node) continue;
      EXPECT_FALSE(box.overlaps(otherBox)) << box.id << " overlaps " << otherBox.id;
    }
  }
  EXPECT_GE(sideNodes, 3 * 5) << "every pack's gate and four levels on its side branch";
}

// A tap at a level node's centre must reach that node: a gate drawn over it (its posts stand wide
// of the fence) would take the tap, and the player could never open the level from the map.
TEST_F(BundleMapLayoutTest, NoOtherNodeCoversTheCentreOfALevelNode) {
  const auto boxes = drawnNodes();
  int levels = 0;
  for (const auto& [node, box] : boxes) {
    if (node->getType() != GraphNode::kLevel) continue;
    ++levels;
    const Vector centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    for (const auto& [other, otherBox] : boxes) {
      if (other != node) EXPECT_FALSE(otherBox.holds(centre)) << otherBox.id << " covers level " << box.id;
    }
  }
  EXPECT_EQ(levels, 110);
}

// The plants (and the junkyard's scrap) of every pack's stretch stand clear of the nodes and of
// every rope, side branches included.
TEST_F(BundleMapLayoutTest, PlantsKeepClearOfNodesAndRopes) {
  const std::vector<Vector> ropes = ropeVertices(false);
  const auto nodes = drawnNodes();
  const std::vector<Box> plants = plantBoxes();
  for (const Box& box : plants) {
    EXPECT_TRUE(std::none_of(ropes.begin(), ropes.end(), [&box](Vector p) { return box.holds(p); })) << box.id << " lies on a rope";
    for (const auto& [node, nodeBox] : nodes) EXPECT_FALSE(box.overlaps(nodeBox)) << box.id << " overlaps " << nodeBox.id;
  }
  EXPECT_GT(plants.size(), 6u * 20) << "the plants of the six packs were looked at";
}

// The places kept on the city's, the shafts' and the candy shop's stretches for the nodes their
// packs do not have yet (map units, as the map document writes them; assets/levels/README.md
// lists them too): levels 11 to 24, each pack's side gate and the candy shop's road end. A node
// added later goes to its place and nothing else moves, so each place must already stand on its
// pack's ground, clear of the plants and of the coming-soon sign, and as clear of the nodes there
// are and of the other places as the layout tests above want the nodes: nothing on the side
// branch overlaps anything, and on the road no node covers another level's centre.
TEST_F(BundleMapLayoutTest, ThePlacesKeptForTheComingNodesStandClearOnTheirPacksGround) {
  enum Kind { kLevel, kSideLevel, kSideGate, kJoint };
  const struct {
    const char* id;
    int pack;
    Kind kind;
    float x, y;
  } places[] = {
      {"4-11", 3, kLevel, 5120, 230},      {"4-12", 3, kLevel, 5182, 250},      {"4-13", 3, kLevel, 5244, 290},
      {"4-14", 3, kLevel, 5306, 330},      {"4-15", 3, kLevel, 5368, 350},      {"4-16", 3, kLevel, 5430, 330},
      {"4-17", 3, kLevel, 5492, 300},      {"4-18", 3, kLevel, 5554, 260},      {"4-19", 3, kLevel, 5616, 230},
      {"4-20", 3, kLevel, 5678, 250},      {"gates_12", 3, kSideGate, 5655, 170}, {"4-21", 3, kSideLevel, 5725, 110},
      {"4-22", 3, kSideLevel, 5770, 165},  {"4-23", 3, kSideLevel, 5820, 110},  {"4-24", 3, kSideLevel, 5870, 165},
      {"5-11", 4, kLevel, 6640, 230},      {"5-12", 4, kLevel, 6702, 250},      {"5-13", 4, kLevel, 6764, 290},
      {"5-14", 4, kLevel, 6826, 330},      {"5-15", 4, kLevel, 6888, 350},      {"5-16", 4, kLevel, 6950, 330},
      {"5-17", 4, kLevel, 7012, 300},      {"5-18", 4, kLevel, 7074, 260},      {"5-19", 4, kLevel, 7136, 230},
      {"5-20", 4, kLevel, 7198, 250},      {"gates_15", 4, kSideGate, 7175, 170}, {"5-21", 4, kSideLevel, 7245, 110},
      {"5-22", 4, kSideLevel, 7290, 165},  {"5-23", 4, kSideLevel, 7340, 110},  {"5-24", 4, kSideLevel, 7390, 165},
      {"6-11", 5, kLevel, 8120, 230},      {"6-12", 5, kLevel, 8178, 250},      {"6-13", 5, kLevel, 8236, 290},
      {"6-14", 5, kLevel, 8294, 330},      {"6-15", 5, kLevel, 8352, 350},      {"6-16", 5, kLevel, 8410, 330},
      {"6-17", 5, kLevel, 8468, 300},      {"6-18", 5, kLevel, 8526, 260},      {"6-19", 5, kLevel, 8584, 230},
      {"6-20", 5, kLevel, 8642, 250},      {"p_end", 5, kJoint, 8860, 300},     {"gates_16", 5, kSideGate, 8619, 170},
      {"6-21", 5, kSideLevel, 8689, 110},  {"6-22", 5, kSideLevel, 8734, 165},  {"6-23", 5, kSideLevel, 8784, 110},
      {"6-24", 5, kSideLevel, 8834, 165},
  };
  const auto nodes = drawnNodes();
  // A place's box is that of a node of its kind standing there: the size of such a node's
  // element, around the point where the map would put it.
  const auto sizeOf = [&nodes](int32_t type, const char* id) {
    const auto found = std::find_if(nodes.begin(), nodes.end(), [type, id](const auto& entry) {
      return entry.first->getType() == type && entry.first->getId() == id;
    });
    EXPECT_NE(found, nodes.end()) << id;
    return found == nodes.end() ? Vector{0, 0} : Vector{found->second.right - found->second.left, found->second.bottom - found->second.top};
  };
  const Vector levelSize = sizeOf(GraphNode::kLevel, "3-21"), sideGateSize = sizeOf(GraphNode::kGates, "9");
  const GraphNode* anyNode = nodes.front().first;
  const float screenOffset = anyNode->getElementPosition().y - anyNode->y;
  struct Standing {
    Box box;
    bool level, side;
    int pack;  // a place's pack; -1 for a node
  };
  std::vector<Standing> standing;
  for (const auto& [node, box] : nodes) standing.push_back({box, node->getType() == GraphNode::kLevel, node->side == 1, -1});
  const std::size_t firstPlace = standing.size();
  for (const auto& place : places) {
    // A place taken by its node is checked as a node by the tests above.
    if (map->getNode(place.id)) continue;
    const Vector size = place.kind == kSideGate ? sideGateSize : place.kind == kJoint ? Vector{0, 0} : levelSize;
    const float x = 2 * place.x, y = 2 * place.y + screenOffset;
    standing.push_back({Box{place.id, x - size.x / 2, y - size.y / 2, x + size.x / 2, y + size.y / 2},
                        place.kind == kLevel || place.kind == kSideLevel, place.kind == kSideLevel || place.kind == kSideGate,
                        place.pack});
  }
  const auto centre = [](const Box& box) { return Vector{(box.left + box.right) / 2, (box.top + box.bottom) / 2}; };
  const BaseElement* sign = element->getScroller()->layer(CustomScrollableContainer::kTop).front();
  ASSERT_GT(sign->width, 0);
  const Box signBox{"the coming-soon sign", element->width - sign->width, (element->height - sign->height) / 2, element->width,
                    (element->height + sign->height) / 2};
  const std::vector<Box> plants = plantBoxes();
  for (std::size_t i = firstPlace; i < standing.size(); ++i) {
    const Standing& place = standing[i];
    const Box& box = place.box;
    const int pack = place.pack;
    EXPECT_EQ(stretchUnder(box.left), pack) << box.id << " reaches from " << box.left;
    EXPECT_EQ(stretchUnder(box.right), pack) << box.id << " reaches to " << box.right;
    EXPECT_FALSE(box.overlaps(signBox)) << box.id << " stands on the sign";
    for (const Box& plant : plants) EXPECT_FALSE(box.overlaps(plant)) << box.id << " overlaps the " << plant.id;
    for (std::size_t j = 0; j < standing.size(); ++j) {
      const Standing& other = standing[j];
      if (j == i) continue;
      if (place.side || other.side) {
        EXPECT_FALSE(box.overlaps(other.box)) << box.id << " overlaps " << other.box.id;
        continue;
      }
      if (place.level) EXPECT_FALSE(other.box.holds(centre(box))) << other.box.id << " covers " << box.id;
      if (other.level) EXPECT_FALSE(box.holds(centre(other.box))) << box.id << " covers " << other.box.id;
    }
  }
}
