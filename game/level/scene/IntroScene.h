#pragma once

#include <cstdint>
#include <vector>

#include <box2d/box2d.h>

#include "game/level/scene/GameScene.h"
#include "qvframework/core/Vector.h"
#include "qvframework/visual/CrawlDeclarations.h"

class Aerostat;
class AnimationsPool;
class FingerTraceSystem;
class IntroChompel;
class ParallaxElementMover;
class Rope;
class TutorialFinger;

// Hears the end of the intro scene.
class IntroSceneDelegate {
 public:
  virtual ~IntroSceneDelegate() = default;
  virtual void onIntroFinished() = 0;
};

// The intro's small physical scene: a balloon drifting over a scrolling landscape with the hero
// hanging from its basket on a rope, the title dropping in and a finger showing the swipe. A
// swipe across the rope lets the hero fall; the scene ends once the hero has fallen a screen
// below the bottom. It is a level scene that builds its own world instead of loading a level:
// the level's own initialisation, update, drawing and clean-up never run.
class IntroScene : public GameScene, public DeclaresSwipes {
 public:
  static constexpr int32_t kSceneryAtlas = 164;  // "balloon_scene_bgr"
  static constexpr int32_t kTitleImage = (165 << 16) | 21;
  static constexpr int32_t kTitleString = 100;
  static constexpr int32_t kTouchCount = 10;
  // The parallax rows: sky, far hills, near ground, clouds.
  static constexpr float kRowSpeeds[4] = {0, 0.8f, 2.2f, 0.35f};
  static constexpr float kRowMargins[4] = {0, 250, 20, 120};
  static constexpr float kTitleDropAt = 2.5f;
  static constexpr float kTextPopAt = 3.5f;
  static constexpr float kFingerDelay = 5;

  // Initialised and autoreleased.
  static IntroScene* create();
  IntroScene* init() override;
  void dealloc() override;

  // Builds the whole scene: world, scenery, balloon, hero, rope, traces, effects, finger, title.
  void resetWorld() override;
  std::vector<Rope*>& getRopes() override { return ropes; }

  // One fixed world step per frame whatever dt; dt drives the children's animations.
  void update(float dt) override;
  void draw() override;
  // A touch index outside 0..kTouchCount - 1 is ignored: there is no slot to keep it in.
  bool onTouchDown(float x, float y, int32_t index) override;
  bool onTouchUp(float x, float y, int32_t index) override;
  bool onTouchMove(float x, float y, int32_t index) override;
  // Across the rope's middle, while the rope is whole: the scene's one way on.
  std::vector<DeclaredSwipe> declaredSwipes() const override;

  // Tells the delegate once the hero has fallen far enough.
  void finish();
  // An effect into the effect layer; poolOwned: the layer removes it when its particles end.
  void addEffect(BaseElement* element, bool poolOwned);
  using GameScene::addEffect;

  ParallaxElementMover* getParallax() const { return parallax; }
  Aerostat* getAerostat() const { return aerostat; }
  IntroChompel* getHero() const { return hero; }
  Rope* getRope() const { return rope; }
  TutorialFinger* getTutorialFinger() const { return tutorialFinger; }
  BaseElement* getTitle() const { return title; }
  BaseElement* getTitleText() const { return titleText; }
  AnimationsPool* getEffectLayer() const { return effectLayer; }
  // The world steps taken (one per update).
  int32_t getStepCount() const { return stepCount; }
  // My, the screen's vertical margin in design units.
  static float screenMarginY();

  IntroSceneDelegate* introDelegate = nullptr;  // not retained
  float timeStep = kStepLength;

 private:
  void createScenery();
  void createTitle();

  Vector touchPositions[kTouchCount];
  ParallaxElementMover* parallax = nullptr;    // a child
  FingerTraceSystem* fingerTraces = nullptr;   // the only reference
  AnimationsPool* effectLayer = nullptr;       // a child
  std::vector<Rope*> ropes;                    // the one rope, a child
  Aerostat* aerostat = nullptr;                // a child
  Rope* rope = nullptr;                        // a child
  IntroChompel* hero = nullptr;                // a child
  TutorialFinger* tutorialFinger = nullptr;    // a child
  BaseElement* title = nullptr;                // a child
  BaseElement* titleText = nullptr;            // a child of the title
  int32_t stepCount = 0;
  bool ropeCutTraced = false;
};
