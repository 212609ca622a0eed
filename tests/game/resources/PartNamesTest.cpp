/*
 * Checks the strings that the resource catalogue creates and keeps for the whole run: their exact
 * texts, their identity as separate objects and their reference counts. The part-name constants
 * are reached through a definition table that points at each constant, so a test can walk them all
 * without naming them. File names and font strings come from the resource table and join them in
 * the lifetime test. That test drains the autorelease pool itself to imitate frames going by.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/resources/CatalogueDefinitions.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "tests/game/resources/CatalogueTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

class PartNamesTest : public EngineTest {};

// Turns a null constant into a readable text, so a comparison fails with a message instead of
// crashing.
std::string text(const QvString* string) { return string ? string->toStdString() : "(null)"; }

// Every string the catalogue made: file names, font sets and kerning lists, part names.
std::vector<QvString*> catalogueStrings() {
  std::vector<QvString*> strings;
  for (int32_t id = 0; id < RESOURCE_COUNT; ++id) {
    for (int32_t i = 0; i < resourceTable[id].variantCount; ++i) {
      const ResourceVariant& variant = variantOf(id, i);
      // A variant may have no file name; only real strings are collected, as the counts are read
      // later without a null check.
      if (variant.fileName) strings.push_back(variant.fileName);
      if (variant.kind == RESOURCE_FONT_IMAGE) {
        strings.push_back(fontOf(id, i).characters);
        strings.push_back(fontOf(id, i).kerningPairs);
      }
    }
  }
  // The definition holds the address of the constant, hence the extra dereference to get the
  // string it points to now.
  for (int32_t i = 0; i < partNameDefinitionCount; ++i) strings.push_back(*partNameDefinitions[i].constant);
  return strings;
}

TEST_F(PartNamesTest, ConstantsHoldTheirTextsExactly) {
  struct Case {
    QvString* constant;
    const char* text;
  };
  const Case cases[] = {
      {PART_HUD_GLOW, "glow"},
      {PART_HUD_CONTAINER_TEXT, "_container_text"},
      {PART_LOADING_JUMP_BACK, "_jump_back"},
      {PART_CHOMPEL_HAT_FRONT_2, "hat_front_2"},
      {PART_MAIN_MENU_FB, "_fb"},
      {PART_F2P_SCREENS_ITEM_DISCRIPTION, "_Item_discription"},
      {PART_F2P_SCREENS_BEST_VALUE, "best_value"},
      {PART_F2P_SCREENS_BEST_VALUE_TEXT, "_best_value"},
      {PART_COLLECTIBLES_STAR_GLOW, "star_glow"},
      {PART_COLLECTIBLES_STAR_GLOW_CLOVER, "star_glow"},
      {PART_COLLECTIBLES_STAR_GLOW_STAR, "star_glow"},
      {PART_ACHIEVEMENTS_REWARD_MARKER_REWARD_NUMBER, "_marker_reward_number"},
      {PART_MORE_APPS_BTN_MARKER, "_btn_marker"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.constant), c.text);
  // Equal texts are objects of their own that compare equal; letter case and leading
  // underscores count.
  EXPECT_NE(PART_COLLECTIBLES_STAR_GLOW, PART_COLLECTIBLES_STAR_GLOW_CLOVER);
  // Equality goes by content, so two objects with the text "star_glow" match although their
  // pointers differ.
  EXPECT_TRUE(PART_COLLECTIBLES_STAR_GLOW->isEqualToString(PART_COLLECTIBLES_STAR_GLOW_STAR));
  EXPECT_FALSE(PART_F2P_SCREENS_BEST_VALUE->isEqualToString(PART_F2P_SCREENS_BEST_VALUE_TEXT));
  QvString* lower = QvString::createWithUtf32(U"_item_discription", -1);
  EXPECT_FALSE(PART_F2P_SCREENS_ITEM_DISCRIPTION->isEqualToString(lower));
  QvString* bare = QvString::createWithUtf32(U"fb", -1);
  EXPECT_FALSE(PART_MAIN_MENU_FB->isEqualToString(bare));
}

TEST_F(PartNamesTest, EveryConstantIsItsOwnString) {
  EXPECT_EQ(partNameDefinitionCount, 230);
  std::set<QvString*> objects;
  std::set<std::string> texts;
  for (int32_t i = 0; i < partNameDefinitionCount; ++i) {
    QvString* constant = *partNameDefinitions[i].constant;
    ASSERT_NE(constant, nullptr) << i;
    // The insert reports false when the same object was already seen, which names the constant
    // that shares its string.
    EXPECT_TRUE(objects.insert(constant).second) << text(constant);
    texts.insert(text(constant));
  }
  // The 230 constants have 206 different texts, so 24 of them repeat a text already used and still
  // need their own object.
  EXPECT_EQ(texts.size(), 206u);
}

// The catalogue's strings leave the pool at launch without a release, so the drains of
// every frame that follow never touch them.
TEST_F(PartNamesTest, StringsKeepOneReferenceThroughTheDrainsAfterLaunch) {
  const std::vector<QvString*> strings = catalogueStrings();
  // 654 file names, then 48 font strings (8 fonts x 3 variants x 2 strings each), then the 230
  // part names.
  EXPECT_EQ(strings.size(), 654u + 48u + 230u);
  // No object may appear twice, even across the three groups; a shared one would not fit the
  // single reference expected below.
  EXPECT_EQ(std::set<QvString*>(strings.begin(), strings.end()).size(), strings.size());
  for (int frame = 0; frame < 2; ++frame) {
    // A string still in the pool would lose its only reference in the first drain. The second pass
    // shows that later drains change nothing either.
    QvAutoreleasePool::drainAndRelease();
    for (QvString* string : strings) ASSERT_EQ(string->count, 1) << text(string);
  }
  // Reads the characters after the drains, since a correct count alone would not show that the
  // contents survived.
  EXPECT_EQ(text(variantOf(40, 0).fileName), "hud.pb");
  EXPECT_EQ(text(PART_HUD_GLOW), "glow");
}

}  // namespace
