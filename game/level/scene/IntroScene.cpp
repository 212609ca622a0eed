/*
 * Assembles the intro and runs it frame by frame. Initialisation creates the world, then the
 * scenery, the balloon, the hero placed from the balloon's basket, and the rope between them;
 * effects, finger and title follow. Each update lets the children act first and then steps the
 * physics, while touch moves are turned into segments that the finger traces test for cuts. Once
 * the rope is cut the hero falls, notices its own depth and calls finish, which passes the news to
 * the delegate. Clean-up goes the other way, with the world deleted after everything that lives in
 * it.
 */
#include "game/level/scene/IntroScene.h"

#include <algorithm>
#include <cmath>

#include "game/effects/ThemeEffects.h"
#include "game/effects/TutorialFinger.h"
#include "game/level/objects/Rope.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/level/scene/FingerTraceSystem.h"
#include "game/level/scene/IntroObjects.h"
#include "game/resources/GameStrings.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/ParallaxElementMover.h"
#include "qvframework/visual/AnimationsPool.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/ParticlesSystem.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int8_t kTopLeft = BaseElement::LEFT | BaseElement::TOP;
constexpr int8_t kBottomLeft = BaseElement::LEFT | BaseElement::BOTTOM;

// The same anchor serves for the image and for its parent, so a bottom-left picture is placed by
// its own bottom-left corner from the parent's.
Image* sceneryImage(int32_t quad, int8_t anchors, float scale, float x, float y) {
  Image* image = Image::createWithResIDQuad(makeImageId(IntroScene::kSceneryAtlas, quad));
  image->setAnchors(anchors, anchors);
  image->setScale(scale, scale);
  image->setPosition(x, y);
  return image;
}

// The hero takes its place from a dictionary of strings and parses them back to floats, so the
// numbers are written out as text here.
QvString* formatted(float value) { return QvString::format(U"%1", value); }

}  // namespace

IntroScene* IntroScene::create() {
  auto* scene = new IntroScene();
  scene->init();
  return qvAutorelease(scene);
}

float IntroScene::screenMarginY() { return ScreenMapping::current().offset.y; }

IntroScene* IntroScene::init() {
  // The level scene's own initialisation is skipped on purpose: nothing of a level is set up.
  if (!BaseElement::init()) return nullptr;
  introDelegate = nullptr;
  timeStep = kStepLength;
  const Vector design = ScreenSizeMgr::instance().designSize;
  // Width and height must be set before resetWorld, which sizes the parallax from them.
  width = design.x;
  height = design.y;
  resetWorld();
  return this;
}

void IntroScene::dealloc() {
  if (fingerTraces) fingerTraces->release();
  fingerTraces = nullptr;
  ropes.clear();
  // Every body and joint goes while the world still exists, whoever else still holds the
  // objects (an autorelease pool not yet drained).
  if (rope) rope->leaveLevel();
  // The rope is tied to the basket's body and to the hero's rope body, so it has already left by
  // the time these are destroyed.
  if (aerostat) aerostat->destroyBody();
  if (hero) hero->destroyBody();
  removeAllChildren();
  // Goes after the children: destroying a joint or body later would reach into a deleted world.
  delete world;
  world = nullptr;
  BaseElement::dealloc();
}

void IntroScene::resetWorld() {
  world = new b2World(b2Vec2(0, PhysicsUnits::kGravityY));
  createScenery();

  const float marginY = screenMarginY();
  aerostat = Aerostat::create()->initWith(world, marginY);
  // The basket's place is read back from its body, in metres, and turned into design units. With a
  // margin of 100 the basket is at (265, 460), so the hero starts at x = 265 + 90 = 355 and y =
  // 460 + 150 + 200 = 810.
  const b2Vec2 basket = aerostat->getBasketBody()->GetPosition();
  const float basketX = basket.x * PhysicsUnits::kPixelsPerMeter, basketY = basket.y * PhysicsUnits::kPixelsPerMeter;
  QvDictionary* attributes = QvDictionary::create();
  attributes->setObjectForKey(formatted(basketX + 90), U"x"_qs);
  attributes->setObjectForKey(formatted(basketY + 1.5f * marginY + 200), U"y"_qs);
  hero = IntroChompel::create()->initWith(this, attributes);

  // Both end bodies must exist by now. The 1.5 * margin + 200 is the same amount by which the hero
  // was put below the basket, so the two expressions have to change together.
  rope = Rope::create()->initWithBodies(world, aerostat->getBasketBody(), hero->getRopeBody(), 1.5f * marginY + 200,
                                        Vector{0, 0}, Vector{0, 0});
  if (rope) addChild(rope);
  addChild(aerostat);
  addChild(hero);
  // Cleared first so that the list holds one rope at most, and stays empty when no rope could be
  // made.
  ropes.clear();
  if (rope) ropes.push_back(rope);

  // Not added as a child, so update, draw and the touch handlers call it directly and dealloc
  // releases it.
  fingerTraces = FingerTraceSystem::create()->initWith(this, FingerTraceSystem::kLevelTraceCount);

  effectLayer = AnimationsPool::create();
  addChild(effectLayer);

  TutorialFinger::Placement placement;
  placement.x = 130;
  placement.y = 0.2f * marginY + 320;
  placement.delay = kFingerDelay;
  placement.angle = 0;
  tutorialFinger = TutorialFinger::create()->initWith(nullptr, placement, TutorialFinger::kSwipe);
  addChild(tutorialFinger);

  createTitle();
  RoadTrace::introScene();
}

