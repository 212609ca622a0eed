// The conditions of a level's challenge nodes and the results tested against them.
#include "game/level/model/Challenge.h"

#include <gtest/gtest.h>

#include <string>

#include "qvframework/core/XmlDom.h"
#include "tests/support/TestSupport.h"

namespace {

// Reads challenges from XML text instead of filling their fields directly, so each case goes
// through the parser and the attribute checks of initWithNode.
class ChallengeTest : public EngineTest {
 protected:
  // A challenge read from a node with these attributes.
  Challenge read(const std::string& attributes) {
    const std::string text = "<challenge " + attributes + "/>";
    XMLDocument* document = XMLDocument::create();
    // An EXPECT, because a gtest ASSERT returns without a value and cannot be used in a function
    // that returns a Challenge.
    EXPECT_TRUE(document->parseBytes(text.data(), text.size())) << text;
    Challenge challenge;
    challenge.initWithNode(document->root);
    return challenge;
  }
};

}  // namespace

TEST_F(ChallengeTest, NumbersAreTakenOnlyInsideTheirRanges) {
  struct Case {
    const char* attributes;
    int32_t minScore, minFruits, desiredStars, maxRopes, timer;
  };
  // A result of -1 means no condition, while 0 is a condition of its own. A minScore of 6000 is
  // taken and 6001 is not. Blanks around a number are accepted, other trailing characters are not.
  // 4294967297 is 2^32 + 1: cut to 32 bits it would become 1, a value inside the range, so the row
  // catches a read that wraps.
  const Case cases[] = {
      {R"(minScore="6000" minFruits="125" desiredStars="3" maxRopes="30" timer="120")", 6000, 125, 3, 30, 120},
      {R"(minScore="6001" minFruits="126" desiredStars="4" maxRopes="31" timer="150")", -1, -1, -1, -1, -1},
      {R"(minScore="0" minFruits="0" desiredStars="0" maxRopes="0" timer="0")", 0, 0, 0, 0, 0},
      {R"(minScore="-1" maxRopes="-5" timer="x")", -1, -1, -1, -1, -1},
      // Not whole numbers: no condition rather than a condition of 0.
      {R"(minScore="12abc" minFruits="" desiredStars="2.5" maxRopes="4294967297" timer=" 30 ")", -1, -1, -1, -1, 30},
      {"", -1, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    const Challenge challenge = read(c.attributes);
    EXPECT_EQ(challenge.minScore, c.minScore);
    EXPECT_EQ(challenge.minFruits, c.minFruits);
    EXPECT_EQ(challenge.desiredStars, c.desiredStars);
    EXPECT_EQ(challenge.maxRopes, c.maxRopes);
    EXPECT_EQ(challenge.getTimer(), c.timer);
  }
}

TEST_F(ChallengeTest, ForbiddenElementsAndGifts) {
  struct Case {
    const char* attributes;
    uint32_t forbidden;
    int8_t gift;
    bool hasConditions;
  };
  // Each known element name sets a bit, and a list gives their union: 1 | 1024 | 16 is 1041. A
  // name that is not recognised adds nothing and leaves the rest of the list in force. A gift does
  // not count as a condition, and an unknown gift reads as none.
  const Case cases[] = {
      // "balloon" with two l is no element name.
      {R"(forbiddenElements="frog,balloon")", 8, Challenge::kGiftNone, true},
      {R"(forbiddenElements="baloon,fireball,baloonGenerator")", 1 | 1024 | 16, Challenge::kGiftNone, true},
      {R"(forbiddenElements="frog, pump")", 8, Challenge::kGiftNone, true},
      {R"(gift="teleport")", 0, Challenge::kGiftTeleport, false},
      {R"(gift="bomb")", 0, Challenge::kGiftBomb, false},
      {R"(gift="balloon")", 0, Challenge::kGiftBalloons, false},
      {R"(gift="candy")", 0, Challenge::kGiftNone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    const Challenge challenge = read(c.attributes);
    EXPECT_EQ(challenge.forbiddenElements, c.forbidden);
    EXPECT_EQ(challenge.gift, c.gift);
    EXPECT_EQ(challenge.hasConditions(), c.hasConditions);
  }
}

TEST_F(ChallengeTest, AResultIsCompletedWhenItMeetsEveryCondition) {
  struct Case {
    const char* name;
    const char* attributes;
    bool cloverRequired;
    int32_t stars, score, fruits, ropes, seconds;
    uint32_t used;
    bool clover, completed;
  };
  // Limits are inclusive: 30 s meets a timer of 30, 2 ropes meet a maximum of 2, and 500 points
  // meet a minimum of 500. Stars must match exactly, so three stars fail a challenge that wants
  // two. A timer of 0 is a real limit, which 1 s exceeds. Used elements are compared by bit: 8
  // hits the frog's bit, 4 does not.
  const Case cases[] = {
      {"no conditions", "", false, 1, 100, 0, 0, 10, 0, false, true},
      {"two stars wanted, three got", R"(desiredStars="2")", false, 3, 100, 0, 0, 10, 0, false, false},
      {"two stars wanted, two got", R"(desiredStars="2")", false, 2, 100, 0, 0, 10, 0, false, true},
      {"a timer of 0 s", R"(timer="0")", false, 3, 100, 0, 0, 1, 0, false, false},
      {"in time", R"(timer="30")", false, 3, 100, 0, 0, 30, 0, false, true},
      {"too many ropes", R"(maxRopes="2")", false, 3, 100, 0, 3, 10, 0, false, false},
      {"ropes enough", R"(maxRopes="2")", false, 3, 100, 0, 2, 10, 0, false, true},
      {"score too low", R"(minScore="500")", false, 3, 499, 0, 0, 10, 0, false, false},
      {"score enough", R"(minScore="500")", false, 3, 500, 0, 0, 10, 0, false, true},
      {"fruits too few", R"(minFruits="20")", false, 0, 100, 19, 0, 10, 0, false, false},
      {"fruits enough", R"(minFruits="20")", false, 0, 100, 20, 0, 10, 0, false, true},
      {"no clover", "", true, 3, 100, 0, 0, 10, 0, false, false},
      {"the clover", "", true, 3, 100, 0, 0, 10, 0, true, true},
      {"a forbidden frog used", R"(forbiddenElements="frog")", false, 3, 100, 0, 0, 10, 8, false, false},
      {"another element used", R"(forbiddenElements="frog")", false, 3, 100, 0, 0, 10, 4, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Challenge challenge = read(c.attributes);
    if (c.cloverRequired) challenge.requireClover();
    challenge.addRopesCut(c.ropes);
    challenge.setElapsedTime(c.seconds);
    // Ropes and time alone complete nothing, even where there are no conditions; setResult has to
    // come first.
    EXPECT_FALSE(challenge.isCompleted()) << "no result yet";
    challenge.setResult(c.stars, c.score, c.clover, c.fruits);
    // The copy takes the result along, and the marks are added to it afterwards. The frog row
    // still fails, so isCompleted weighs the used elements as they are when it is called, not as
    // they were at setResult.
    Challenge::starsChallenge = challenge;
    if (c.used) {
      // Marks go to the current challenge (the stars challenge in classic play).
      Challenge::markElementUsed(c.used);
      challenge = Challenge::starsChallenge;
    }
    EXPECT_EQ(challenge.isCompleted(), c.completed);
  }
  // The stars challenge is static and would carry the last row's result and marks into later
  // tests.
  Challenge::starsChallenge.reset();
}

TEST_F(ChallengeTest, TheStarsChallengeAsksForThreeStarsAndAClover) {
  Challenge stars;
  stars.resetToThreeStars();
  EXPECT_EQ(stars.desiredStars, 3);
  stars.requireClover();
  stars.setResult(3, 100, false, 0);
  EXPECT_FALSE(stars.isCompleted());
  // A second result replaces the first, so the same challenge turns complete once the clover is
  // there.
  stars.setResult(3, 100, true, 0);
  EXPECT_TRUE(stars.isCompleted());
  stars.reset();
  EXPECT_FALSE(stars.hasConditions());
  // Without conditions any stored result would complete the challenge, so false here shows that
  // reset drops the result too.
  EXPECT_FALSE(stars.isCompleted());
}
