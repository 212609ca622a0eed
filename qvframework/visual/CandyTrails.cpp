/*
 * Draws a list of candies in three layers: trails, one overlay, then bodies. Trail geometry from
 * each skin is gathered into shared arrays so that it goes out in a single call. The first candy
 * in the list sets the body drawing path for all of them and is the only one whose overlay is
 * shown, so the order of the list matters.
 */
#include "qvframework/visual/CandyTrails.h"

#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/BatchDrawing.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {
constexpr float kOnScreenMargin = 300.0f;
}

// Both ends are inclusive: with a design width of 320 and offset.x of 0, x passes from -300 to
// 620.
bool isCandyOnScreen(Vector p) {
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  const Vector size = screen.designSize, offset = screen.offset;
  return -offset.x - kOnScreenMargin <= p.x && p.x <= size.x + offset.x + kOnScreenMargin &&
         -offset.y - kOnScreenMargin <= p.y && p.y <= size.y + offset.y + kOnScreenMargin;
}

void drawCandyTrails(const std::vector<TrailCandy*>& candies) {
  TrailCandy* first = candies.empty() ? nullptr : candies.front();
  const int32_t kind = first ? first->skinKind() : 0;

  std::vector<Vector> vertices;
  std::vector<RGBAColor> colors;
  for (TrailCandy* candy : candies) {
    if (!isCandyOnScreen(candy->candyPosition())) continue;
    TrailSkin* skin = candy->getSkinElement();
    if (!skin) continue;
    // The skin's arrays are read only after this rebuild.
    skin->buildGeometry();
    BatchDrawing::append(vertices, skin->trailVertices());
    BatchDrawing::append(colors, skin->trailColors());
  }
  // Additive trails.
  BatchDrawing::drawColoredTriangles(vertices, colors, GL_SRC_ALPHA, GL_ONE);

  if (first && first->overlayCounter() > 0) {
    if (BaseElement* overlay = first->overlayElement()) {
      const Vector p = first->candyPosition();
      overlay->x = p.x;
      overlay->y = p.y;
      overlay->draw();
    }
  }

  if (kind >= 2 && kind <= 5) {
    beginQuadBatch();
    for (TrailCandy* candy : candies) {
      if (isCandyOnScreen(candy->candyPosition())) candy->drawSimplified(false);
    }
    endQuadBatch();
  } else if (kind == 0 || kind == 1) {
    // The full draw comes before the batch opens because its stencil passes cannot join one. This
    // candy skips the on-screen test.
    TrailCandy* drawnFully = first && first->fullDraw() ? first : nullptr;
    if (drawnFully) drawnFully->drawSimplified(false);
    beginQuadBatch();
    for (TrailCandy* candy : candies) {
      if (candy != drawnFully && isCandyOnScreen(candy->candyPosition())) candy->drawSimplified(true);
    }
    endQuadBatch();
  }
}
