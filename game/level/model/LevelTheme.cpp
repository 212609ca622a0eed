/*
 * Maps a level's location to a theme id and derives the level's look from one constant table. The
 * object stores only the id; its methods look the row up again on each call. An id without a row
 * has defined fallbacks: a plain background, the canyon's grab decorations, no dust and no
 * effects. For an impact, the impulse becomes a strength, the strength and wall normal shape a
 * particle system, and that system is attached to the parent before it is started.
 */
#include "game/level/model/LevelTheme.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/effects/CityEffects.h"
#include "game/effects/ThemeParticles.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ParticlesSystem.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

// Rows are filled by position, so a field added or moved here means changing all the rows below.
struct ThemeRow {
  const char* name;
  int32_t backgroundImage, fill, decoration, effects;
  int32_t borderQuads[PolygonTheme::kBorderQuadCount];
  RGBAColor borderColor;
  RGBAColor contourA, contourB;
  // Grab decorations: quads first ... last of the decoration resource.
  int32_t grabFirst, grabLast;
  LevelTheme::ImpactDust dust;
  LevelTheme::Effects background, foreground;
};

// Contour pair shared by the themes from junkyard onwards.
constexpr RGBAColor kWarmA{1, 0.72549f, 0.133333f, 1}, kWarmB{0.188235f, 0.0431373f, 0.0509804f, 1};
// Repeats the decoration column of the canyon row; change both together.
constexpr int32_t kCanyonDecoration = 138;
// What a level without a theme shows behind it.
constexpr RGBAColor kPlainBackground{0.18f, 0.2f, 0.24f, 1};
// Dust particles thrown at once by an impact.
// The candy shop's decoration hangs from the point that quad 12 of its atlas marks.
constexpr int32_t kCandyshopHangerQuad = 12;

using L = LevelTheme;
// Row order must follow LevelTheme::Id, because lookups index by id minus one. Inside an effects
// entry the order is kind, resource, first quad, last quad, startEmitting, noneWithWater; empty
// braces mean no effect.
const ThemeRow kThemes[LevelTheme::kThemeCount] = {
    {"forest", 158, 160, 159, 161, {9, 2, 5, 6, 8}, {0.65f, 0.88f, 0.28f, 1},
     {0.639216f, 0.858824f, 0.27451f, 1}, {0, 0.156863f, 0.0862745f, 1}, 0, 1,
     {L::kForestLeafs, 161, 9, 11}, {L::kForestEffects, 161, 0, -1, false}, {}},
    {"canyon", 137, 139, 138, 140, {13, 3, 7, 8, 12}, {0.93f, 0.67f, 0.51f, 1},
     {1, 0.721569f, 0.556863f, 1}, {0.215686f, 0.054902f, 0.121569f, 1}, 0, 2,
     {L::kCanyonDust, 140, 3, 5}, {L::kCanyonEffects, 140, 0, 2, false}, {}},
    {"junkyard", 172, 174, 173, 175, {12, 3, 6, 7, 11}, {1, 0.94f, 0.32f, 1}, kWarmA, kWarmB, 0, 2,
     {L::kCanyonDust, 175, 4, 7}, {L::kJunkyardEffects, 175, 0, -1, true, true}, {}},
    {"city", 143, 145, 144, 146, {12, 3, 6, 7, 10}, {0.54f, 0.99f, 0.89f, 1}, kWarmA, kWarmB, 0, 2,
     {L::kCityRainDrops, 146, 4, 9}, {L::kCityEffects, 146, 0, -1, true}, {}},
    {"ventilation", 242, 244, 243, 245, {11, 3, 6, 7, 10}, {0.65f, 0.87f, 0.29f, 1}, kWarmA, kWarmB, 0, 2,
     {L::kCanyonDust, 245, 4, 6}, {L::kVentilationBackgroundEffects, 245, 0, -1, false},
     {L::kVentilationForegroundEffects, 245, 0, -1, false, true}},
    {"candyshop", 132, 134, 133, 135, {11, 2, 5, 6, 10}, {0.98f, 0.81f, 0.84f, 1}, kWarmA, kWarmB, 0, 1,
     {L::kCanyonDust, 135, 2, 4}, {}, {L::kCandyshopEffects, 135, 0, -1, false}},
    {"bakery", 116, 118, 117, 119, {10, 2, 5, 6, 9}, {0.960784f, 0.823529f, 0.262745f, 1}, kWarmA, kWarmB, 1, 1,
     {L::kCanyonDust, 119, 1, 1}, {}, {}},
    {"blitz", 123, 126, 125, 127, {10, 2, 5, 6, 9}, {0.960784f, 0.823529f, 0.262745f, 1}, kWarmA, kWarmB, 1, 1,
     {L::kCanyonDust, 127, 2, 5}, {L::kCanyonEffects, 127, 0, 1, false}, {}},
};

