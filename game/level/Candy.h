#pragma once

#include <cstdint>

#include "game/level/SingleBodyObject.h"
#include "qvframework/visual/CandyTrails.h"

class LevelLoad;
class QvString;
class XMLNode;

// The object the player delivers to the hero: a small round body from the master design, shown
// in the candy skin the player has active, drawn with the other candies by the trail drawer.
// (A first cut: the skin elements and their trails, the magnets, the levitation timer, being
// eaten and the loss off screen come with the skins, the magnets and the hero.)
class Candy : public SingleBodyObject, public HelicopterDelegate, public TrailCandy {
 public:
  // The skin products in the order the active one is looked for.
  static constexpr int32_t kSkinCount = 6;
  static const char* const kSkinKeys[kSkinCount];
  // The skin index of a product key ("candyskin1" 0 ... "candyskinred" 5), or -1.
  static int32_t skinIndexOf(const QvString* productKey);

  // Level loading: a "candy" node makes a level candy at its "x", "y" (whole level units),
  // entered under its "id".
  static void loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes);

  static Candy* create();
  // At (x, y) in design pixels. Null, with a message, when the design builds no body.
  Candy* init(GameScene* scene, float x, float y);
  void dealloc() override;

  QvDictionary* getDesignDictionary() override;
  bool takesRopeDamping() override { return true; }
  // Says (in the scene's trace) when the last rope holding the candy is cut.
  bool onRopeCut(Rope* rope) override;
  void update(float dt) override;

  // Shows the skin of a candy-skin product key; any other key keeps the current skin.
  void setSkin(const QvString* productKey);
  // From the store: a skin that became active (state 2) is shown at once.
  void purchaseStateChanged(const QvString* productKey, int32_t state);
  b2Vec2 getHelicopterAnchor() override { return b2Vec2(0.0f, -0.2f); }

  // TrailCandy
  Vector candyPosition() const override { return {x, y}; }
  int32_t skinKind() const override { return skinIndex; }
  int32_t overlayCounter() const override { return magnetCount; }
  BaseElement* overlayElement() const override { return magnetGlow; }
  bool fullDraw() const override { return levelCandy; }
  TrailSkin* getSkinElement() override { return nullptr; }
  void drawSimplified(bool simplified) override;

  int32_t skinIndex = -1;
  int32_t magnetCount = 0;
  float designLinearDamping = 0;
  BaseElement* skin = nullptr;       // the view's child 1
  BaseElement* magnetGlow = nullptr; // retained, not a child
  bool levelCandy = false;
  bool simplifiedDrawing = false;
  float levitationTimer = -1;

 private:
  // The trace's rest watch: frames below the rest speed, and whether "rests" was said.
  void watchRest();
  int32_t slowFrames = 0;
  bool saidResting = false;
};
