/*
 * Assembles a candy's picture from a per-skin table of atlas parts and turns its recent positions
 * into a coloured, tapering trail. create picks the class, sets the skin and owner, then calls
 * build, which fills fixedParts, turnedParts and the optional simplified picture. update turns
 * those parts against or with the owner's rotation, shifts the floating container and ages the
 * trail. draw chooses between full and simplified children, while buildGeometry makes triangles
 * from whatever trail points are left.
 */
#include "game/level/objects/CandyElement.h"

#include <algorithm>
#include <cmath>

#include "game/level/objects/Candy.h"
#include "game/level/objects/ElementFiles.h"
#include "game/level/objects/StencilCandySkins.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

struct Part {
  int32_t quad;
  bool fixed;
  int32_t group;  // 0: a child of the skin; 1: inside the skin's container
  bool turned;    // inside a fixed container, turned back with the candy
};

// The order of parts is the order of the children. A container joins the skin when its first group
// 1 part is met, so that part's place in the list also fixes the depth of the whole container.
struct SkinLook {
  int32_t reference;  // -1: parts centred
  float scale;
  int32_t simplifiedQuad;  // -1: none
  std::vector<Part> parts;
  bool containerFixed;
};

// Rows are found by the Skin value, so their order must follow the enum. An index outside the
// table, such as -1 or kSkinCount, falls back to row 0, which has no parts.
const SkinLook& lookOf(int32_t skin) {
  static const SkinLook kLooks[CandyElement::kSkinCount] = {
      {-1, 0.92f, 16, {}, false},  // ClassicCandyElement builds its own parts
      {24, 0.92f, 17,
       {{18, false, 0, false}, {19, false, 1, true}, {22, false, 0, false}, {21, true, 0, false}, {23, false, 0, false}},
       true},
      {32, 0.92f, -1, {{29, true, 0, false}, {30, false, 0, false}, {31, true, 0, false}}, false},
      {35, 0.92f, -1, {{33, true, 0, false}, {34, false, 0, false}}, false},
      {28, 0.92f, -1, {{25, true, 0, false}, {27, false, 1, true}, {26, false, 1, false}}, true},
      {45, 0.88f, -1, {{41, false, 0, false}, {42, false, 0, false}, {43, true, 0, false}, {44, false, 0, false}}, false},
  };
  return kLooks[skin >= 0 && skin < CandyElement::kSkinCount ? skin : 0];
}

Image* partImage(int32_t quad) {
  Image* image = Image::createWithResIDQuad(makeImageId(CandyElement::kCandiesImage, quad));
  image->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  return image;
}

// Blends linearly, alpha included: t = 0 gives a and t = 1 gives b. t is not clamped, so callers
// keep it within 0..1.
RGBAColor mix(const RGBAColor& a, const RGBAColor& b, float t) {
  return {a.r * (1 - t) + b.r * t, a.g * (1 - t) + b.g * t, a.b * (1 - t) + b.b * t, a.a * (1 - t) + b.a * t};
}

}  // namespace

CandyElement* CandyElement::create(int32_t skinIndex, Candy* candy) {
  CandyElement* element = skinIndex == kClassic     ? new ClassicCandyElement()
                          : skinIndex == kMarmelade ? new MarmeladeCandyElement()
                                                    : new CandyElement();
  element->init();
  // build reads skin to find its row, so both fields are set before it runs.
  element->skin = skinIndex;
  element->owner = candy;
  element->build();
  return qvAutorelease(element);
}

void CandyElement::build() {
  const SkinLook& look = lookOf(skin);
  // With a reference quad, a part sits as far from the skin's centre as its quad's centre lies
  // from the reference's in the atlas, which keeps the atlas arrangement.
  auto offsetOf = [&](int32_t quad) {
    return look.reference < 0 ? Vector{0, 0}
                              : ElementFiles::quadCentre(kCandiesImage, quad) -
                                    ElementFiles::quadCentre(kCandiesImage, look.reference);
  };
  BaseElement* container = nullptr;
  for (const Part& part : look.parts) {
    Image* image = partImage(part.quad);
    const Vector offset = offsetOf(part.quad);
    image->setPosition(offset.x, offset.y);
    if (part.group == 1) {
      if (!container) {
        container = BaseElement::create();
        container->setAnchors(CENTER, CENTER);
        addChild(container);
        // The container gets -r in update and a turned image inside it +r. The two cancel for that
        // image, which therefore follows the candy, while its untransformed siblings stay upright.
        if (look.containerFixed) fixedParts.push_back(container);
      }
      container->addChild(image);
    } else {
      image->setScale(look.scale, look.scale);
      addChild(image);
    }
    if (part.fixed) fixedParts.push_back(image);
    if (part.turned) turnedParts.push_back(image);
  }
  // Grouped images are left unscaled above because the container scales them here. Scaling both
  // would give 0.92 * 0.92, about 0.85.
  if (container) container->setScale(look.scale, look.scale);
  if (skin == kChristmas && container) {
    // The container floats over the candy, shifted toward the screen's edges.
    floating = container;
    floatingOffset = {0, 0};
  }
  if (look.simplifiedQuad >= 0) {
    simplified = partImage(look.simplifiedQuad);
    simplified->setScale(0.846f, 0.846f);
    simplified->visible = false;
    addChild(simplified);
  }
}

