// Level themes: choosing the theme from the location and the play mode, the polygon record the
// polygon drawer and the level's polygons read, grab decorations, impact dust and effects.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/level/model/LevelTheme.h"
#include "game/resources/ResourceCatalogue.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/Image.h"
#include "qvframework/gfx/Texture2D.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "tests/support/TestSupport.h"

namespace {

// Adds no state of its own to EngineTest. The tests create their themes with new and release them
// themselves.
class LevelThemeTest : public EngineTest {};

TEST_F(LevelThemeTest, TheLocationNamesTheThemeUnlessTheLevelWasStartedFromTheMap) {
  // Play mode 1 stands for a start from the map, where the pack, counted from 0, can decide:
  // "bakery" with pack 1 becomes the canyon, and the unknown "moon" with pack 0 the forest.
  // "blitz" stays blitz even then. In the other modes tried the location alone counts, its case
  // matters, and an unknown name gives no theme. "fireball" is a stem of the resource files below
  // but not a location.
  struct Case {
    const char* location;
    int32_t playMode, pack, expected;
  } cases[] = {
      {"forest", 0, 0, LevelTheme::kForest},     {"canyon", 2, 5, LevelTheme::kCanyon},
      {"junkyard", 0, 0, LevelTheme::kJunkyard}, {"city", 0, 0, LevelTheme::kCity},
      {"ventilation", 0, 0, LevelTheme::kVentilation}, {"candyshop", 0, 0, LevelTheme::kCandyshop},
      {"bakery", 0, 0, LevelTheme::kBakery},     {"bakery", 1, 1, LevelTheme::kCanyon},  // from the map of pack 2
      {"blitz", 0, 0, LevelTheme::kBlitz},       {"blitz", 1, 3, LevelTheme::kBlitz},
      {"Forest", 0, 0, LevelTheme::kNone},       {"", 0, 0, LevelTheme::kNone},
      {"moon", 1, 0, LevelTheme::kForest},       {"fireball", 0, 0, LevelTheme::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    LevelTheme* theme = (new LevelTheme())->initWithName(QvString::createWithCString(c.location, -1), c.playMode, c.pack);
    EXPECT_EQ(theme->themeId, c.expected);
    theme->release();
  }
  // A null location is accepted and gives no theme.
  EXPECT_EQ(LevelTheme::idForLocation(nullptr, 0, 0), LevelTheme::kNone);
}

TEST_F(LevelThemeTest, EveryThemesResourcesFollowItsStemAndHoldItsBorderQuads) {
  // Ordered by theme id, starting with id 1, so a new theme needs its stem added at the matching
  // place.
  const char* stems[] = {"forest", "canyon", "junkyard", "city", "ventilation", "candyshop", "fireball", "blitz"};
  // Gives an empty string when the entry, its first variant or the file name is missing, so a gap
  // in the catalogue fails the prefix checks below instead of dereferencing null.
  auto fileOf = [](int32_t id) {
    const ResourceTableEntry* entry = findResourceEntry(id);
    return entry && entry->firstVariant && entry->firstVariant->fileName ? entry->firstVariant->fileName->toStdString()
                                                                         : std::string();
  };
  // File names are <kind>_<NN>_<stem>_<size class>.<type>.
  for (int32_t id = 1; id <= LevelTheme::kThemeCount; ++id) {
    SCOPED_TRACE(id);
    ASSERT_NE(LevelTheme::nameOf(id), nullptr);
    // The fixed "_0" pads one-digit ids only. Id 1 gives "_01_forest".
    const std::string stem = "_0" + std::to_string(id) + "_" + stems[id - 1];
    // With a start position of 0, rfind tests that one position, so a result of 0 means the name
    // begins with the text: theme 1 needs "back_01_forest_".
    EXPECT_EQ(fileOf(LevelTheme::backgroundResource(id)).rfind("back" + stem + "_", 0), 0u);
    EXPECT_EQ(fileOf(LevelTheme::fillResource(id)).rfind("texture" + stem + "_", 0), 0u);
    EXPECT_EQ(fileOf(LevelTheme::decorationResource(id)).rfind("decor" + stem + "_", 0), 0u);
    EXPECT_EQ(fileOf(LevelTheme::effectsResource(id)).rfind("back" + stem + "_fx_", 0), 0u);

    // The border pieces the polygons draw are quads of the decoration atlas.
    PolygonTheme record;
    LevelTheme::initThemeInfo(record, id);
    const ResourceTableEntry* decoration = findResourceEntry(record.borderResource);
    ASSERT_NE(decoration, nullptr);
    // The extra data is cast without a type check, so the border resource has to be an atlas
    // entry.
    const auto* atlas = static_cast<const AtlasDescriptor*>(decoration->firstVariant->extra);
    ASSERT_NE(atlas, nullptr);
    // Quads are numbered from 0, so the largest one allowed is quadCount - 1.
    for (int32_t quad : record.borderQuads) EXPECT_LT(quad, atlas->quadCount);
  }
  // Ids run from 1 to kThemeCount; outside that range the name is null and the resources are -1.
  EXPECT_EQ(LevelTheme::nameOf(0), nullptr);
  EXPECT_EQ(LevelTheme::fillResource(0), -1);
  EXPECT_EQ(LevelTheme::backgroundResource(9), -1);
}

TEST_F(LevelThemeTest, PolygonRecordsCarryBorderQuadsAndColoursAndNoThemeHasNone) {
  // One record serves all three calls, so initThemeInfo has to overwrite what the theme before
  // left in it.
  PolygonTheme record;
  LevelTheme::initThemeInfo(record, LevelTheme::kCanyon);
  EXPECT_EQ(record.borderResource, 138);
  EXPECT_EQ(record.secondId, -1);
  const int32_t canyonQuads[5] = {13, 3, 7, 8, 12};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(record.borderQuads[i], canyonQuads[i]);
  EXPECT_FLOAT_EQ(record.shadowColor.r, 0.93f);
  EXPECT_FLOAT_EQ(record.contourColorA.g, 0.721569f);
  EXPECT_FLOAT_EQ(record.contourColorB.r, 0.215686f);
  EXPECT_EQ(record.fillTexture, nullptr);  // not loaded here

  LevelTheme::initThemeInfo(record, LevelTheme::kCity);
  EXPECT_FLOAT_EQ(record.shadowColor.g, 0.99f);
  EXPECT_FLOAT_EQ(record.contourColorA.b, 0.133333f);  // the warm pair shared from the junkyard on

  // Having no theme also fills the record: resource, quads and colours become -1, a value no real
  // colour component has. City values left standing would fail here.
  LevelTheme::initThemeInfo(record, LevelTheme::kNone);
  EXPECT_EQ(record.borderResource, -1);
  for (int32_t quad : record.borderQuads) EXPECT_EQ(quad, -1);
  EXPECT_EQ(record.shadowColor.a, -1);
  EXPECT_EQ(record.contourColorB.r, -1);
  EXPECT_EQ(record.fillTexture, nullptr);
}

TEST_F(LevelThemeTest, GrabDecorationsDrawTheirQuadFromTheThemesChoices) {
  struct Case {
    int32_t theme, resource;
    std::set<int32_t> quads;
  } cases[] = {
      {LevelTheme::kForest, 159, {0, 1}},
      {LevelTheme::kCanyon, 138, {0, 1, 2}},
      {LevelTheme::kJunkyard, 173, {0, 1, 2}},
      {LevelTheme::kBakery, 117, {1}},
      {LevelTheme::kBlitz, 125, {1}},
      {LevelTheme::kNone, 138, {0, 1, 2}},  // the canyon's decorations serve a level without a theme
  };
  GameResourcesOnBundle resources(KREL2_BUNDLE_DIR);
  // The decorations are real images cut from these atlases, so each resource named in the table
  // has to be loaded first.
  resources.load({159, 138, 173, 117, 125});
  // A fixed seed makes the draws the same on each run.
  QvF::Random::seed(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.theme);
    LevelTheme* theme = (new LevelTheme())->initWithId(c.theme);
    std::set<int32_t> seen;
    // Sixty draws are enough to see each choice: if three quads are equally likely, the chance of
    // missing one is about 1 in 10 billion.
    for (int i = 0; i < 60; ++i) {
      Image* image = theme->grabDecoration(0.5f);
      // The image id packs the resource into the upper bits and the quad into the lower 16:
      // resource 159 with quad 1 is 159 * 65536 + 1 = 10420225.
      EXPECT_EQ(Image::getImageIdOf(image) >> 16, c.resource);
      seen.insert(Image::getImageIdOf(image) & 0xFFFF);
      EXPECT_FLOAT_EQ(image->scaleX, 0.5f);
      EXPECT_EQ(image->anchor, BaseElement::CENTER);
    }
    // Equality of the sets works both ways: no quad outside the theme's choices turns up, and none
    // of them is left out.
    EXPECT_EQ(seen, c.quads);
    theme->release();
  }
}

TEST_F(LevelThemeTest, ImpactStrengthGrowsWithTheImpulseBetweenItsLimits) {
  // An impulse that is too weak gives -1 instead of a strength. Between 0.1 and 0.12 the strength
  // rises from 0.5 to 0.7; at that rate it would reach 1 at 0.15, so the 1 for both 0.2 and 5
  // shows the upper limit.
  struct Case {
    float impulse, strength;
  } cases[] = {{0.04f, -1}, {0.06f, 0.45f}, {0.1f, 0.5f}, {0.12f, 0.7f}, {0.2f, 1.0f}, {5.0f, 1.0f}};
  for (const Case& c : cases) EXPECT_NEAR(LevelTheme::impactStrength(c.impulse), c.strength, 1e-5f) << c.impulse;
}

TEST_F(LevelThemeTest, DustAndEffectsFollowTheThemeAndStayAwayFromWater) {
  LevelTheme* theme = (new LevelTheme())->initWithId(LevelTheme::kCity);
  EXPECT_EQ(theme->impactDust().kind, LevelTheme::kCityRainDrops);
  EXPECT_EQ(theme->impactDust().firstQuad, 4);
  EXPECT_EQ(theme->impactDust().lastQuad, 9);
  // The city keeps its background effects with water in the level, unlike the junkyard in the
  // table below.
  EXPECT_EQ(theme->backgroundEffects(true).kind, LevelTheme::kCityEffects);
  EXPECT_TRUE(theme->backgroundEffects(false).startEmitting);
  EXPECT_EQ(theme->foregroundEffects(false).kind, LevelTheme::kNoEffect);
  theme->release();

  // Water is no general switch: it removes the junkyard's background effects and the ventilation's
  // foreground effects but leaves the ventilation's background ones. The candyshop has effects in
  // the foreground alone, and the bakery has none in either place.
  struct Case {
    int32_t theme;
    bool water;
    LevelTheme::EffectKind background, foreground;
  } cases[] = {
      {LevelTheme::kJunkyard, false, LevelTheme::kJunkyardEffects, LevelTheme::kNoEffect},
      {LevelTheme::kJunkyard, true, LevelTheme::kNoEffect, LevelTheme::kNoEffect},
      {LevelTheme::kVentilation, false, LevelTheme::kVentilationBackgroundEffects,
       LevelTheme::kVentilationForegroundEffects},
      {LevelTheme::kVentilation, true, LevelTheme::kVentilationBackgroundEffects, LevelTheme::kNoEffect},
      {LevelTheme::kCandyshop, false, LevelTheme::kNoEffect, LevelTheme::kCandyshopEffects},
      {LevelTheme::kBakery, false, LevelTheme::kNoEffect, LevelTheme::kNoEffect},
      {LevelTheme::kNone, false, LevelTheme::kNoEffect, LevelTheme::kNoEffect},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.theme);
    // The variable is reused for each theme, so the one before must already have been released.
    theme = (new LevelTheme())->initWithId(c.theme);
    EXPECT_EQ(theme->backgroundEffects(c.water).kind, c.background);
    EXPECT_EQ(theme->foregroundEffects(c.water).kind, c.foreground);
    theme->release();
  }
  theme = (new LevelTheme())->initWithId(LevelTheme::kBlitz);
  EXPECT_EQ(theme->backgroundEffects(false).resource, 127);
  EXPECT_EQ(theme->backgroundEffects(false).lastQuad, 1);
  // Blitz has no dust kind of its own here and shares the canyon's.
  EXPECT_EQ(theme->impactDust().kind, LevelTheme::kCanyonDust);
  theme->release();
}

}  // namespace

