/*
 * Checks a scenery node of a level and turns it into a body with a matching view. problemWith
 * explains in words why a node is unusable; initWithScene builds the body first, since the body's
 * type decides the view. Static pieces get a textured outline, dynamic circles and rectangles a
 * scaled wood image, and dynamic free polygons neither a view nor contact callbacks. The view
 * makers read their sizes from the retained copy of the node, so it must be stored before they
 * run.
 */
#include "game/level/objects/GeneralPolygon.h"

#include <cmath>
#include <sstream>

#include "game/level/model/LevelWorld.h"
#include "game/level/model/LevelTheme.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/BodyBuilder.h"
#include "game/level/physics/DeltaCollision.h"
#include "game/level/physics/PhysicsUnits.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/SmoothPath.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/TexturedPolygon.h"

namespace {

// Quads of the wood atlas: planks 0 to 3 (shortest last), the square block 4, discs 5 to 7.
constexpr int32_t kPlankQuads[] = {0, 1, 2, 3};
constexpr int32_t kSquareQuad = 4;
constexpr int32_t kDiscQuads[] = {7, 6, 5};
// A piece may be drawn up to this much larger than its image.
constexpr float kMaxStretch = 1.1f;
// The same object striking within this distance and time raises dust once.
constexpr float kImpactMemorySeconds = 1.0f;
constexpr float kImpactDistancePixels = 50.0f;

// Every word but the two tested becomes a circle; an unknown word is refused in problemWith, not
// here.
uint8_t shapeTypeOf(const std::string& word) {
  if (word == "rectangle") return GeneralPolygon::kRectangle;
  if (word == "polygon") return GeneralPolygon::kPolygon;
  return GeneralPolygon::kCircle;
}

bool isShapeWord(const std::string& word) { return word == "circle" || word == "rectangle" || word == "polygon"; }

// A size of a shape: present, finite, above zero and not huge.
std::string sizeProblem(const QvDictionary* dictionary, const char32_t* key) {
  const std::string textValue = Attributes::narrow(dictionary, key);
  const std::string name = QvString::createWithUtf32(key, -1)->toStdString();
  char* end = nullptr;
  const double value = std::strtod(textValue.c_str(), &end);
  // When strtod leaves end at the start of the text, it has read no number at all.
  if (textValue.empty() || end == textValue.c_str()) return "\"" + name + "\" is missing or not a number";
  // The upper limit is inclusive: 10000 passes, while 0, negative numbers, inf and nan are
  // refused.
  if (!std::isfinite(value) || value <= 0.0 || value > GeneralPolygon::kMaxLevelSize) {
    return "\"" + name + "\" " + textValue + " is not a size";
  }
  return {};
}

// The outline text "x1,y1,x2,y2,...": the number of distinct points of the outline it makes
// (which starts at the node's own position), or -1 when it is not a list of finite pairs of
// sane size.
int32_t distinctOutlinePoints(const std::string& outlineText) {
  // The node's own position is the first point, so "60,0,60,40" already makes three points, and
  // "0,0,60,0,60,40" makes three as well, not four. An empty text gives 1, not -1.
  std::vector<std::pair<double, double>> points{{0.0, 0.0}};
  std::istringstream items(outlineText);
  std::vector<double> numbers;
  for (std::string item; std::getline(items, item, ',');) {
    char* end = nullptr;
    const double value = std::strtod(item.c_str(), &end);
    if (end == item.c_str() || !std::isfinite(value) || std::fabs(value) > GeneralPolygon::kMaxLevelSize) return -1;
    numbers.push_back(value);
  }
  // An odd count leaves an x without its y.
  if (numbers.size() % 2 != 0) return -1;
  for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) {
    const std::pair<double, double> point{numbers[i], numbers[i + 1]};
    bool seen = false;
    for (const auto& other : points) seen = seen || other == point;
    if (!seen) points.push_back(point);
  }
  return static_cast<int32_t>(points.size());
}