void IntroScene::createScenery() {
  const ScreenMapping& screen = ScreenMapping::current();
  Image* sky = sceneryImage(0, CENTER, 1, 0, 0);
  float sx = sky->width > 0 ? screen.screenSize.x / sky->width : 1;
  float sy = sky->height > 0 ? screen.screenSize.y / sky->height : 1;
  // When the mapping shrinks the scene, the sky is enlarged by the same factor to make up for it:
  // a stretch of 2 under a scale of 0.8 becomes 2.5.
  if (screen.scale.x > 0 && screen.scale.x < 1) {
    sx /= screen.scale.x;
    sy /= screen.scale.y;
  }
  sky->setScale(sx, sy);

  const float marginY = screenMarginY();
  // Y grows downwards, so adding the margin to a bottom-anchored picture takes it past the design
  // area to the real screen's bottom; the hills stand 80 units higher than the ground.
  Image* hills = sceneryImage(7, kBottomLeft, 2, 100, marginY - 80);
  Image* ground = sceneryImage(8, kBottomLeft, 1, -20, marginY);
  // The ground's second half sits where the atlas puts it beside the first.
  Image* groundEnd = Image::createWithResIDQuad(makeImageId(kSceneryAtlas, 9));
  const Texture2D* atlas = ground->texture;
  // Index 9 is read below, so the table needs at least ten entries; with fewer, the second half
  // keeps its default position.
  if (atlas && atlas->quadOffsets.size() > 9) {
    const Vector offset = atlas->quadOffsets[9] - atlas->quadOffsets[8];
    groundEnd->setPosition(offset.x, offset.y);
  }
  groundEnd->setAnchors(kTopLeft, kTopLeft);
  ground->addChild(groundEnd);
  // The second half is a child, so the ground's own width has to be widened by hand for the row to
  // count both halves.
  ground->width += groundEnd->width;

  BaseElement* clouds = BaseElement::create();
  clouds->setAnchors(kTopLeft, kTopLeft);
  clouds->x = -400;
  const struct {
    int32_t quad;
    float x, y;
  } cloudPlaces[] = {{3, 0, 200}, {6, 260, 300}, {5, 105, 390}, {2, 240, 475},
                     {4, 540, 260}, {1, 890, 390}, {1, 590, 490}};
  // The row's width is the furthest right edge among the clouds. Image widths are unscaled, hence
  // the factor 3: a cloud 100 wide at x = 890 ends at 1190.
  float cloudsWidth = 0;
  for (const auto& place : cloudPlaces) {
    Image* cloud = sceneryImage(place.quad, kTopLeft, 3, place.x, place.y);
    clouds->addChild(cloud);
    cloudsWidth = std::max(cloudsWidth, place.x + cloud->width * 3);
  }
  clouds->width = cloudsWidth;

  parallax = ParallaxElementMover::create();
  parallax->setAnchors(kTopLeft, kTopLeft);
  parallax->setSize(width, height);
  addChild(parallax);
  // The order must match kRowSpeeds and kRowMargins, which are read with the same index; the sky
  // comes first and has speed 0.
  BaseElement* rows[4] = {sky, hills, ground, clouds};
  for (int i = 0; i < 4; ++i) parallax->addElement(rows[i], kRowSpeeds[i], kRowMargins[i]);
}