// Ids 1 to 8 give rows 0 to 7; 0, 9 or a negative id gives null, which callers must test for.
const ThemeRow* rowOf(int32_t themeId) {
  return themeId >= 1 && themeId <= LevelTheme::kThemeCount ? &kThemes[themeId - 1] : nullptr;
}

}  // namespace

int32_t LevelTheme::idForLocation(const QvString* location, int32_t playMode, int32_t currentPack) {
  const std::string name = location ? location->toStdString() : std::string();
  int32_t id = kNone;
  // Only the first seven are chosen by name here; blitz is decided below.
  for (int32_t i = kForest; i <= kBakery; ++i) {
    if (name == kThemes[i - 1].name) id = i;
  }
  // Tested before the play mode, so a blitz level keeps its own theme even when started from the
  // map.
  if (name == kThemes[kBlitz - 1].name) return kBlitz;
  // On the map the pack wins over the name: "canyon" in pack 4 gives 5, ventilation. The sum is
  // not range-checked here; initWithId does that.
  if (playMode == kMapPlayMode) return currentPack + 1;
  return id;
}

LevelTheme* LevelTheme::initWithName(const QvString* location, int32_t playMode, int32_t currentPack) {
  return initWithId(idForLocation(location, playMode, currentPack));
}

LevelTheme* LevelTheme::initWithId(int32_t id) {
  QvObject::init();
  // An id without a row is stored as kNone, so pack 8 on the map (id 9) is treated as having no
  // theme.
  themeId = rowOf(id) ? id : kNone;
  return this;
}

const char* LevelTheme::nameOf(int32_t id) { return rowOf(id) ? rowOf(id)->name : nullptr; }
// Here and in the three lookups below, -1 means the id has no row.
int32_t LevelTheme::backgroundResource(int32_t id) { return rowOf(id) ? rowOf(id)->backgroundImage : -1; }
int32_t LevelTheme::fillResource(int32_t id) { return rowOf(id) ? rowOf(id)->fill : -1; }
int32_t LevelTheme::decorationResource(int32_t id) { return rowOf(id) ? rowOf(id)->decoration : -1; }
int32_t LevelTheme::effectsResource(int32_t id) { return rowOf(id) ? rowOf(id)->effects : -1; }

BaseElement* LevelTheme::createBackground() const {
  const ThemeRow* row = rowOf(themeId);
  if (!row) {
    RectangleElement* fill = RectangleElement::create();
    fill->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    fill->width = ScreenSizeMgr::instance().extendedSize.x;
    fill->height = ScreenSizeMgr::instance().extendedSize.y;
    fill->color = kPlainBackground;
    return fill;
  }
  Image* image = Image::createWithResIDQuad(makeImageId(row->backgroundImage, 0));
  image->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  // Guards the division; an image of zero height keeps its initial scale.
  if (image->height > 0) {
    // One factor serves both axes, which keeps the proportions: a picture 800 high on a 1200 high
    // extended screen is scaled by 1.5.
    const float scale = ScreenSizeMgr::instance().extendedSize.y / image->height;
    image->setScale(scale, scale);
  }
  return image;
}

void LevelTheme::initThemeInfo(PolygonTheme& record, int32_t id) {
  // Resetting first means a reused record keeps nothing from its former theme, and an id without a
  // row leaves just the defaults.
  record = PolygonTheme();
  const ThemeRow* row = rowOf(id);
  if (!row) return;
  record.fillTexture = textureOfResource(row->fill);
  record.secondId = -1;
  record.borderResource = row->decoration;
  std::copy(row->borderQuads, row->borderQuads + PolygonTheme::kBorderQuadCount, record.borderQuads);
  record.shadowColor = row->borderColor;
  record.contourColorA = row->contourA;
  record.contourColorB = row->contourB;
}