// The first quad of the list whose image is wide enough for the size, else the last.
int32_t fittingQuad(const Texture2D* atlas, const int32_t* quads, std::size_t count, float size) {
  // An image 100 wide serves sizes up to 110. Quads the atlas lacks or that have no width are
  // passed over; the fallback after the loop is returned without any test.
  for (std::size_t i = 0; i < count; ++i) {
    const auto q = static_cast<std::size_t>(quads[i]);
    if (q < atlas->quadRects.size() && atlas->quadRects[q].width > 0 &&
        size / atlas->quadRects[q].width <= kMaxStretch) {
      return quads[i];
    }
  }
  return quads[count - 1];
}

}  // namespace

std::string GeneralPolygon::problemWith(const QvDictionary* dictionary) {
  const std::string shape = Attributes::narrow(dictionary, U"shapeType");
  if (!isShapeWord(shape)) return "unknown shape \"" + shape + "\"";
  // The loader has checked the position.
  const std::string angle = Attributes::narrow(dictionary, U"angle");
  const double degrees = std::strtod(angle.c_str(), nullptr);
  // The angle may be left out: an empty text passes. Otherwise up to 100000 degrees either way is
  // accepted.
  if (!angle.empty() && (!std::isfinite(degrees) || std::fabs(degrees) > kMaxLevelSize * 10)) {
    return "\"angle\" " + angle + " is out of range";
  }
  if (shape == "circle") return sizeProblem(dictionary, U"radius");
  if (shape == "rectangle") {
    std::string problem = sizeProblem(dictionary, U"width");
    return problem.empty() ? sizeProblem(dictionary, U"height") : problem;
  }
  const int32_t points = distinctOutlinePoints(Attributes::narrow(dictionary, U"polygon"));
  // The -1 of a malformed list is also below three, so it has to be tested first to get its own
  // message.
  if (points < 0) return "\"polygon\" is not a list of coordinate pairs";
  if (points < 3) return "an outline needs three distinct points";
  return {};
}

GeneralPolygon* GeneralPolygon::initWithScene(LevelWorld* owner, const QvDictionary* dictionary) {
  if (!SingleBodyObject::initWithScene(owner, 0, 0)) return nullptr;
  // The piece needs the node's values after this call, for its view and for getDesignDictionary,
  // so it retains its own copy.
  design = QvDictionary::createWithDictionary(dictionary);
  design->retain();
  kind = kGeneralPolygon;
  shapeType = shapeTypeOf(Attributes::narrow(dictionary, U"shapeType"));
  b2Body* built = BodyBuilder::createBodyFromDictionary(world, dictionary);
  if (!built) {
    // The piece gives itself up here, so the caller must not use or release it after this null.
    release();
    return nullptr;
  }
  setBody(built);
  // Whether the piece is a wall is read from the finished body, not from the node's text.
  staticBody = built->GetType() == b2_staticBody;
  if (staticBody) {
    makeStaticView();
  } else if (shapeType == kCircle) {
    makeCircleView();
  } else if (shapeType == kRectangle) {
    makeRectangleView();
  }
  // An invisible dynamic polygon stops here: impacts stays null and it is never registered with
  // the contact listener.
  if (!staticBody && shapeType == kPolygon) return this;
  impacts = DeltaCollision::create()->initWith(this, kImpactMemorySeconds, kImpactDistancePixels);
  addChild(impacts);
  ContactListener::instance().addPreSolveDelegate(this);
  ContactListener::instance().addPostSolveDelegate(this);
  return this;
}

void GeneralPolygon::dealloc() {
  ContactListener::instance().removePreSolveDelegate(this);
  ContactListener::instance().removePostSolveDelegate(this);
  qvClear(design);
  // The textured polygon keeps a pointer to the outline: it goes first.
  if (texturedPolygon) removeChild(texturedPolygon);
  // This balances the retain in makeStaticView.
  qvClear(texturedPolygon);
  qvClear(outline);
  SingleBodyObject::dealloc();
}