namespace {

// The fill textures repeat over the polygons, which GLES 2.0 allows only for power-of-two
// sides: every size class of the generated art must have them.
TEST_F(LevelThemeTest, FillTexturesOfEveryClassHavePowerOfTwoSidesAndReachThePolygonRecord) {
  GameResourcesOnBundle resources(KREL2_BUNDLE_DIR);
  // n & (n - 1) clears the lowest set bit, which leaves 0 when there was just one: 256 & 255 is 0,
  // but 384 & 383 is 256. The test n > 0 is needed because 0 would pass otherwise.
  auto powerOfTwo = [](int32_t n) { return n > 0 && (n & (n - 1)) == 0; };
  for (int32_t resolution : {RESOLUTION_320_480, RESOLUTION_640_960, RESOLUTION_1536_2048}) {
    // The size class is set before the load, so that the texture measured is the one of this
    // class.
    resources.manager->currentClass = resolution;
    for (int32_t id = 1; id <= LevelTheme::kThemeCount; ++id) {
      SCOPED_TRACE(testing::Message() << "class " << resolution << ", theme " << id);
      const int32_t fill = LevelTheme::fillResource(id);
      // The load has to come before initThemeInfo, which puts a texture into the record only if it
      // is already there.
      resources.load({fill});
      PolygonTheme record;
      LevelTheme::initThemeInfo(record, id);
      ASSERT_NE(record.fillTexture, nullptr);
      EXPECT_TRUE(powerOfTwo(record.fillTexture->width)) << record.fillTexture->width;
      EXPECT_TRUE(powerOfTwo(record.fillTexture->height)) << record.fillTexture->height;
      // The same id is loaded again for the next class, so it is unloaded here; a texture kept
      // from this round could be measured in its place. The record's pointer must not be used
      // after this.
      resources.manager->unloadResource(fill);
    }
  }
}

}  // namespace
