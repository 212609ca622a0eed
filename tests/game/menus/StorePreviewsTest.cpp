// The store's live previews on the generated bundle: the finger trace drawing along its path, the
// hero wearing a hat, and the store icons that show them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/objects/CandyElement.h"
#include "game/level/objects/ElementFiles.h"
#include "game/play/PreviewCandy.h"
#include "game/play/PreviewChompel.h"
#include "game/play/StorePreviews.h"
#include "game/resources/ResourceIds.h"
#include "game/store/ProductIds.h"
#include "game/store/StoreHelper.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "tests/game/menus/EconomyPopupsFixture.h"

namespace {

class StorePreviewsTest : public EconomyPopupsTest {
 protected:
  void SetUp() override {
    EconomyPopupsTest::SetUp();
    resources->load({IMAGE_CHOMPEL_HATS, IMAGE_CHOMPEL, ELEMENT_CHOMPEL, IMAGE_CANDIES, ELEMENT_STORE_ANIMATIONS_F2P});
    StorePreviews::install();
  }
  void TearDown() override {
    StoreHelper::installItemPreviewMaker(nullptr);
    EconomyPopupsTest::TearDown();
  }
};

// The path's point: segment floor(u) at its local parameter, a whole u the end of a segment.
TEST_F(StorePreviewsTest, ThePathIsEvaluatedSegmentBySegment) {
  PreviewFingerTraceSystem* preview = PreviewFingerTraceSystem::create()->initWithType(4);  // classic: three segments
  ASSERT_EQ(preview->segmentCount(), 3);
  struct Case {
    float u, x, y;
  } cases[] = {{0, 30, 30}, {1, 65, 75}, {2, 80, 90}, {2.5f, 118.75f, 121.25f}, {3, -5, 155}};
  for (const Case& c : cases) {
    const Vector point = preview->evaluatePath(c.u);
    EXPECT_NEAR(point.x, c.x, 1e-3) << c.u;
    EXPECT_NEAR(point.y, c.y, 1e-3) << c.u;
  }
}

// Whatever the frame time, the pen never runs past the path's end; at the display's pace it
// reaches the end within the draw time, and the loop starts again after the pause.
TEST_F(StorePreviewsTest, TheTraceNeverRunsPastItsPathAndLoops) {
  for (const int32_t type : {4, 5, 6, 7, 8, 9}) {
    SCOPED_TRACE(type);
    for (const float dt : {1.0f / 60, 0.07f, 0.4f, 10.0f}) {
      PreviewFingerTraceSystem* preview = PreviewFingerTraceSystem::create()->initWithType(type);
      float most = 0;
      for (int frame = 0; frame < 200; ++frame) {
        preview->update(dt);
        EXPECT_LE(preview->getProgress(), static_cast<float>(preview->segmentCount())) << dt;
        most = std::max(most, preview->getProgress());
      }
      if (dt < 0.1f) EXPECT_FLOAT_EQ(most, static_cast<float>(preview->segmentCount())) << dt;
    }
  }
  // The lightning strokes within 0.2 s of its start, 0.2 s after the rebuild, then waits 0.8 s.
  PreviewFingerTraceSystem* lightning = PreviewFingerTraceSystem::create()->initWithType(6);
  for (int frame = 0; frame < 12; ++frame) lightning->update(1.0f / 60);  // the pause ends
  EXPECT_FLOAT_EQ(lightning->getProgress(), 0);
  for (int frame = 0; frame < 13; ++frame) lightning->update(1.0f / 60);
  EXPECT_FLOAT_EQ(lightning->getProgress(), 1);
  for (int frame = 0; frame < 40; ++frame) lightning->update(1.0f / 60);
  EXPECT_FLOAT_EQ(lightning->getProgress(), 1);
}

// The same number again keeps the trace; another one builds the new trace once.
TEST_F(StorePreviewsTest, OnlyAnotherTraceNumberRebuilds) {
  PreviewFingerTraceSystem* preview = PreviewFingerTraceSystem::create()->initWithType(7);
  EXPECT_EQ(preview->getBuildCount(), 1);
  preview->setType(7);
  EXPECT_EQ(preview->getBuildCount(), 1);
  preview->setType(6);
  EXPECT_EQ(preview->getBuildCount(), 2);
  EXPECT_EQ(preview->segmentCount(), 1);
}

// The hero previews of the hat numbers 5..10 wear their hat; 4 (the first hat) and 11 none.
TEST_F(StorePreviewsTest, TheHeroWearsTheHatOfItsNumber) {
  struct Case {
    int32_t number;
    bool hat;
  } cases[] = {{4, false}, {5, true}, {9, true}, {10, true}, {11, false}};
  for (const Case& c : cases) {
    auto* preview = dynamic_cast<PreviewChompel*>(StorePreviews::createItemPreview(4, c.number));
    ASSERT_NE(preview, nullptr) << c.number;
    ASSERT_NE(preview->hero, nullptr);
    EXPECT_EQ(preview->hatFront != nullptr, c.hat) << c.number;
    ASSERT_NE(preview->name, nullptr);
    EXPECT_EQ(preview->name->toStdString(), "PROD4");
  }
}

// The level hero's hat pieces, per holder (front, back, front_2, back_2), by hat number; the
// preview stands on the store's pedestal, mirrored, on its idle loop.
TEST_F(StorePreviewsTest, TheHeroPreviewDressesTheLevelHeroOnThePedestal) {
  const struct {
    int32_t number;
    std::vector<int32_t> holders[4];
  } cases[] = {{5, {{54}, {55}, {56}, {57}}}, {6, {{63}, {65}, {62}, {64}}}, {7, {{61}, {}, {60}, {}}},
               {8, {{59}, {}, {58}, {}}},     {9, {{67}, {}, {66}, {}}},     {10, {{69}, {}, {68}, {}}},
               {11, {{}, {}, {}, {}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    PreviewChompel* preview = PreviewChompel::create()->initWith(c.number);
    ASSERT_NE(preview->hero, nullptr);
    for (int i = 0; i < 4; ++i) {
      ASSERT_NE(preview->holders[i], nullptr) << i;
      EXPECT_FALSE(preview->holders[i]->passColorToChildren);
      std::vector<int32_t> quads;
      for (int32_t k = 0; k < preview->holders[i]->childrenCount(); ++k) {
        const int32_t id = Image::getImageIdOf(dynamic_cast<Image*>(preview->holders[i]->getChild(k)));
        EXPECT_EQ(imageResourceId(id), IMAGE_CHOMPEL);
        quads.push_back(id & 0xFFFF);
      }
      EXPECT_EQ(quads, c.holders[i]) << i;
    }
    auto* pedestal = dynamic_cast<Image*>(preview->getChild(0));
    ASSERT_NE(pedestal, nullptr);
    EXPECT_EQ(Image::getImageIdOf(pedestal), makeImageId(IMAGE_STORE_F2P, 121));
    EXPECT_FLOAT_EQ(pedestal->x, -10);
    EXPECT_FLOAT_EQ(pedestal->y, 53);
    EXPECT_EQ(preview->getChild(1), preview->hero);
    EXPECT_FLOAT_EQ(preview->hero->scaleX, -1);
    EXPECT_TRUE(preview->hero->isTimelinePlaying(PreviewChompel::kIdle));
  }
  // A piece of another hat is placed against the first hat's piece of its holder.
  PreviewChompel* topHat = PreviewChompel::create()->initWith(6);
  const Vector expected = ElementFiles::quadCentre(IMAGE_CHOMPEL, 63) - ElementFiles::quadCentre(IMAGE_CHOMPEL, 54);
  EXPECT_FLOAT_EQ(topHat->hatFront->x, expected.x);
  EXPECT_FLOAT_EQ(topHat->hatFront->y, expected.y);
}

// The cheer plays once, then the hero breathes on its idle loop again.
TEST_F(StorePreviewsTest, TheHeroCheersOnceThenIdlesAgain) {
  PreviewChompel* preview = PreviewChompel::create()->initWith(5);
  ASSERT_NE(preview->hero, nullptr);
  preview->playHeroTimeline();
  EXPECT_TRUE(preview->hero->isTimelinePlaying(PreviewChompel::kCheer));
  for (int i = 0; i < 30; ++i) preview->update(0.05f);
  EXPECT_FALSE(preview->hero->isTimelinePlaying(PreviewChompel::kCheer));
  EXPECT_TRUE(preview->hero->isTimelinePlaying(PreviewChompel::kIdle));
  for (int i = 0; i < 60; ++i) preview->update(0.05f);
  EXPECT_TRUE(preview->hero->isTimelinePlaying(PreviewChompel::kIdle)) << "the idle loop keeps going";
}

// The hat stays on the head while the hero cheers: its holders rise with the body's jump and
// come down with it, front and back alike.
TEST_F(StorePreviewsTest, TheHatStaysOnTheHeadThroughTheCheer) {
  PreviewChompel* preview = PreviewChompel::create()->initWith(6);
  ASSERT_NE(preview->hero, nullptr);
  BaseElement* body = preview->hero->getChildWithName(U"body"_qs);
  ASSERT_NE(body, nullptr);
  // Height in the hero's frame, through the positions and scales of the elements between.
  const auto heightInHero = [&](BaseElement* e) {
    float y = 0;
    for (; e && e != preview->hero; e = e->parent) y = e->y + y * e->scaleY;
    return y;
  };
  const auto above = [&](BaseElement* holder) { return heightInHero(body) - heightInHero(holder); };
  const float bodyAtRest = heightInHero(body);
  float atRest[4];
  for (int i = 0; i < 4; ++i) atRest[i] = above(preview->holders[i]);
  preview->playHeroTimeline();
  for (int i = 0; i < 8; ++i) preview->update(0.05f);  // the top of the jump
  EXPECT_LT(heightInHero(body), bodyAtRest - 15) << "the hero jumps";
  for (int i = 0; i < 4; ++i) {
    EXPECT_GT(atRest[i], 0) << "holder " << i << " above the body's centre";
    EXPECT_NEAR(above(preview->holders[i]), atRest[i], 2) << "holder " << i;
  }
  for (int i = 0; i < 20; ++i) preview->update(0.05f);
  EXPECT_NEAR(heightInHero(body), bodyAtRest, 1);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(above(preview->holders[i]), atRest[i], 2) << "holder " << i;
}

// Every preview carries its kind (its row) and its item's number; the hero changes its hat only
// for another number, and a number without a hat leaves it bare.
TEST_F(StorePreviewsTest, APreviewCarriesItsKindAndNumberAndChangesItsHatByNumber) {
  for (const int32_t row : {4, 5, 6}) {
    auto* preview = dynamic_cast<PreviewElement*>(StorePreviews::createItemPreview(row, 7));
    ASSERT_NE(preview, nullptr) << row;
    EXPECT_EQ(preview->getKind(), row);
    EXPECT_EQ(preview->getNumber(), 7);
  }
  auto* hero = dynamic_cast<PreviewChompel*>(StorePreviews::createItemPreview(4, 11));
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(hero->hero, nullptr);
  EXPECT_EQ(hero->hatFront, nullptr);
  hero->setHat(5);
  ASSERT_NE(hero->hatFront, nullptr);
  EXPECT_EQ(hero->hat, HeroHats::hatOfNumber(5));
  BaseElement* worn = hero->hatFront;
  hero->setHat(5);
  EXPECT_EQ(hero->hatFront, worn) << "the same number dresses nothing again";
  hero->setHat(8);
  EXPECT_NE(hero->hatFront, worn);
  EXPECT_EQ(hero->hat, HeroHats::hatOfNumber(8));
  hero->setHat(11);
  EXPECT_EQ(hero->hatFront, nullptr);
  EXPECT_EQ(hero->hat, nullptr);
}

// The store icons of the previews: 33 the hero with the third hat moved 20 left, 37 a trace moved
// 15 left (after its own 10 right); no preview for ids without one, nor without the maker.
TEST_F(StorePreviewsTest, TheStoreIconsShowThePreviews) {
  auto* hero = dynamic_cast<PreviewChompel*>(StoreHelper::createIcon(33));
  ASSERT_NE(hero, nullptr);
  EXPECT_FLOAT_EQ(hero->x, 10 - 20);
  EXPECT_NE(hero->hatFront, nullptr);
  auto* trace = dynamic_cast<PreviewFingerTraceSystem*>(StoreHelper::createIcon(37));
  ASSERT_NE(trace, nullptr);
  EXPECT_EQ(trace->getType(), 5);
  EXPECT_FLOAT_EQ(trace->x, 10 - 15);
  EXPECT_EQ(StoreHelper::createIcon(23), nullptr);
  EXPECT_EQ(StoreHelper::createIcon(61), nullptr);
  StoreHelper::installItemPreviewMaker(nullptr);
  EXPECT_EQ(StoreHelper::createIcon(33), nullptr);
}

// Customization products by row and column; others (-1, -1). Every cell of the table names its
// product, and a customization's product leads back to its cell.
TEST_F(StorePreviewsTest, ACustomizationsRowAndColumn) {
  struct Case {
    const char* key;
    int32_t row, column;
  } cases[] = {{"hat1", 4, 4},         {"hat7", 4, 10},         {"candyskin1", 5, 4},  {"candyskinred", 5, 9},
               {"fingertrace5", 6, 8}, {"fingertracered", 6, 9}, {"itemsetred1", 7, 9}, {"hat8", -1, -1},
               {"coins1", -1, -1}};
  for (const Case& c : cases) {
    int32_t row = 0, column = 0;
    StoreHelper::getStoreRowColumn(QvString::createWithUtf8(c.key, -1), &row, &column);
    EXPECT_EQ(row, c.row) << c.key;
    EXPECT_EQ(column, c.column) << c.key;
  }
  // Every customization cell's product leads back to its cell.
  const std::string prefix = makeProductId(U""_qs)->toStdString();
  for (int32_t row = 4; row <= 7; ++row) {
    for (int32_t column = 4; column <= 9; ++column) {
      SCOPED_TRACE(std::to_string(row) + ", " + std::to_string(column));
      QvString* product = StoreHelper::getStoreProduct(row, column);
      ASSERT_NE(product, nullptr);
      ASSERT_EQ(product->toStdString().rfind(prefix, 0), 0u);
      int32_t backRow = 0, backColumn = 0;
      StoreHelper::getStoreRowColumn(QvString::createWithStdString(product->toStdString().substr(prefix.size())), &backRow, &backColumn);
      EXPECT_EQ(backRow, row);
      EXPECT_EQ(backColumn, column);
    }
  }
  EXPECT_EQ(StoreHelper::getStoreProduct(2, 3)->toStdString(), prefix + "hints5");
  EXPECT_EQ(StoreHelper::getStoreProduct(4, 9)->toStdString(), prefix + "hat6");
  struct Empty {
    int32_t row, column;
  } empties[] = {{0, 4}, {3, -1}, {4, 3}, {7, 10}, {8, 0}, {-1, 0}};
  for (const Empty& e : empties) EXPECT_EQ(StoreHelper::getStoreProduct(e.row, e.column), nullptr) << e.row << ", " << e.column;
}

// The candy previews of skin numbers 4..9 float their skin in the frame's "_sweets"; a number
// outside them leaves the frame empty.
TEST_F(StorePreviewsTest, TheCandyPreviewShowsTheSkinOfItsNumber) {
  for (int32_t number = 3; number <= 10; ++number) {
    SCOPED_TRACE(number);
    auto* preview = dynamic_cast<PreviewCandyElement*>(StorePreviews::createItemPreview(5, number));
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->name, nullptr);
    EXPECT_EQ(preview->name->toStdString(), "PROD5");
    ASSERT_NE(preview->frame, nullptr);
    BaseElement* sweets = preview->frame->getChildWithName(U"_sweets"_qs);
    ASSERT_NE(sweets, nullptr);
    if (number < 4 || number > 9) {
      EXPECT_EQ(preview->candy, nullptr);
      EXPECT_EQ(sweets->childrenCount(), 0);
      continue;
    }
    ASSERT_NE(preview->candy, nullptr);
    EXPECT_EQ(preview->candy->parent, sweets);
    EXPECT_EQ(preview->candy->skinIndex, number - 4);
    ASSERT_NE(preview->candy->skin, nullptr);
    EXPECT_EQ(preview->candy->skin->skin, number - 4);
    EXPECT_EQ(preview->candy->view, preview->candy->skin);
  }
  // Icons 41..45 are the skins 4..8, not moved.
  auto* icon = dynamic_cast<PreviewCandyElement*>(StoreHelper::createIcon(45));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->getSkin(), 8);
  EXPECT_FLOAT_EQ(icon->x, 0);
}

// The same skin again keeps the candy; another one puts a new candy in the frame and lets the old
// one go, switched off.
TEST_F(StorePreviewsTest, OnlyAnotherSkinReplacesTheCandy) {
  PreviewCandyElement* preview = PreviewCandyElement::create()->initWithSkin(4);
  PreviewCandy* first = preview->candy;
  ASSERT_NE(first, nullptr);
  QvRef<PreviewCandy> keep(first);
  preview->setSkin(4);
  EXPECT_EQ(preview->candy, first);
  preview->setSkin(9);
  ASSERT_NE(preview->candy, first);
  EXPECT_EQ(preview->candy->skinIndex, CandyElement::kRed);
  EXPECT_EQ(preview->candy->parent, first->parent);
  EXPECT_FALSE(first->visible);
  preview->update(1.0f / 60);
  EXPECT_EQ(first->parent, nullptr);
  EXPECT_EQ(preview->getSkin(), 9);
}

// A preview candy has no world: its updates only run its skin, and it lights its skin as if it
// stood in the middle of the screen, wherever the store places it.
TEST_F(StorePreviewsTest, APreviewCandyStandsStillAndIsLitFromTheMiddle) {
  PreviewCandyElement* preview = PreviewCandyElement::create()->initWithSkin(6);
  PreviewCandy* candy = preview->candy;
  ASSERT_NE(candy, nullptr);
  EXPECT_EQ(candy->body, nullptr);
  const Vector middle = ScreenSizeMgr::instance().designSize * 0.5f;
  for (int frame = 0; frame < 30; ++frame) preview->update(1.0f / 30);
  EXPECT_FLOAT_EQ(candy->x, 0);
  EXPECT_FLOAT_EQ(candy->y, 0);
  EXPECT_TRUE(candy->skin->trailPoints.empty());
  const Vector lit = candy->getReferencePoint();
  EXPECT_FLOAT_EQ(lit.x, middle.x - 1);
  EXPECT_FLOAT_EQ(lit.y, middle.y - 1);
}

}  // namespace