// Callers get a copy, so changing it leaves the piece's own design as it was.
QvDictionary* GeneralPolygon::getDesignDictionary() { return design ? QvDictionary::createWithDictionary(design) : nullptr; }

b2Vec2 GeneralPolygon::getHelicopterAnchor() {
  const b2Fixture* fixture = body ? body->GetFixtureList() : nullptr;
  // Box2D lists fixtures newest first; a circle body has one.
  if (fixture && fixture->GetType() == b2Shape::e_circle) return {0.0f, -0.02f - fixture->GetShape()->m_radius};
  return {0.0f, -0.3f};
}

void GeneralPolygon::makeStaticView() {
  auto* path = new SmoothCyclePath();
  outline = path->initWithXml(design);
  // The outline is relative to the node's position, and so is the polygon element: the
  // element sits on the body, which the builder placed there.
  texturedPolygon = TexturedPolygon::create();
  texturedPolygon->retain();
  PolygonTheme look;
  const LevelTheme* theme = scene ? scene->getTheme() : nullptr;
  // Without a scene or a theme the look is filled in for kNone, so the fields read below are still
  // set through the same call.
  LevelTheme::initThemeInfo(look, theme ? theme->themeId : LevelTheme::kNone);
  if (look.fillTexture) texturedPolygon->setTexture(look.fillTexture);
  // Only free polygons get a border; static circles and rectangles show the fill alone.
  if (shapeType == kPolygon && look.borderResource >= 0) {
    const int32_t* q = look.borderQuads;
    texturedPolygon->setBorder(textureOfResource(look.borderResource), q[PolygonTheme::kReferenceQuad],
                               q[PolygonTheme::kRangeAFirst], q[PolygonTheme::kRangeALast],
                               q[PolygonTheme::kRangeBFirst], q[PolygonTheme::kRangeBLast]);
  }
  const RGBAColor& a = look.contourColorA;
  const RGBAColor& b = look.contourColorB;
  texturedPolygon->setColors(a.r, a.g, a.b, a.a, b.r, b.g, b.b, b.a);
  if (outline) texturedPolygon->setOutline(outline);
  setView(texturedPolygon);
}

void GeneralPolygon::makeCircleView() {
  Texture2D* atlas = textureOfResource(kWoodResource);
  if (!atlas) return;
  // Two pixels per level unit and two radii per diameter: a radius of 20 makes 80 pixels.
  const float diameter = 4.0f * Attributes::number(design, U"radius");
  Image* image = Image::createWithResIDQuad(makeImageId(kWoodResource, fittingQuad(atlas, kDiscQuads, 3, diameter)));
  const float scale = image->width > 0 ? diameter / image->width : 0.0f;
  image->setScale(scale, scale);
  image->setAnchor(CENTER);
  setView(image);
}

void GeneralPolygon::makeRectangleView() {
  Texture2D* atlas = textureOfResource(kWoodResource);
  if (!atlas) return;
  const float w = 2.0f * Attributes::number(design, U"width");
  const float h = 2.0f * Attributes::number(design, U"height");
  // Sides within about 5 percent count as square: 40 by 41 gives 0.976 and takes the block, 40 by
  // 43 gives 0.93 and takes a plank. Testing h first avoids a division by zero.
  const bool square = h > 0 && w / h > 0.95f && w / h < 1.05f;
  const int32_t quad = square ? kSquareQuad : fittingQuad(atlas, kPlankQuads, 4, w);
  Image* image = Image::createWithResIDQuad(makeImageId(kWoodResource, quad));
  // The image is drawn slightly larger than the body: a plank of width 50 is 100 pixels across and
  // drawn at 103.5. The quad was chosen by the size before this stretch.
  const float stretchX = square ? 1.05f : 1.035f;
  const float stretchY = square ? 1.05f : 1.06f;
  image->setScale(image->width > 0 ? stretchX * w / image->width : 0.0f,
                  image->height > 0 ? stretchY * h / image->height : 0.0f);
  image->setAnchor(CENTER);
  setView(image);
}