// Points no more than one unit from the newest are dropped, so a resting candy adds none. Life
// grows with speed up to a cap: speed 2 gives 0.1, and 4 or more gives 0.2.
void CandyElement::addTrailPoint(float speed) {
  if (!owner) return;
  const Vector at{owner->x, owner->y};
  if (!trailPoints.empty()) {
    const TrailPoint& newest = trailPoints.back();
    const float dx = at.x - newest.x, dy = at.y - newest.y;
    if (dx * dx + dy * dy <= 1.0f) return;
  }
  trailPoints.push_back({at.x, at.y, speed < 4.0f ? 0.05f * speed : 0.2f});
}

void CandyElement::update(float dt) {
  BaseElement::update(dt);
  const float r = owner ? owner->rotation : 0.0f;
  for (BaseElement* part : fixedParts) part->rotation = -r;
  for (BaseElement* part : turnedParts) part->rotation = r;
  if (floating && owner) {
    const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
    const Vector at = owner->getReferencePoint();
    const Vector d{at.x - screen.designSize.x / 2, at.y - screen.designSize.y / 2};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    const float halfDiagonal = 0.5f * std::sqrt(screen.extendedSize.x * screen.extendedSize.x +
                                                screen.extendedSize.y * screen.extendedSize.y);
    // The shift points away from the screen's centre and grows with distance. With a half diagonal
    // of 500, a candy 250 from the centre gets 2.5 pixels, set as 1.25 when scaleX is 2. The
    // length test avoids dividing by zero at the centre.
    Vector shift{0, 0};
    // Five screen pixels at most, whatever the skin's enlargement.
    const float unit = scaleX != 0.0f ? 1.0f / std::fabs(scaleX) : 1.0f;
    if (length > 0.0f && halfDiagonal > 0.0f) shift = d * (unit * 5.0f * (length / halfDiagonal) / length);
    floating->setPosition(floatingOffset.x + shift.x, floatingOffset.y + shift.y);
  }
  for (TrailPoint& point : trailPoints) point.life -= dt;
  // Expired points leave from the front alone. A slow, short-lived point behind an older live one
  // stays until that one goes, so the trail never breaks in the middle.
  std::size_t expired = 0;
  while (expired < trailPoints.size() && trailPoints[expired].life < 0.0f) ++expired;
  trailPoints.erase(trailPoints.begin(), trailPoints.begin() + static_cast<std::ptrdiff_t>(expired));
}

bool CandyElement::drawsSimplified() const { return owner && owner->simplifiedDrawing && simplified; }

// Visibility is chosen anew at each draw, so a value set on a child elsewhere does not last.
// Without a simplified picture, all children are shown.
void CandyElement::draw() {
  const bool simplifiedNow = drawsSimplified();
  for (int32_t i = 0; i < childrenCount(); ++i) {
    BaseElement* child = getChild(i);
    child->visible = simplifiedNow ? child == simplified : child != simplified;
  }
  BaseElement::draw();
}

// Needs drawsSimplified() to hold, since simplified is used without a test. The two pops balance
// preDraw.
void CandyElement::drawSimplifiedPicture() {
  preDraw();
  for (int32_t i = 0; i < childrenCount(); ++i) getChild(i)->visible = getChild(i) == simplified;
  simplified->draw();
  popOwnTransform();
  popOwnColor();
}

void CandyElement::drawOnly(std::initializer_list<int32_t> indices) {
  for (int32_t i = 0; i < childrenCount(); ++i) {
    getChild(i)->visible = std::find(indices.begin(), indices.end(), i) != indices.end();
  }
  for (int32_t i : indices) {
    if (BaseElement* child = getChild(i)) child->draw();
  }
}

void CandyElement::buildGeometry() {
  trailPositions.clear();
  trailColorsPerVertex.clear();
  const std::size_t n = trailPoints.size();
  // Both lists are already cleared here, so a trail of four points or fewer yields no triangles
  // rather than old ones.
  if (n <= 4) return;
  const RGBAColor c0{1, 0, 0, 0}, c1{0.9686f, 0.5804f, 0.1137f, 0.12f}, c2{1, 1, 1, 0.25f};
  Vector previousOffset{0, 0};
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Vector p{trailPoints[i].x, trailPoints[i].y}, q{trailPoints[i + 1].x, trailPoints[i + 1].y};
    // t rises from 0 at the oldest segment towards the candy. With five points it is 0, 0.25, 0.5
    // and 0.75, giving half widths of 10, 12.5, 15 and 17.5.
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    const float w = 20.0f * t + 10.0f * (1.0f - t);
    const Vector d = q - p;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    const Vector o = length > 0.0f ? Vector{d.y, -d.x} * (w / length) : Vector{0, 0};
    const Vector& po = previousOffset;
    // Five rows across the trail, at 1.5, 1, 0, -1 and -1.5 offsets. The near edge reuses the
    // previous segment's offset, so neighbours join without a gap, and the first segment starts as
    // a point because that offset is zero.
    const Vector strip[10] = {p + po * 1.5f, q + o * 1.5f, p + po, q + o, p, q, p - po, q - o, p - po * 1.5f, q - o * 1.5f};
    const RGBAColor colour = t < 0.5f ? mix(c0, c1, 2.0f * t) : mix(c1, c2, 2.0f * (t - 0.5f));
    // Ten strip points unfold into eight separate triangles, so a segment adds 24 vertices. A
    // colour is pushed with each position to keep the two lists the same length.
    for (int k = 0; k < 8; ++k) {
      for (int v = 0; v < 3; ++v) {
        trailPositions.push_back(strip[k + v]);
        trailColorsPerVertex.push_back(colour);
      }
    }
    previousOffset = o;
  }
}
