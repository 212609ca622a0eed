/*
 * Checks the game's resource table against values written out here: how many ids, variants and
 * records it has, which kind each id range holds, how files are named and in which order the
 * resolution classes stand. Some tests walk the whole table and hold it to a rule such as
 * kindOfRange; others pick single rows. None of them writes to the table, so they do not depend on
 * each other. Inserting a resource shifts the ids behind it, and the literals and range bounds
 * here have to follow.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/resources/ResolutionClasses.h"
#include "qvframework/resources/ResourceTableLookup.h"
#include "tests/game/resources/CatalogueTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Both ids lie in the image range and keep three records each without a file name, which is where
// the 6 missing records counted below come from.
const std::set<int32_t> kAbsentIds = {221, 223};

class ResourceTableTest : public EngineTest {};

// The kind every id of a range has, absent ids included.
int32_t kindOfRange(int32_t id) {
  if (id <= 5) return RESOURCE_DATA;
  if (id <= 105) return RESOURCE_ELEMENT;
  if (id <= 113) return RESOURCE_FONT_IMAGE;
  if (id <= 249) return RESOURCE_IMAGE;
  // Music lies inside the sound range, so it is tested first and with both bounds: 360 is music,
  // while 357 and 362 fall through to the sound line. Without the lower bound, 250 to 357 would
  // read as music.
  if (id >= 358 && id <= 361) return RESOURCE_MUSIC;
  if (id <= 375) return RESOURCE_SOUND;
  return RESOURCE_STRINGS;
}

TEST_F(ResourceTableTest, CountsOfIdsVariantsAndRecords) {
  EXPECT_EQ(RESOURCE_COUNT, 377);
  std::map<int32_t, int> byVariantCount;
  std::set<int32_t> twoVariants;
  int records = 0, present = 0;
  for (int32_t id = 0; id < RESOURCE_COUNT; ++id) {
    const int32_t count = resourceTable[id].variantCount;
    ASSERT_GE(count, 1) << id;
    ASSERT_LE(count, 3) << id;
    ASSERT_NE(resourceTable[id].firstVariant, nullptr) << id;
    ++byVariantCount[count];
    if (count == 2) twoVariants.insert(id);
    records += count;
    if (!kAbsentIds.count(id)) present += count;
  }
  // The totals hang together: 233 + 5 + 139 gives the 377 ids, and 233 * 1 + 5 * 2 + 139 * 3 gives
  // the 660 records. Adding one resource changes several of these lines at once.
  EXPECT_EQ(byVariantCount[1], 233);
  EXPECT_EQ(byVariantCount[2], 5);
  EXPECT_EQ(byVariantCount[3], 139);
  EXPECT_EQ(twoVariants, (std::set<int32_t>{1, 4, 140, 146, 175}));
  EXPECT_EQ(records, 660);
  EXPECT_EQ(present, 654);
  EXPECT_EQ(records - present, 6);
}

TEST_F(ResourceTableTest, AbsentIdsKeepTheirPlaceWithConstantRecords) {
  std::set<int32_t> withoutName;
  for (int32_t id = 0; id < RESOURCE_COUNT; ++id) {
    if (!variantOf(id, 0).fileName) withoutName.insert(id);
  }
  EXPECT_EQ(withoutName, kAbsentIds);
  for (int32_t id : kAbsentIds) {
    for (int32_t i = 0; i < resourceTable[id].variantCount; ++i) {
      EXPECT_EQ(variantOf(id, i).fileName, nullptr) << id;
      EXPECT_EQ(variantOf(id, i).extra, nullptr) << id;
      EXPECT_EQ(variantOf(id, i).kind, kindOfRange(id)) << id;
    }
  }
  EXPECT_EQ(classesOf(203), (std::vector<int32_t>{2, 1, 5}));
  EXPECT_EQ(variantOf(202, 0).kind, RESOURCE_IMAGE);
  EXPECT_EQ(classesOf(371), (std::vector<int32_t>{0}));
  EXPECT_EQ(variantOf(371, 0).kind, RESOURCE_SOUND);
  EXPECT_EQ(classesOf(31), (std::vector<int32_t>{2}));
  EXPECT_EQ(variantOf(31, 0).kind, RESOURCE_ELEMENT);
  // The id after an absent one names its own file.
  EXPECT_EQ(nameOf(20, 0), "candy_gift_f2p.pb");
  EXPECT_EQ(nameOf(82, 0), "chompel_menu_tutor.pb");
}

TEST_F(ResourceTableTest, PresentRecordsHaveDistinctNamesAndTheirDescriptors) {
  std::set<std::string> names;
  for (int32_t id = 0; id < RESOURCE_COUNT; ++id) {
    for (int32_t i = 0; i < resourceTable[id].variantCount; ++i) {
      const ResourceVariant& variant = variantOf(id, i);
      EXPECT_EQ(variant.kind, kindOfRange(id)) << id;
      // No record is stored for either class, so a screen of the 1024 x 768 class is served by a
      // record of another class.
      EXPECT_NE(variant.resolutionClass, RESOLUTION_1024_768) << id;
      EXPECT_NE(variant.resolutionClass, RESOLUTION_UNUSED_4) << id;
      if (!variant.fileName) continue;
      const std::string name = nameOf(variant);
      EXPECT_TRUE(names.insert(name).second) << name;
      EXPECT_LE(name.size(), 37u) << name;
      EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_."),
                std::string::npos)
          << name;
      const bool hasExtra = variant.kind == RESOURCE_IMAGE || variant.kind == RESOURCE_FONT_IMAGE ||
                            variant.kind == RESOURCE_ELEMENT;
      EXPECT_EQ(variant.extra != nullptr, hasExtra) << name;
      if (variant.kind == RESOURCE_ELEMENT) {
        EXPECT_FALSE(*static_cast<const bool*>(variant.extra)) << name << " is read as a serialised message";
      }
    }
  }
  EXPECT_EQ(names.size(), 654u);
}

TEST_F(ResourceTableTest, SpotRowsOfEveryKind) {
  struct Row {
    int32_t id;
    int32_t index;
    const char* name;
    int32_t kind;
    int32_t resolutionClass;
  };
  // Many rows sit on the edges of the id ranges, such as 105 and 106, 113 and 114, 249 and 250 or
  // 357 and 358, where a shift by one shows first. The second number is the position among the
  // records of the id, not the class: position 1 of id 140 is class 5, since that image has no
  // class 1 file.
  const Row rows[] = {
      {0, 0, "achievements_config.xml", RESOURCE_DATA, 0},
      {1, 0, "intro_640_960.mp4", RESOURCE_DATA, 2},
      {1, 1, "intro_320_480.mp4", RESOURCE_DATA, 1},
      {4, 1, "outro_320_480.mp4", RESOURCE_DATA, 1},
      {5, 0, "store.xml", RESOURCE_DATA, 0},
      {7, 0, "obj_balloon.pb", RESOURCE_ELEMENT, 2},
      {40, 0, "hud.pb", RESOURCE_ELEMENT, 2},
      {105, 0, "transition.pb", RESOURCE_ELEMENT, 2},
      {106, 0, "big_font_en_640_960.raw", RESOURCE_FONT_IMAGE, 2},
      {113, 2, "small_font_ru_1536_2048.raw", RESOURCE_FONT_IMAGE, 5},
      {114, 1, "achievements_menu_320_480.raw", RESOURCE_IMAGE, 1},
      {123, 2, "back_08_blitz_1536_2048.pvrtc", RESOURCE_IMAGE, 5},
      {140, 1, "back_02_canyon_fx_1536_2048.raw", RESOURCE_IMAGE, 5},
      {157, 0, "flame_640_960.raw", RESOURCE_IMAGE, 2},
      {171, 0, "hud_640_960.png", RESOURCE_IMAGE, 2},
      {190, 1, "coppa_bgr_320_480.jpeg", RESOURCE_IMAGE, 1},
      {249, 2, "wood_plank_1536_2048.raw", RESOURCE_IMAGE, 5},
      {250, 0, "buka_idle01.caf", RESOURCE_SOUND, 0},
      {270, 0, "Cq_happy_star02_1.caf", RESOURCE_SOUND, 0},
      {357, 0, "menu_button_tap02.caf", RESOURCE_SOUND, 0},
      {358, 0, "game_music_1.caf", RESOURCE_MUSIC, 0},
      {361, 0, "menu_music.caf", RESOURCE_MUSIC, 0},
      {362, 0, "spin.caf", RESOURCE_SOUND, 0},
      {375, 0, "teleport_on.caf", RESOURCE_SOUND, 0},
      {376, 0, "strings.xml", RESOURCE_STRINGS, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(nameOf(row.id, row.index), row.name);
    EXPECT_EQ(variantOf(row.id, row.index).kind, row.kind);
    EXPECT_EQ(variantOf(row.id, row.index).resolutionClass, row.resolutionClass);
  }
  EXPECT_EQ(IMAGE_HUD, 171);
  EXPECT_EQ(ELEMENT_HUD, 40);
  EXPECT_EQ(SOUND_BOMB, 369);
  EXPECT_EQ(ELEMENT_BOMB, 12);
  EXPECT_EQ(FONT_BIG, 106);
  EXPECT_EQ(FONT_SMALL, 110);
  EXPECT_EQ(STRINGS_TABLE, 376);
  EXPECT_EQ(IMAGE_ABSENT_223, 223);
}

TEST_F(ResourceTableTest, VariantsStandInClassOrderWithSuffixesOfTheirClass) {
  std::map<std::string, int> imageExtensions;
  for (int32_t id = 0; id < RESOURCE_COUNT; ++id) {
    const std::vector<int32_t> classes = classesOf(id);
    if (classes.size() > 1) {
      // The first record is also the answer when no class fits the device, so it has to be the 640
      // x 960 one.
      EXPECT_EQ(classes[0], RESOLUTION_640_960) << id;
      // Walks the order and the classes of the id together, with next only moving forward. For {2,
      // 5} it matches 2, steps over 1 and matches 5; for {2, 5, 1} it has run off the end when 1
      // comes, and the assert fails. A class listed twice fails the same way.
      const std::vector<int32_t> order = {2, 1, 5};
      std::size_t next = 0;
      for (int32_t resolutionClass : classes) {
        while (next < order.size() && order[next] != resolutionClass) ++next;
        ASSERT_LT(next++, order.size()) << id << " has its classes out of order";
      }
    }
    // Collects what is left of each name once the class suffix is cut off. The two files of id 140
    // reduce to one entry; a second entry means that the variants differ in base name or format.
    std::set<std::string> stems;
    for (int32_t i = 0; i < resourceTable[id].variantCount; ++i) {
      const ResourceVariant& variant = variantOf(id, i);
      if (!variant.fileName) continue;
      const std::string name = nameOf(variant);
      const std::string extension = name.substr(name.rfind('.'));
      const std::string stem = name.substr(0, name.rfind('.'));
      // Elements carry class 2 but have plain names such as hud.pb, so the class alone does not
      // tell whether to expect a suffix.
      const bool suffixed = variant.kind != RESOURCE_ELEMENT && variant.resolutionClass != RESOLUTION_NONE;
      const std::string suffix = resolutionClassSuffix(variant.resolutionClass);
      if (suffixed) {
        // Guards the subtraction below, which is unsigned and would wrap for a stem shorter than
        // the suffix.
        ASSERT_GT(stem.size(), suffix.size()) << name;
        EXPECT_EQ(stem.substr(stem.size() - suffix.size()), suffix) << name;
        stems.insert(stem.substr(0, stem.size() - suffix.size()) + extension);
      } else {
        for (const char* any : {"_320_480", "_640_960", "_1536_2048"}) EXPECT_EQ(name.find(any), std::string::npos) << name;
      }
      const std::map<int32_t, std::set<std::string>> extensions = {
          {RESOURCE_FONT_IMAGE, {".raw"}}, {RESOURCE_SOUND, {".caf"}}, {RESOURCE_MUSIC, {".caf"}},
          {RESOURCE_DATA, {".xml", ".mp4"}}, {RESOURCE_STRINGS, {".xml"}}, {RESOURCE_ELEMENT, {".pb"}},
          {RESOURCE_IMAGE, {".raw", ".png", ".jpeg", ".pvrtc"}}};
      // at throws for a kind that is not in the map, so a new kind needs an entry with its
      // extensions.
      EXPECT_EQ(extensions.at(variant.kind).count(extension), 1u) << name;
      // Counts each image once, by its first record. The four totals add up to 134, the 136 ids
      // from 114 to 249 less the two absent ones.
      if (variant.kind == RESOURCE_IMAGE && i == 0) ++imageExtensions[extension];
    }
    EXPECT_LE(stems.size(), 1u) << id << ": every variant has the same base name and extension";
  }
  EXPECT_EQ(imageExtensions, (std::map<std::string, int>{{".raw", 99}, {".png", 24}, {".jpeg", 4}, {".pvrtc", 7}}));
}

TEST_F(ResourceTableTest, ImageVariantCountsFollowTheirClasses) {
  for (int32_t id = 114; id <= 249; ++id) {
    // Three classes are the rule for an image, and the five exceptions are listed by id. With the
    // eight fonts that makes 131 + 8 = 139 ids of three variants, as counted in the first test.
    std::vector<int32_t> expected = {2, 1, 5};
    if (id == 140 || id == 146 || id == 175) expected = {2, 5};
    if (id == 155 || id == 157) expected = {2};
    EXPECT_EQ(classesOf(id), expected) << id;
  }
  for (int32_t id = 106; id <= 113; ++id) EXPECT_EQ(classesOf(id), (std::vector<int32_t>{2, 1, 5})) << id;
  EXPECT_EQ(classesOf(1), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(classesOf(4), (std::vector<int32_t>{2, 1}));
}

TEST_F(ResourceTableTest, SoundFamiliesAreConsecutiveRecordsOfOneKind) {
  const SoundFamily families[] = {
      SOUND_FAMILY_FROG_ACT,      SOUND_FAMILY_FROG_DEACT,     SOUND_FAMILY_GREMLIN,       SOUND_FAMILY_HELICOPTER_CATCH,
      SOUND_FAMILY_CHOMPEL_HAPPY_STAR, SOUND_FAMILY_CHOMPEL_FLY_AWAY, SOUND_FAMILY_CHOMPEL_IDLE, SOUND_FAMILY_CHOMPEL_ROLLS,
      SOUND_FAMILY_THROWER_CATCH, SOUND_FAMILY_THROWER_THROW,  SOUND_FAMILY_BALLOON_POP,   SOUND_FAMILY_BALLOON_FLY,
      SOUND_FAMILY_PUMP_TAP,      SOUND_FAMILY_ROPE_CUT_LONG,  SOUND_FAMILY_ROPE_CUT_SHORT, SOUND_FAMILY_ROPE_PULL,
      SOUND_FAMILY_ROPE_STRETCH,  SOUND_FAMILY_ROPE_SWING,     SOUND_FAMILY_STAR_COLLECTED, SOUND_FAMILY_SWITCH_USE,
      SOUND_FAMILY_WATER_SPLASH,  SOUND_FAMILY_SWOOSH,         SOUND_FAMILY_LAND_KICK,     SOUND_FAMILY_UNIVERSAL_KICK,
      SOUND_FAMILY_WOOD_KICK,     SOUND_FAMILY_RESULT_STAR,    SOUND_FAMILY_BUTTON_TAP,    SOUND_FAMILY_GAME_MUSIC};
  for (const SoundFamily& family : families) {
    // A family is a first id and a count, so its members must stand next to each other; an absent
    // id or one of another kind in between would count as a member.
    for (int32_t id = family.first; id < family.first + family.count; ++id) {
      EXPECT_NE(variantOf(id, 0).fileName, nullptr) << id;
      EXPECT_EQ(variantOf(id, 0).kind, variantOf(family.first, 0).kind) << id;
    }
  }
  EXPECT_EQ(nameOf(SOUND_FAMILY_STAR_COLLECTED.first + 2, 0), "catch_star03.caf");
  EXPECT_EQ(nameOf(SOUND_FAMILY_GAME_MUSIC.first + 2, 0), "game_music_3.caf");
  EXPECT_EQ(SOUND_FAMILY_GAME_MUSIC.count, 3);
  // The music sits inside the sound range.
  EXPECT_EQ(nameOf(357, 0), "menu_button_tap02.caf");
  EXPECT_EQ(nameOf(362, 0), "spin.caf");
}

TEST_F(ResourceTableTest, FileNameSearchSkipsAbsentIdsAndLooksAtFirstRecordsOnly) {
  struct Case {
    const char32_t* name;
    int32_t id;
  };
  // Both strings.xml and teleport_on.caf lie behind the absent ids, so finding them shows that the
  // search passes over null names. The files hud_320_480.png and intro_320_480.mp4 exist, but as
  // second records, and are therefore not found.
  const Case cases[] = {{U"store.xml", 5},          {U"hud.pb", 40},         {U"hud_640_960.png", 171},
                        {U"strings.xml", 376},      {U"teleport_on.caf", 375}, {U"hud_320_480.png", -1},
                        {U"intro_320_480.mp4", -1}, {U"nothing.caf", -1},      {U"", -1}};
  for (const Case& c : cases) {
    QvString* name = QvString::createWithUtf32(c.name, -1);
    EXPECT_EQ(indexOfResourceFileName(resourceTable, RESOURCE_COUNT, name), c.id) << name->toStdString();
  }
  EXPECT_EQ(indexOfResourceFileName(resourceTable, RESOURCE_COUNT, nullptr), -1);
}

}  // namespace
