#pragma once

#include <vector>

#include "qvframework/core/Vector.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/RopeBatchDrawer.h"

class Rope;

// Draws one rope: a twisted two-tone band along a Bézier curve through its anchors, thinner and
// redder when stretched, straight while straining. After a cut a glowing front runs from the cut
// along each piece while the pieces fade out over two seconds; then the rope is removed.
class Bungee : public BaseElement {
 public:
  static constexpr float kFadeSeconds = 2.0f;
  static constexpr float kHalfWidth = 4.0f;

  static Bungee* create();
  Bungee* initWithRope(Rope* rope);
  void dealloc() override;

  void update(float dt) override;
  // Rebuilds the triangles (every three vertices one triangle, one colour per vertex).
  void build();
  // Outside a level a rope draws itself; in a level the batch draws all ropes at once.
  void draw() override;
  void setHiddenPieces(bool piece1, bool piece2) {
    hidePiece1 = piece1;
    hidePiece2 = piece2;
  }
  void addToBatchDrawer();

  // The band's half-width in pixels for the rope's current stretch.
  float halfWidth() const;
  const std::vector<Vector>& getVertices() const { return vertices; }
  const std::vector<RGBAColor>& getColors() const { return colors; }
  bool isFading() const { return fading; }
  float getFadeTimer() const { return fadeTimer; }

 private:
  enum class Glow { kNone, kBody1Side, kBody2Side };
  struct Stop {
    float position;
    RGBAColor color;
  };
  // What the rope batch sees of the bungee: building on the batch's draw, the vertices as built.
  class BatchEntry : public BatchedRope {
   public:
    explicit BatchEntry(Bungee* owner) : owner(owner) {}
    void draw() override { owner->build(); }
    const std::vector<Vector>& ropeVertices() const override { return owner->vertices; }
    const std::vector<RGBAColor>& ropeColors() const override { return owner->colors; }

   private:
    Bungee* owner;
  };

  // A position along the piece where the band is cut: every regular sample, and each glow stop;
  // a merged one lies inside a band drawn straight past it.
  struct Sample {
    float t;
    bool regular;
    bool merged = false;
  };

  void buildPiece(const std::vector<Vector>& points, int32_t samplesPerLink, Glow glow);
  std::vector<Stop> glowStops(Glow glow, float alpha) const;
  // Where a strand's samples lie within a pixel of the line across it, draws the strand as one
  // band instead of one per sample: a rope's vertices follow its curvature, not its length.
  void mergeFlatStrands();
  void emitBand(Vector from, Vector to, RGBAColor c1, RGBAColor c2, float w, bool first);

  Rope* rope = nullptr;
  bool fading = false;
  float fadeTimer = 0;
  float cutTime = 0;
  bool hidePiece1 = false, hidePiece2 = false;
  std::vector<Vector> vertices;
  std::vector<RGBAColor> colors;
  Vector lastCross;  // the previous band's end cross vector
  // Kept between frames so that building allocates nothing once they have grown.
  std::vector<Vector> piecePoints;
  std::vector<Sample> samples;
  std::vector<float> sampleTimes;
  std::vector<Vector> samplePoints;
  BatchEntry batchEntry{this};
  bool batched = false;
};
