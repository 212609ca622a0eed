// The levels of the bundle: every level the map lists name exists, and every level of a pack
// keeps the rules of a game level (as levelrun --pack P --level L --validate checks one).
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
    Platform::setBundleDirectory(KREL2_BUNDLE_DIR);
    maps = QvMapLoader::create(U"krel2"_qs, nullptr);
  }
  void TearDown() override {
    Platform::setBundleDirectory("");
    EngineTest::TearDown();
  }
  QvMapLoader* maps = nullptr;
};

TEST_F(BundleLevelsTest, TheListsAreThereAndNameLevelsThatExist) {
  ASSERT_NE(maps->location->getAllMapsList(), nullptr);
  ASSERT_NE(maps->location->getSortedList(), nullptr);
  std::set<std::string> all;
  for (QvString* name : *maps->getAllMapNames()) {
    all.insert(name->toStdString());
    EXPECT_NE(maps->getMapData(name), nullptr) << name->toStdString() << " is listed but not in maps/";
  }
  for (int32_t pack = 0; pack < maps->getPackCount(); ++pack) {
    for (QvString* name : *maps->getMapNamesOfPack(pack + 1)) {
      EXPECT_TRUE(all.count(name->toStdString())) << name->toStdString() << " of pack " << pack << " is not in allmaps.xml";
    }
  }
}

TEST_F(BundleLevelsTest, EveryLevelOfAPackValidates) {
  ASSERT_TRUE(MasterGameDesign::instance().loadThrough(*maps));
  LevelValidationContext context;
  context.hasDesign = [](const std::string& id) {
    return MasterGameDesign::instance().getDesign(QvString::createWithStdString(id)) != nullptr;
  };
  for (int32_t pack = 0; pack < maps->getPackCount(); ++pack) {
    QvArray<QvString>* names = maps->getMapNamesOfPack(pack + 1);
    for (int32_t level = 0; level < names->count(); ++level) {
      const std::string name = names->objectAtIndex(level)->toStdString();
      XMLDocument* document = XMLDocument::create();
      QvData* data = maps->getMapData(names->objectAtIndex(level));
      ASSERT_TRUE(data && document->parseData(data)) << name << " does not parse";
      context.pack = pack;
      context.level = level;
      EXPECT_THAT(validateLevel(document->root, context), ::testing::IsEmpty()) << name;
    }
  }
}

}  // namespace
