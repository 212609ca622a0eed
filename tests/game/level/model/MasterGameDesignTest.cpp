// The master game design: indexing the design document, private copies, the level's own design
// and the reload that every level starts with.
#include "game/level/model/MasterGameDesign.h"

#include <gtest/gtest.h>

#include <string>

#include "game/level/physics/Attributes.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "tests/game/level/LevelTestSupport.h"

namespace {

// The design document as a map source hands it over, counting the reads; null while absent.
class DocumentSource : public QvMapLoader::Location {
 public:
  void setFolder(QvString*) override {}
  bool isLocal() override { return true; }
  QvData* getAllMapsList() override { return nullptr; }
  QvData* getSortedList() override { return nullptr; }
  QvData* getMapData(QvString* name) override {
    ++reads;
    lastName = name ? name->toStdString() : "";
    return text.empty() ? nullptr : QvData::createWithStdString(text);
  }
  std::string text;
  std::string lastName;
  int reads = 0;
};

class MasterGameDesignTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    source = new DocumentSource();
    design().setDocumentLocation(source);
  }
  void TearDown() override {
    design().setDocumentLocation(QvFileMapLoader::create());
    design().clear();
    source->release();
    EngineTest::TearDown();
  }
  static MasterGameDesign& design() { return MasterGameDesign::instance(); }
  static std::string value(const char* id, const char32_t* key) {
    return Attributes::narrow(design().getDesign(QvString::createWithStdString(id)), key);
  }

  DocumentSource* source = nullptr;
};

}  // namespace

TEST_F(MasterGameDesignTest, IndexesEveryNodeWithAnIdUnderItsName) {
  source->text = R"(<doc>
    <layer name="a"><circle id="candy" radius="10" shapeType="polygon"/><rectangle width="4"/><star id="" x="1"/></layer>
    <layer name="b"><circle id="candy" radius="15"/><rope id="rope_design" bone_length="10"/></layer>
  </doc>)";
  ASSERT_TRUE(design().reload());
  EXPECT_EQ(source->lastName, MasterGameDesign::getDocumentName());
  // The later layer's "candy" wins.
  EXPECT_EQ(value("candy", U"radius"), "15");
  EXPECT_EQ(value("rope_design", U"bone_length"), "10");
  EXPECT_EQ(value("rope_design", U"shapeType"), "rope");
  EXPECT_EQ(design().getDesign(U""_qs), nullptr);
  // The node's name is its shape type, whatever its "shapeType" attribute says.
  source->text = R"(<doc><layer><circle id="disc" shapeType="polygon"/></layer></doc>)";
  ASSERT_TRUE(design().reload());
  EXPECT_EQ(value("disc", U"shapeType"), "circle");
  EXPECT_EQ(design().getDesign(U"candy"_qs), nullptr) << "a reload forgets what the document no longer holds";
}

TEST_F(MasterGameDesignTest, ANodeWithoutAnIdIsNotKeptButGetsItsShapeType) {
  XMLDocument* document = XMLDocument::create();
  const std::string text = R"(<doc><layer><rectangle width="4"/></layer></doc>)";
  ASSERT_TRUE(document->parseBytes(text.data(), text.size()));
  design().indexDocument(document->root);
  XMLNode* node = document->root->getChildren()->objectAtIndex(0)->getChildren()->objectAtIndex(0);
  EXPECT_EQ(Attributes::narrow(node->getAttributes(), U"shapeType"), "rectangle");
  EXPECT_EQ(design().getDesign(U"rectangle"_qs), nullptr);
}

TEST_F(MasterGameDesignTest, CopiesAreTheCallersOwn) {
  source->text = R"(<doc><layer><circle id="candy" radius="15"/></layer></doc>)";
  ASSERT_TRUE(design().reload());
  QvDictionary* copy = design().getObjectDesign(U"candy"_qs);
  ASSERT_NE(copy, nullptr);
  // An object lays its node over its copy.
  copy->addEntriesFromDictionary(attributes({{"radius", "20"}, {"density", "2"}}));
  EXPECT_EQ(Attributes::narrow(copy, U"radius"), "20");
  EXPECT_EQ(value("candy", U"radius"), "15");
  EXPECT_EQ(value("candy", U"density"), "");
  EXPECT_EQ(design().getObjectDesign(U"nothing"_qs), nullptr);
  // A stored copy does not follow the dictionary it was made from.
  QvDictionary* level = attributes({{"gravity", "5"}});
  design().setObjectDesign(level, U"level_design"_qs);
  level->addEntriesFromDictionary(attributes({{"gravity", "9"}}));
  EXPECT_EQ(value("level_design", U"gravity"), "5");
}

TEST_F(MasterGameDesignTest, AReloadDropsTheLevelsDesignAndAFailedOneKeepsTheDesigns) {
  source->text = R"(<doc><layer><circle id="candy" radius="15"/></layer></doc>)";
  ASSERT_TRUE(design().reload());
  design().setObjectDesign(attributes({{"gravity", "5"}}), U"level_design"_qs);
  ASSERT_TRUE(design().reload());
  EXPECT_EQ(design().getDesign(U"level_design"_qs), nullptr);
  // A document that cannot be read (missing, then not XML) is tried twice per reload.
  for (const char* text : {"", "<doc><layer>"}) {
    SCOPED_TRACE(text);
    source->text = text;
    source->reads = 0;
    EXPECT_FALSE(design().reload());
    EXPECT_EQ(source->reads, 2);
    EXPECT_EQ(value("candy", U"radius"), "15");
  }
  // Missing from the start: no designs at all.
  design().clear();
  EXPECT_FALSE(design().reload());
  EXPECT_EQ(design().getObjectDesign(U"candy"_qs), nullptr);
}
