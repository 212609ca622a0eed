/*
 * Checks how a screen size turns into a resolution class, and how that class picks one record of a
 * resource. deviceResolutionForScreen supplies the device's class and its fallback list; choose
 * hands both to chooseResourceVariant together with an asked class, where 0 leaves the choice to
 * the device. The results are compared with file names written out here and, for every id, with
 * the rule that the device's own class wins and the first record stands in. The tests only read
 * the shared table.
 */
#include <gtest/gtest.h>

#include <climits>

#include "game/resources/ResolutionClasses.h"
#include "qvframework/resources/ResourceTableLookup.h"
#include "tests/game/resources/CatalogueTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

class ResourceVariantChoiceTest : public EngineTest {};

ResourceVariant choose(int32_t id, int32_t askedClass, const DeviceResolution& device) {
  ResourceVariant variant;
  EXPECT_TRUE(chooseResourceVariant(resourceTable, RESOURCE_COUNT, id, askedClass, device.resolutionClass,
                                    device.fallbackClasses, &variant));
  return variant;
}

std::string chosenName(int32_t id, const DeviceResolution& device) { return nameOf(choose(id, 0, device)); }

bool hasClass(int32_t id, int32_t resolutionClass) {
  for (int32_t c : classesOf(id)) {
    if (c == resolutionClass) return true;
  }
  return false;
}

