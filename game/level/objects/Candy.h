#pragma once

#include <cstdint>

#include "game/level/objects/ContactListener.h"
#include "game/level/objects/SingleBodyObject.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/visual/CandyTrails.h"
#include "qvframework/visual/TimelineDelegate.h"

class CandyElement;
class LevelLoad;
class QvString;
class XMLNode;

// The object the player delivers to the hero: a small round body from the master design, shown
// in the candy skin the player has active, drawn with the other candies by the trail drawer.
// It counts the magnets that pull it, and once a magnet has pulled it, it times how long it
// floats free for an achievement.
class Candy : public SingleBodyObject,
              public HelicopterDelegate,
              public ContactPreSolveDelegate,
              public TrailCandy,
              public TimelineDelegate,
              public PurchaseHelper::PurchaseStateChangedDelegate {
 public:
  // The skin products in the order the active one is looked for.
  static constexpr int32_t kSkinCount = 6;
  // How far beyond the screen a candy is lost, in pixels.
  static constexpr float kLostMargin = 40.0f;
  static const char* const kSkinKeys[kSkinCount];
  // Our candies atlas draws the ball across half of each quad, cut at the candy's size: the
  // skin is scaled (about 1) so that its ball covers the body.
  static constexpr float kArtBallShare = 0.5f;
  // The skin index of a product key ("candyskin1" 0 ... "candyskinred" 5), or -1.
  static int32_t skinIndexOf(const QvString* productKey);

  // Level loading: a "candy" node makes a level candy at its "x", "y" (whole level units),
  // entered under its "id".
  static void loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes);

  static Candy* create();
  // At (x, y) in design pixels. Null, with a message, when the design builds no body.
  Candy* init(LevelWorld* scene, float x, float y);
  void dealloc() override;

  QvDictionary* getDesignDictionary() override;
  bool takesRopeDamping() override { return true; }
  // Says (in the scene's trace) when the last rope holding the candy is cut.
  bool onRopeCut(Rope* rope) override;
  void update(float dt) override;

  // Shows the skin of a candy-skin product key; any other key keeps the current skin.
  void setSkin(const QvString* productKey);
  // From the store (full product identifiers): a skin that became active is shown at once.
  void purchaseStateChanged(const QvString* product, int32_t state) override;
  // The hero bites: the candy flies into its mouth (x, y in metres), fading and shrinking, and
  // is no candy any more; it is removed when that ends.
  void beEaten(float heroX, float heroY);
  void timelineFinished(Timeline* timeline) override;
  b2Vec2 getHelicopterAnchor() override { return b2Vec2(0.0f, -0.2f); }

  // Magnets and the levitation timer (CandyLevitation.cpp).
  static constexpr int32_t kSoundMagnetOn = 300, kSoundMagnetOff = 301, kSoundMagnetHum = 302;
  static constexpr float kLevitationTime = 10.0f;  // seconds floating free
  // A magnet starts (true) or stops (false) pulling the candy.
  void onMagnetStateChanged(bool on);
  // A touch (other than by a rope point) restarts the levitation timer; never consumes it.
  bool preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact) override;
  void onEnterWater() override;

  // TrailCandy
  Vector candyPosition() const override { return {x, y}; }
  int32_t skinKind() const override { return skinIndex; }
  int32_t overlayCounter() const override { return magnetCount; }
  BaseElement* overlayElement() const override { return magnetGlow; }
  bool fullDraw() const override { return levelCandy; }
  TrailSkin* getSkinElement() override;
  void drawSimplified(bool simplified) override;
  // Where the skin takes itself to be on the screen (its shine and frame turn toward the
  // screen's centre from there).
  virtual Vector getReferencePoint() const { return {x, y}; }

  int32_t skinIndex = -1;
  int32_t magnetCount = 0;
  float designLinearDamping = 0;
  CandyElement* skin = nullptr;      // the view's child 1
  BaseElement* magnetGlow = nullptr; // retained, not a child
  bool levelCandy = false;
  bool simplifiedDrawing = false;
  float levitationTimer = -1;
  // Told the hero once; the removal follows after the step.
  bool lostOffScreen = false;

 private:
  // The trace's rest watch: frames below the rest speed, and whether "rests" was said.
  void watchRest();
  void runLevitationTimer(float dt);
  void restartLevitationTimer();
  int32_t slowFrames = 0;
  bool saidResting = false;
};