void IntroScene::createTitle() {
  Image* image = Image::createWithResIDQuad(kTitleImage);
  image->setAnchors(HCENTER | TOP, HCENTER | TOP);
  image->y += screenMarginY();
  addChild(image);
  title = image;
  // The drop's keys are offset by y0. With y0 = 50 and a height of 200 the title waits at -250,
  // comes down to -20 and settles back at -40.
  const float y0 = image->y, h = image->height;
  Timeline* drop = Timeline::createWithMaxKeyFrames(4);
  drop->loopCount = 0;
  drop->addKeyFrame(0, keyFrameType(TRACK_POSITION, TRANSITION_IMMEDIATE), 0, -h - y0);
  // Repeats the first key's position, which holds the title above the screen for kTitleDropAt
  // seconds; key times count from the key before.
  drop->addKeyFrame(kTitleDropAt, keyFrameType(TRACK_POSITION, TRANSITION_IMMEDIATE), 0, -h - y0);
  drop->addKeyFrame(0.3f, keyFrameType(TRACK_POSITION, TRANSITION_EASE_OUT), 0, 30 - y0);
  drop->addKeyFrame(0.1f, keyFrameType(TRACK_POSITION, TRANSITION_EASE_IN_OUT), 0, 10 - y0);
  image->addTimelineAt(drop, 0);
  image->playTimeline(0);

  Text* text = Text::createWithFont(FONT_BIG, gameString(kTitleString));
  text->setAnchors(CENTER, CENTER);
  text->y += 35;
  const float textWidth = text->getTextWidth();
  // Long translations are shrunk to 90% of 640, which is 576: a text 720 wide gets 0.8. Shorter
  // ones stay at 1, and a zero width skips the division.
  const float scale = textWidth > 0 ? std::min(1.0f, 0.9f * 640 / textWidth) : 1.0f;
  text->setScale(scale, scale);
  image->addChild(text);
  titleText = text;
  Timeline* pop = Timeline::createWithMaxKeyFrames(5);
  pop->loopCount = 0;
  // Only the vertical scale moves. For a text scale of 0.8 it goes from 0 to 1.35, then 0.6, then
  // rests at 0.8, all within 0.16 s.
  pop->addKeyFrame(kTextPopAt, keyFrameType(TRACK_SCALE, TRANSITION_IMMEDIATE), scale, 0);
  pop->addKeyFrame(0, keyFrameType(TRACK_SCALE, TRANSITION_IMMEDIATE), scale, 0);
  pop->addKeyFrame(0.04f, keyFrameType(TRACK_SCALE, TRANSITION_EASE_IN), scale, scale + 0.55f);
  pop->addKeyFrame(0.07f, keyFrameType(TRACK_SCALE, TRANSITION_EASE_IN), scale, scale - 0.2f);
  pop->addKeyFrame(0.05f, keyFrameType(TRACK_SCALE, TRANSITION_EASE_IN), scale, scale);
  text->addTimelineAt(pop, 0);
  text->playTimeline(0);
}

// ---- The frame --------------------------------------------------------------------------

void IntroScene::update(float dt) {
  // The children run before the step, so the balloon's SetTransform falls outside world->Step,
  // where Box2D would refuse it, and the hero judges its fall by the previous step's position.
  BaseElement::update(dt);
  parallax->moveRows(-1);
  world->Step(timeStep, kVelocityIterations, kPositionIterations);
  ++stepCount;
  fingerTraces->update(timeStep);
}

void IntroScene::draw() {
  BaseElement::draw();
  fingerTraces->draw();
  // Drawn a second time on purpose: the effects look brighter over the traces.
  effectLayer->draw();
}

void IntroScene::finish() {
  RoadTrace::introFinished();
  if (introDelegate) introDelegate->onIntroFinished();
}

void IntroScene::addEffect(BaseElement* element, bool poolOwned) {
  if (!element) return;
  effectLayer->addChild(element);
  if (!poolOwned) return;
  // The delegate is what lets the layer hear that the particles have ended. For an element that is
  // not a particle system poolOwned changes nothing.
  if (auto* system = dynamic_cast<ParticlesSystem*>(element)) system->delegate = effectLayer;
}

// ---- Touches ----------------------------------------------------------------------------

std::vector<DeclaredSwipe> IntroScene::declaredSwipes() const {
  if (!rope || rope->isCut() || rope->getBodyCount() < 2) return {};
  // Wider than the rope swings, so that it is crossed wherever the swing has taken it.
  constexpr float kHalfWidth = 250;
  // Integer division picks the middle body: of 9 bodies it is index 4. With that body at x = 300
  // the swipe runs from 50 to 550 at its height.
  const Vector middle = rope->getAnchor(rope->getBodyCount() / 2);
  return {{Vector{middle.x - kHalfWidth, middle.y}, Vector{middle.x + kHalfWidth, middle.y}, "cut the rope"}};
}

bool IntroScene::onTouchDown(float x, float y, int32_t index) {
  if (index < 0 || index >= kTouchCount) return false;
  // Starts the finger's path here; otherwise the first move would be tested as a segment from
  // wherever this index was last seen.
  touchPositions[index] = Vector{x, y};
  fingerTraces->onTouchDown(x, y, index);
  return BaseElement::onTouchDown(x, y, index);
}

bool IntroScene::onTouchUp(float x, float y, int32_t index) {
  if (index < 0 || index >= kTouchCount) return false;
  fingerTraces->onTouchUp(x, y, index);
  return BaseElement::onTouchUp(x, y, index);
}

bool IntroScene::onTouchMove(float x, float y, int32_t index) {
  if (index < 0 || index >= kTouchCount) return false;
  // The whole segment since the last event is tested, not just the new point, so a fast swipe that
  // jumps over the rope still cuts it.
  const Vector from = touchPositions[index];
  const int32_t cut = fingerTraces->traceSegment(index, from.x, from.y, x, y);
  // The cut is reported once per scene, however many segments cross the rope afterwards.
  if (cut > 0 && !ropeCutTraced) {
    ropeCutTraced = true;
    RoadTrace::introRopeCut();
  }
  touchPositions[index] = Vector{x, y};
  return BaseElement::onTouchMove(x, y, index);
}
