// The levels of the bundle: every level the map lists name exists, and every level of a pack
// keeps the rules of a game level (as levelrun --pack P --level L --validate checks one); so does
// every Blitz level, played outside the map.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/level/scene/LevelValidation.h"
#include "game/level/model/MapLoader.h"
#include "game/level/model/MasterGameDesign.h"
#include "platform/Paths.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "tests/support/TestSupport.h"

namespace {

class BundleLevelsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Set before the loader is created, so that whatever it reads comes from the bundle under
    // test.
    Platform::setBundleDirectory(KREL2_BUNDLE_DIR);
    maps = QvMapLoader::create(U"krel2"_qs, nullptr);
  }
  void TearDown() override {
    Platform::setBundleDirectory("");
    EngineTest::TearDown();
  }
  // Validation against the bundle's design document.
  static LevelValidationContext designContext() {
    LevelValidationContext context;
    // The lookup runs during validation, not when the context is made, and goes to the shared
    // design document. Each test that validates therefore loads that document first and stops if
    // it cannot.
    context.hasDesign = [](const std::string& id) {
      return MasterGameDesign::instance().getDesign(QvString::createWithStdString(id)) != nullptr;
    };
    return context;
  }
  QvMapLoader* maps = nullptr;
};

TEST_F(BundleLevelsTest, TheListsAreThereAndNameLevelsThatExist) {
  // Fatal checks, because the loops below walk these lists and would have nothing to stand on
  // without them.
  ASSERT_NE(maps->location->getAllMapsList(), nullptr);
  ASSERT_NE(maps->location->getSortedList(), nullptr);
  std::set<std::string> all;
  for (QvString* name : *maps->getAllMapNames()) {
    all.insert(name->toStdString());
    EXPECT_NE(maps->getMapData(name), nullptr) << name->toStdString() << " is listed but not in maps/";
  }
  for (int32_t pack = 0; pack < maps->getPackCount(); ++pack) {
    // Packs count from 0 in this loop but from 1 in getMapNamesOfPack, hence the + 1. The failure
    // message prints the number that starts at 0.
    for (QvString* name : *maps->getMapNamesOfPack(pack + 1)) {
      EXPECT_TRUE(all.count(name->toStdString())) << name->toStdString() << " of pack " << pack << " is not in allmaps.xml";
    }
  }
}

TEST_F(BundleLevelsTest, EveryLevelOfAPackValidates) {
  ASSERT_TRUE(MasterGameDesign::instance().loadThrough(*maps));
  LevelValidationContext context = designContext();
  for (int32_t pack = 0; pack < maps->getPackCount(); ++pack) {
    QvArray<QvString>* names = maps->getMapNamesOfPack(pack + 1);
    for (int32_t level = 0; level < names->count(); ++level) {
      const std::string name = names->objectAtIndex(level)->toStdString();
      XMLDocument* document = XMLDocument::create();
      QvData* data = maps->getMapData(names->objectAtIndex(level));
      // A level that does not parse ends the test, since its root is used next. Broken rules are
      // only expected against, so one run reports every offending level up to that point.
      ASSERT_TRUE(data && document->parseData(data)) << name << " does not parse";
      // The context is shared by all levels, so both numbers must be set anew before each
      // validation; unlike the name lookup, they count from 0.
      context.pack = pack;
      context.level = level;
      EXPECT_THAT(validateLevel(document->root, context), ::testing::IsEmpty()) << name;
    }
  }
}

TEST_F(BundleLevelsTest, EveryBlitzLevelIsAWholeLevel) {
  ASSERT_TRUE(MasterGameDesign::instance().loadThrough(*maps));
  XMLDocument* blitzMaps = XMLDocument::create();
  QvData* listData = QvData::createWithContentsOfFile(QvString::createWithStdString(std::string(KREL2_BUNDLE_DIR) + "/blitz_maps.xml"));
  ASSERT_TRUE(listData && blitzMaps->parseData(listData) && blitzMaps->root);
  // A set, so a level that several groups name is validated once. Entries without a short name are
  // passed over, which is why the size is checked before the loop relies on it.
  std::set<std::string> names;
  for (XMLNode* group : *blitzMaps->root->getChildren()) {
    for (XMLNode* map : *group->getChildren()) {
      if (QvString* name = map->getAttribute(U"short"_qs)) names.insert(name->toStdString());
    }
  }
  // The tutorial match's three and at least one level to draw.
  ASSERT_GE(names.size(), 4u);
  LevelValidationContext context = designContext();
  // These levels are validated without a pack or level number; this flag asks instead for what a
  // complete level must contain, as the next test shows.
  context.wholeLevel = true;
  for (const std::string& name : names) {
    QvData* data = maps->getMapData(QvString::createWithStdString(name));
    XMLDocument* document = XMLDocument::create();
    ASSERT_TRUE(data && document->parseData(data)) << name << " is not a level file of maps/";
    EXPECT_THAT(validateLevel(document->root, context), ::testing::IsEmpty()) << name;
  }
}

TEST_F(BundleLevelsTest, AWholeLevelNeedsItsHeroAndCandyWhereAPieceDoesNot) {
  ASSERT_TRUE(MasterGameDesign::instance().loadThrough(*maps));
  XMLDocument* document = XMLDocument::create();
  // The piece has a star but neither hero nor candy. The same document and context are validated
  // twice with only wholeLevel changed, so the complaints can come from nothing else. The matchers
  // accept them in any order and among others.
  const std::string piece = R"(<map><layer name="Objects"><gameDesign id="level_design" location="blitz"/>)"
                            R"(<star x="100" y="60"/></layer></map>)";
  ASSERT_TRUE(document->parseData(QvData::createWithStdString(piece)));
  LevelValidationContext context = designContext();
  EXPECT_THAT(validateLevel(document->root, context), ::testing::IsEmpty());
  context.wholeLevel = true;
  EXPECT_THAT(validateLevel(document->root, context),
              ::testing::AllOf(::testing::Contains(::testing::HasSubstr("chompel")),
                               ::testing::Contains(::testing::HasSubstr("candy"))));
}

}  // namespace