Image* LevelTheme::grabDecoration(float scale) const {
  const ThemeRow* row = rowOf(themeId);
  // The canyon's decorations serve every theme without its own.
  if (!row || themeId == kCanyon) row = rowOf(kCanyon);
  // Both ends are included: the canyon's 0 to 2 makes three choices, the bakery's 1 to 1 a single
  // one.
  const auto choices = static_cast<uint32_t>(row->grabLast - row->grabFirst + 1);
  const int32_t quad = row->grabFirst + static_cast<int32_t>(QvF::Random::uniform(choices));
  const int32_t resource = row == rowOf(kCanyon) ? kCanyonDecoration : row->decoration;
  Image* image = Image::createWithResIDQuad(makeImageId(resource, quad));
  image->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  image->setScale(scale, scale);
  if (themeId == kCandyshop && image->texture) {
    // Hang the decoration's centre at the top-left corner of the hanger quad.
    const Texture2D& atlas = *image->texture;
    const auto hanger = static_cast<std::size_t>(kCandyshopHangerQuad);
    const auto own = static_cast<std::size_t>(quad);
    // Both quads must exist in the atlas before they are indexed; otherwise the image stays where
    // it was created.
    if (hanger < atlas.quadOffsets.size() && own < atlas.quadOffsets.size() && own < atlas.quadRects.size()) {
      // The shift runs from the centre of the chosen quad to the hanger point. With an offset of
      // (10, 20), a size of 40 by 60 and the hanger at (100, 50), the centre is (30, 50) and the
      // image moves by (70, 0).
      const Vector from = atlas.quadOffsets[own] + Vector{atlas.quadRects[own].width / 2, atlas.quadRects[own].height / 2};
      const Vector to = atlas.quadOffsets[hanger];
      image->x = to.x - from.x;
      image->y = to.y - from.y;
    }
  }
  return image;
}

LevelTheme::ImpactDust LevelTheme::impactDust() const {
  const ThemeRow* row = rowOf(themeId);
  return row ? row->dust : ImpactDust();
}

// The system comes back neither attached nor started; the caller does both.
ParticlesSystem* LevelTheme::createImpactParticles(Vector position, float angle, float strength) const {
  const ImpactDust dust = impactDust();
  const int32_t first = makeImageId(dust.resource, dust.firstQuad);
  const int32_t last = makeImageId(dust.resource, dust.lastQuad);
  ParticlesSystem* system = nullptr;
  switch (dust.kind) {
    case kForestLeafs:
      system = ForestLeafsParticles::createWith(first, last, angle, strength);
      break;
    case kCanyonDust:
      system = CanyonDustParticles::createWith(first, last, angle, strength);
      break;
    case kCityRainDrops:
      // Takes the position at creation, so it returns early and skips the setPosition below.
      return CityRainDropsParticles::createWith(first, last, angle, strength, position.x, position.y);
    default:
      return nullptr;
  }
  system->setPosition(position.x, position.y);
  return system;
}

void LevelTheme::spawnImpactParticles(BaseElement* parent, ParticleSystemDelegate* delegate, Vector point, Vector normal,
                                      float impulse) const {
  const float strength = impactStrength(impulse);
  if (strength < 0.0f || !parent) return;
  // Direction of the wall normal in degrees: a normal of (0, -1) gives -90.
  const float angle = static_cast<float>(std::atan2(normal.y, normal.x) * 180.0 / M_PI);
  ParticlesSystem* dust = createImpactParticles(point, angle, strength);
  if (!dust) return;
  // Set before the start, so the delegate is in place for whatever the system reports.
  dust->delegate = delegate;
  parent->addChild(dust);
  if (themeId != kCity) {
    dust->startSystemWithParticles(kImpactBurst);
  } else if (strength >= 1.0f) {
    // Only an impact at the strength cap, an impulse of about 0.15 or more, splashes. Adding 90
    // turns the normal's direction into one along the wall: -90 becomes 0.
    CityEffects::splash(parent, point.x, point.y, angle + 90);
  }
}

float LevelTheme::impactStrength(float impulse) {
  if (impulse < 0.05f) return -1;
  // The ramp is held between a floor and a cap: impulse 0.06 gives 0.1, raised to 0.45; 0.12 gives
  // 0.7; 0.2 gives 1.5, cut to 1.
  return std::min(1.0f, std::max(0.45f, (impulse - 0.05f) / 0.1f));
}

LevelTheme::Effects LevelTheme::backgroundEffects(bool hasWater) const {
  const ThemeRow* row = rowOf(themeId);
  // Of the backgrounds, only the junkyard's is marked to be dropped when the level has water.
  if (!row || (hasWater && row->background.noneWithWater)) return Effects();
  return row->background;
}

LevelTheme::Effects LevelTheme::foregroundEffects(bool hasWater) const {
  const ThemeRow* row = rowOf(themeId);
  // Only ventilation and candyshop have a foreground at all, and of these only ventilation's gives
  // way to water.
  if (!row || (hasWater && row->foreground.noneWithWater)) return Effects();
  return row->foreground;
}