TEST_F(ResourceVariantChoiceTest, ScreenPixelCountPicksTheDeviceClass) {
  struct Case {
    float width, height;
    int32_t resolutionClass;
    std::vector<int32_t> fallbacks;
  };
  // The number of pixels decides, not the shape: 320 x 480 = 153600 is still class 1 and 153601 is
  // class 2, while 768 x 1024 = 786432 already is class 3 and 3145728 class 5. Zero and negative
  // products land in the smallest class, and 1e20 squared, too large for a float, in the largest.
  const Case cases[] = {
      {320, 480, 1, {2}},         {1, 153601, 2, {1}},       {640, 960, 2, {1}},
      {640, 1136, 2, {1}},        {1, 786431, 2, {1}},       {768, 1024, 3, {2, 1}},
      {1024, 768, 3, {2, 1}},     {1, 3145727, 3, {2, 1}},   {1536, 2048, 5, {3, 2, 1}},
      {0, 0, 1, {2}},             {-640, 960, 1, {2}},       {1e20f, 1e20f, 5, {3, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const DeviceResolution device = deviceResolutionForScreen(c.width, c.height);
    EXPECT_EQ(device.resolutionClass, c.resolutionClass);
    std::vector<int32_t> fallbacks;
    // The fallback list has no length and ends with a 0, so 0 cannot stand in it as a class.
    for (const int32_t* f = device.fallbackClasses; *f != 0; ++f) fallbacks.push_back(*f);
    EXPECT_EQ(fallbacks, c.fallbacks);
  }
  EXPECT_EQ(resolutionClassScale(RESOLUTION_320_480), 0.5f);
  EXPECT_EQ(resolutionClassScale(RESOLUTION_640_960), 1.0f);
  EXPECT_EQ(resolutionClassScale(RESOLUTION_1024_768), 1.0f);
  EXPECT_EQ(resolutionClassScale(RESOLUTION_1536_2048), 2.0f);
}

// Every screen takes the files of its own class where a resource has them, else its first
// record: the 640 x 960 file, or the only one.
TEST_F(ResourceVariantChoiceTest, EachScreenTakesItsOwnClassElseTheFirstRecord) {
  struct Screen {
    float width, height;
    std::vector<std::pair<int32_t, const char*>> spots;
  };
  const Screen screens[] = {
      {320, 480,
       {{114, "achievements_menu_320_480.raw"}, {106, "big_font_en_320_480.raw"},
        {140, "back_02_canyon_fx_640_960.raw"}, {155, "fireball_640_960.raw"}, {1, "intro_320_480.mp4"},
        {4, "outro_320_480.mp4"}}},
      {640, 960, {{114, "achievements_menu_640_960.raw"}, {1, "intro_640_960.mp4"}}},
      {640, 1136, {{114, "achievements_menu_640_960.raw"}, {4, "outro_640_960.mp4"}}},
      {768, 1024,
       {{114, "achievements_menu_640_960.raw"}, {110, "small_font_en_640_960.raw"}, {1, "intro_640_960.mp4"}}},
      {1536, 2048,
       {{114, "achievements_menu_1536_2048.raw"}, {140, "back_02_canyon_fx_1536_2048.raw"},
        {155, "fireball_640_960.raw"}, {157, "flame_640_960.raw"}, {1, "intro_640_960.mp4"},
        {358, "game_music_1.caf"}, {40, "hud.pb"}}},
  };
  for (const Screen& screen : screens) {
    SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
    const DeviceResolution device = deviceResolutionForScreen(screen.width, screen.height);
    for (const auto& [id, name] : screen.spots) EXPECT_EQ(chosenName(id, device), name) << id;
    for (int32_t id = 0; id < RESOURCE_COUNT; ++id) {
      const ResourceVariant chosen = choose(id, 0, device);
      const bool own = hasClass(id, device.resolutionClass);
      // Id 140 has classes 2 and 5: a class 1 screen gets its first record, class 2, and a class 5
      // screen its own. A 768 x 1024 screen has class 3, which no record carries, so it gets the
      // first record of every id.
      EXPECT_EQ(chosen.resolutionClass, own ? device.resolutionClass : variantOf(id, 0).resolutionClass) << id;
      if (!own) {
        EXPECT_EQ(chosen.fileName, variantOf(id, 0).fileName) << id;
      }
    }
  }
}

// The asked class goes before the device's own: the class 5 tablet below gets the 320 x 480 intro
// because class 1 was asked for.
TEST_F(ResourceVariantChoiceTest, AnExplicitClassFallsBackByTheDeviceList) {
  // Class 1 of a resource without one, asked on a class-2 device: its fallback (1) finds
  // nothing, so the first record answers.
  EXPECT_EQ(nameOf(choose(140, 1, deviceResolutionForScreen(640, 960))), "back_02_canyon_fx_640_960.raw");
  // The intro's half-size file, asked for explicitly on a large tablet.
  EXPECT_EQ(nameOf(choose(1, 1, deviceResolutionForScreen(1536, 2048))), "intro_320_480.mp4");
  // A single record answers whatever the class.
  EXPECT_EQ(nameOf(choose(358, 5, deviceResolutionForScreen(320, 480))), "game_music_1.caf");
}

// Choosing an absent id succeeds and follows the class rule as usual, so success does not mean
// that there is a file. A caller has to look at fileName or ask resourceHasFile.
TEST_F(ResourceVariantChoiceTest, AbsentIdsYieldTheirNamelessRecords) {
  const DeviceResolution tablet = deviceResolutionForScreen(1536, 2048);
  const ResourceVariant image = choose(223, 0, tablet);
  EXPECT_EQ(image.fileName, nullptr);
  EXPECT_EQ(image.resolutionClass, RESOLUTION_1536_2048);
  EXPECT_EQ(image.extra, nullptr);
  const ResourceVariant other = choose(221, 0, tablet);
  EXPECT_EQ(other.fileName, nullptr);
  EXPECT_EQ(other.kind, RESOURCE_IMAGE);
  EXPECT_EQ(choose(19, 0, tablet).resolutionClass, RESOLUTION_640_960);
  EXPECT_FALSE(resourceHasFile(223));
  // The paid edition's own sound names its file, of the one class of every sound.
  EXPECT_TRUE(resourceHasFile(371));
  EXPECT_EQ(choose(371, 0, tablet).resolutionClass, 0);
  EXPECT_TRUE(resourceHasFile(171));
  EXPECT_TRUE(resourceHasFile(0));
  EXPECT_TRUE(resourceHasFile(376));
}

TEST_F(ResourceVariantChoiceTest, IdsOutsideTheTableFindNothing) {
  const DeviceResolution device = deviceResolutionForScreen(640, 960);
  for (int32_t id : {-1, RESOURCE_COUNT, RESOURCE_COUNT + 1, 100000, INT_MIN, INT_MAX}) {
    ResourceVariant untouched;
    // A marker value: it must still be 99 after the failed call, which shows that the kind is left
    // alone when no record is found.
    untouched.kind = 99;
    EXPECT_FALSE(chooseResourceVariant(resourceTable, RESOURCE_COUNT, id, 0, device.resolutionClass,
                                       device.fallbackClasses, &untouched))
        << id;
    EXPECT_EQ(untouched.kind, 99);
    EXPECT_EQ(findResourceEntry(id), nullptr) << id;
    EXPECT_FALSE(resourceHasFile(id)) << id;
  }
  EXPECT_EQ(findResourceEntry(376), &resourceTable[376]);
  ResourceVariant variant;
  // With a count of 0 even id 0 is out of range, so a null table and a null fallback list are
  // accepted.
  EXPECT_FALSE(chooseResourceVariant(nullptr, 0, 0, 0, 2, nullptr, &variant));
}

}  // namespace
