#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "qvframework/core/Vector.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/CandyTrails.h"

class Candy;

// A candy's look: the picture of one candy-skin product built from the candies atlas, some of
// its parts keeping their orientation in the scene while the candy turns, and the candy's
// motion trail, which the trail drawer turns into triangles. The classic and marmelade skins
// (StencilCandySkins.h) layer their parts through the stencil buffer and have a simplified
// picture for the candies not drawn in full.
class CandyElement : public BaseElement, public TrailSkin {
 public:
  enum Skin : int32_t { kClassic = 0, kMarmelade, kCane, kChocolate, kChristmas, kRed, kSkinCount };
  struct TrailPoint {
    float x, y, life;
  };
  static constexpr int32_t kCandiesImage = 131;

  // The skin's own subclass, autoreleased; the owner is not retained.
  static CandyElement* create(int32_t skin, Candy* owner);
  // Makes the parts.
  virtual void build();

  // speed in metres per second; the point is the candy's position in the scene.
  void addTrailPoint(float speed);
  void update(float dt) override;
  void draw() override;

  // TrailSkin
  void buildGeometry() override;
  const std::vector<Vector>& trailVertices() const override { return trailPositions; }
  const std::vector<RGBAColor>& trailColors() const override { return trailColorsPerVertex; }

  int32_t skin = kClassic;
  Candy* owner = nullptr;
  std::vector<TrailPoint> trailPoints;
  std::vector<Vector> trailPositions;
  std::vector<RGBAColor> trailColorsPerVertex;
  // Parts turned against the candy's rotation every frame (−r), and those turned back with it (+r).
  std::vector<BaseElement*> fixedParts;
  std::vector<BaseElement*> turnedParts;
  BaseElement* simplified = nullptr;
  // The christmas skin's floating container, its offset before the parallax shift.
  BaseElement* floating = nullptr;
  Vector floatingOffset;

 protected:
  // Whether the owner wants the simplified picture now.
  bool drawsSimplified() const;
  // The simplified picture alone, under the skin's own transform and colour.
  void drawSimplifiedPicture();
  // Makes the listed children visible and the others invisible, then draws the listed ones in
  // order, under whatever transform is current.
  void drawOnly(std::initializer_list<int32_t> indices);
};
