// The lines that describe a challenge's conditions on the level screens: their order, icons,
// captions and the values written on the plates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/model/Challenge.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/Image.h"
#include "tests/game/play/PlayScreensTestSupport.h"

namespace {

class ChallengeDescriptionTest : public PlayScreensTest {
 protected:
  // Every condition: two stars, the clover, score, fruits, ropes, 75 s, no frog, no fireball.
  static Challenge everyCondition() {
    const std::string text =
        R"(<challenge desiredStars="2" minScore="500" minFruits="20" maxRopes="3" timer="75" )"
        R"(forbiddenElements="fireball,frog"/>)";
    XMLDocument* document = XMLDocument::create();
    EXPECT_TRUE(document->parseBytes(text.data(), text.size()));
    Challenge challenge;
    challenge.initWithNode(document->root);
    challenge.requireClover();
    return challenge;
  }
  static std::vector<std::string> captions(const ChallengeDescription& items) {
    std::vector<std::string> result;
    for (const ChallengeDescriptionItem& item : items) result.push_back(item.caption->toStdString());
    return result;
  }
  // The value written on a plate.
  static const Text* valueOf(const ChallengeDescriptionItem& item) {
    return dynamic_cast<const Text*>(item.icon->getChild(0));
  }
};

TEST_F(ChallengeDescriptionTest, EveryConditionInOrderWithItsIconAndCaption) {
  const Challenge challenge = everyCondition();
  const ChallengeDescription items = Challenge::createDescriptionFtp(&challenge);
  EXPECT_EQ(captions(items),
            (std::vector<std::string>{"Collect stars: 2", "collect clever", "Score at least 500",
                                      "Collect at least 20 fruits", "Cuts allowed: 3", "Finish in time", "No frogs",
                                      "No fireballs"}));
  ASSERT_EQ(items.size(), 8u);
  // The clover line is a word, not an icon.
  const auto* clover = dynamic_cast<const Text*>(items[1].icon);
  ASSERT_NE(clover, nullptr);
  EXPECT_EQ(clover->getString()->toStdString(), "CLVR");
  const int32_t quads[] = {2, -1, 7, 7, 4, 7, 15, 17};
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(captions(items)[i]);
    EXPECT_EQ(items[i].icon->anchor, BaseElement::CENTER);
    EXPECT_EQ(items[i].icon->parentAnchor, BaseElement::CENTER);
    if (quads[i] < 0) continue;
    const auto* icon = dynamic_cast<const Image*>(items[i].icon);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getImageId(), makeImageId(IMAGE_MISSION_INFO, quads[i]));
    EXPECT_GT(icon->width, 0) << "the atlas is loaded";
  }
}

TEST_F(ChallengeDescriptionTest, ValuesSitOnTheFieldsOfTheirPlates) {
  const Challenge challenge = everyCondition();
  const ChallengeDescription items = Challenge::createDescriptionFtp(&challenge);
  ASSERT_EQ(items.size(), 8u);
  struct Case {
    std::size_t item;
    const char* value;
    float x, y;  // the field's centre from the plate's top-left corner (atlas_overrides.txt)
  };
  const Case cases[] = {{2, "500", 72, 28}, {3, "20", 72, 28}, {4, "3", 60, 28}, {5, "1:15", 72, 28}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const Text* value = valueOf(items[c.item]);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getString()->toStdString(), c.value);
    EXPECT_EQ(value->x, c.x);
    EXPECT_EQ(value->y, c.y);
    EXPECT_FLOAT_EQ(value->scaleX, 0.7f);
    EXPECT_EQ(value->anchor, BaseElement::CENTER);
    EXPECT_EQ(value->parentAnchor, BaseElement::LEFT | BaseElement::TOP);
  }
}

// A value wider than its field is shrunk to fit it; a short one keeps the plate's usual size.
TEST_F(ChallengeDescriptionTest, ALongValueIsShrunkIntoItsField) {
  for (const int32_t score : {500, 2000, 20000, 1234567}) {
    SCOPED_TRACE(score);
    Challenge challenge;
    challenge.minScore = score;
    const ChallengeDescription items = Challenge::createDescriptionFtp(&challenge);
    ASSERT_EQ(items.size(), 1u);
    const auto* plate = dynamic_cast<const Image*>(items[0].icon);
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(plate->texture, nullptr);
    const float field = plate->texture->quadRects.at(8).width;  // the number plate's field
    const Text* value = valueOf(items[0]);
    ASSERT_NE(value, nullptr);
    const float natural = value->getTextWidth();
    EXPECT_LE(natural * value->scaleX, field + 0.01f);
    EXPECT_FLOAT_EQ(value->scaleX, natural * 0.7f > field ? field / natural : 0.7f);
  }
}

TEST_F(ChallengeDescriptionTest, NothingToDescribe) {
  Challenge gift;
  gift.gift = Challenge::kGiftBomb;
  EXPECT_TRUE(Challenge::createDescriptionFtp(&gift).empty());
  EXPECT_TRUE(Challenge::createDescriptionFtp(nullptr).empty());
  Challenge noStars;
  noStars.desiredStars = 0;
  ASSERT_EQ(Challenge::createDescriptionFtp(&noStars).size(), 1u);
  EXPECT_EQ(captions(Challenge::createDescriptionFtp(&noStars))[0], "Collect stars: 0");
}

// The paid edition's atlas is not in this build: its lines come without fruits, and its icons
// are empty images that draw nothing; the absence is said once, however often it is asked.
TEST_F(ChallengeDescriptionTest, ThePaidEditionWithoutItsAtlas) {
  const Challenge challenge = everyCondition();
  testing::internal::CaptureStderr();
  const ChallengeDescription items = Challenge::createDescription(&challenge);
  const ChallengeDescription again = Challenge::createDescription(&challenge);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(captions(items), (std::vector<std::string>{"Collect stars: 2", "collect clever", "Score at least 500",
                                                       "Cuts allowed: 3", "Finish in time", "No frogs", "No fireballs"}));
  EXPECT_EQ(captions(again), captions(items));
  std::size_t times = 0;
  for (std::size_t at = said.find("image 167"); at != std::string::npos; at = said.find("image 167", at + 1)) ++times;
  EXPECT_LE(times, 1u) << said;
  const auto* stars = dynamic_cast<const Image*>(items[0].icon);
  ASSERT_NE(stars, nullptr);
  EXPECT_EQ(stars->texture, nullptr);
  EXPECT_EQ(stars->quad, 41);
  EXPECT_EQ(stars->width, 0);
  const Text* score = valueOf(items[2]);
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->getString()->toStdString(), "500");
  EXPECT_EQ(score->scaleX, 1) << "no quad to shrink the value to";
}

}  // namespace
