/*
 * Checks how a device's saved progress and a cloud copy of it are joined into one dictionary.
 * Tests build two small dictionaries with the fixture's setters, join them through its merge()
 * helper and read the result back by key. Fixed examples pin down the rule for each kind of field:
 * bit-packed level words, percents, flags, map nodes, the position and text lists. A run over
 * random pairs then checks that the joined copy is no worse than either side and that joining it
 * again with the same cloud copy changes nothing. The last test covers the comparison that this
 * check relies on.
 */
#include "game/social/CloudMerge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "tests/support/TestSupport.h"

namespace {

using CloudMerge::levelKey;

// The achievements appear under two names: a local copy uses the long one and a cloud copy the
// short one, so a test must pick the key that fits the side it fills.
class CloudMergeTest : public EngineTest {
 protected:
  // The first list pairs each achievement's local key with its cloud key; the second names the map
  // nodes the merge has to look at.
  CloudMerge::Keys keys{{{"com.test.acA", "acA"}, {"com.test.acB", "acB"}}, {"MAP_GATES_1", "MAP_CHEST_2"}};

  static QvDictionary* dictionary() { return QvDictionary::create(); }
  static void set(QvDictionary* d, const std::string& key, int64_t value) {
    d->setObjectForKey(QvNumber::numberWithLongLong(value), QvString::createWithStdString(key));
  }
  // Stores a floating-point number, which lets a test tell a real 40.0 from the integer 40 that
  // set() would store.
  static void setReal(QvDictionary* d, const std::string& key, double value) {
    d->setObjectForKey(QvNumber::numberWithDouble(value), QvString::createWithStdString(key));
  }
  static void setText(QvDictionary* d, const std::string& key, const std::string& value) {
    d->setObjectForKey(QvString::createWithStdString(value), QvString::createWithStdString(key));
  }
  static QvObject* get(const QvDictionary* d, const std::string& key) {
    return d->objectForKey(QvString::createWithStdString(key));
  }
  // A missing key or a value that is not a number reads as -1, so an absent field cannot pass for
  // a stored 0. The packed words used here are far below 2^53 and survive the trip through double
  // exactly.
  static double number(const QvDictionary* d, const std::string& key) {
    auto* n = dynamic_cast<QvNumber*>(get(d, key));
    return n ? n->doubleValue() : -1;
  }
  // The "(none)" marker keeps a missing key apart from a stored empty string, a difference the
  // watched videos depend on.
  static std::string text(const QvDictionary* d, const std::string& key) {
    auto* s = dynamic_cast<QvString*>(get(d, key));
    return s ? s->toStdString() : "(none)";
  }
  // For a local copy still under its long achievement names. A dictionary that has already been
  // merged carries the short ones and needs the direct call with true in fourth place, as the
  // random test makes it.
  QvDictionary* merge(const QvDictionary* local, const QvDictionary* cloud) {
    return CloudMerge::merge(local, cloud, keys, false, false);
  }
};

// Stars at bits 5-6, the classic score at bits 7-19.
constexpr int64_t word(int64_t flags, int64_t stars, int64_t score) { return flags | (stars << 5) | (score << 7); }

TEST_F(CloudMergeTest, EachFieldTakesTheBetterOfTheTwoCopies) {
  QvDictionary* local = dictionary();
  QvDictionary* cloud = dictionary();
  // 2 stars and 900 against 1 star and 1200, with different flags: 2 stars, 1200, the flags' union.
  set(local, levelKey(0, 0), word(0x3, 2, 900) | 0x100000);
  set(cloud, levelKey(0, 0), word(0x9, 1, 1200) | 0x80000000);
  set(local, CloudMerge::levelExtKey(0, 0), 10 | (500 << 13));
  set(cloud, CloudMerge::levelExtKey(0, 0), 30 | (200 << 13));
  set(local, levelKey(0, 1), word(0x3, 3, 10));  // the cloud has no word: the local one
  // The percents sit under different keys on the two sides, so the merge has to match them through
  // the pairs in keys before it can compare 40 with 60.
  setReal(local, "com.test.acA", 40);
  setReal(cloud, "acA", 60);
  setReal(local, "com.test.acB", 50);
  setReal(cloud, "acB", 50);
  set(local, "GIFT_TUTORIAL_SHOP", 1);
  set(cloud, "GIFT_TUTORIAL_SHOP", 0);
  set(cloud, "TUTORIAL_SHOP_SHOWN", 1);
  set(local, "MAP_GATES_1", 2);
  set(cloud, "MAP_GATES_1", 3);
  set(local, "MAP_CHEST_2", 4);
  set(cloud, "MAP_CHEST_2", 2);
  set(local, CloudMerge::kCustomization, 0b001010);
  set(cloud, CloudMerge::kCustomization, 0b100001);
  setText(local, CloudMerge::kBlitzIdentity, "1mine");
  setText(cloud, CloudMerge::kBlitzIdentity, "1theirs");
  setText(local, CloudMerge::kWatchedVideos, "11,12");
  setText(cloud, CloudMerge::kWatchedVideos, "12,13");

  QvDictionary* merged = merge(local, cloud);
  // Each part is chosen on its own: flags 0x3 | 0x9 = 0xB, the local 2 stars, the cloud's 1200.
  // The local bit 0x100000 is kept, while the cloud's bit 0x80000000 does not come through.
  EXPECT_EQ(number(merged, levelKey(0, 0)), word(0xB, 2, 1200) | 0x100000);
  // The extended word holds two numbers, the lower in its first 13 bits. The larger of each is
  // kept, 30 from the cloud and 500 from the device, so the result equals neither input word.
  EXPECT_EQ(number(merged, CloudMerge::levelExtKey(0, 0)), 30 | (500 << 13));
  EXPECT_EQ(number(merged, levelKey(0, 1)), word(0x3, 3, 10));
  // A level that neither side has gets no entry at all, not a zero.
  EXPECT_EQ(get(merged, levelKey(0, 2)), nullptr);
  // Achievements come out under the cloud's short names.
  EXPECT_EQ(number(merged, "acA"), 60);
  EXPECT_EQ(get(merged, "com.test.acA"), nullptr);
  EXPECT_EQ(number(merged, "acB"), 50);
  EXPECT_EQ(number(merged, "GIFT_TUTORIAL_SHOP"), 1);
  EXPECT_EQ(number(merged, "TUTORIAL_SHOP_SHOWN"), 1);
  EXPECT_EQ(number(merged, "MAP_GATES_1"), 3);
  EXPECT_EQ(number(merged, "MAP_CHEST_2"), 4);
  // Customization is joined bit by bit: 0b001010 | 0b100001 = 0b101011, or 43. Taking the larger
  // number would give 33 and lose two of the local bits.
  EXPECT_EQ(number(merged, CloudMerge::kCustomization), 0b101011);
  EXPECT_EQ(text(merged, CloudMerge::kBlitzIdentity), "1mine");
  // The lists are united, and 12, which both sides have, appears once.
  EXPECT_EQ(text(merged, CloudMerge::kWatchedVideos), "11,12,13");

  // The other device's identity is never taken, even when this one has none.
  QvDictionary* withoutIdentity = dictionary();
  EXPECT_EQ(get(merge(withoutIdentity, cloud), CloudMerge::kBlitzIdentity), nullptr);
  // Watched videos are always there, empty when neither has any.
  EXPECT_EQ(text(merge(dictionary(), dictionary()), CloudMerge::kWatchedVideos), "");
}

// The pack decides first and the level only between equal packs. Taking the larger of each number
// separately would turn 2/5 and 1/20 into 2/20, a place neither device had reached.
TEST_F(CloudMergeTest, ThePositionIsMergedAsAPairTheFurtherOneWinning) {
  struct Case {
    int64_t localPack, localLevel, cloudPack, cloudLevel, pack, level;
  };
  for (const Case& c : {Case{2, 5, 2, 7, 2, 7}, Case{2, 5, 1, 20, 2, 5}, Case{2, 5, 3, 0, 3, 0}, Case{2, 5, 2, 5, 2, 5}}) {
    QvDictionary* local = dictionary();
    QvDictionary* cloud = dictionary();
    set(local, CloudMerge::kCurrentPack, c.localPack);
    set(local, CloudMerge::kCurrentLevel, c.localLevel);
    set(cloud, CloudMerge::kCurrentPack, c.cloudPack);
    set(cloud, CloudMerge::kCurrentLevel, c.cloudLevel);
    QvDictionary* merged = merge(local, cloud);
    EXPECT_EQ(number(merged, CloudMerge::kCurrentPack), c.pack) << c.cloudPack << "/" << c.cloudLevel;
    EXPECT_EQ(number(merged, CloudMerge::kCurrentLevel), c.level) << c.cloudPack << "/" << c.cloudLevel;
  }
}

TEST_F(CloudMergeTest, ACloudValueThatCannotStandWhereItIsLeavesTheLocalOne) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing; each writes its
    // bad value under whatever key it is given.
    void (*put)(QvDictionary*, const std::string&);
  };
  const Case cases[] = {
      {"above 2^32", [](QvDictionary* d, const std::string& k) { set(d, k, (int64_t{1} << 32) + 5); }},
      {"negative", [](QvDictionary* d, const std::string& k) { set(d, k, -3); }},
      {"text", [](QvDictionary* d, const std::string& k) { setText(d, k, "lots"); }},
      {"a fraction", [](QvDictionary* d, const std::string& k) { setReal(d, k, 2.5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvDictionary* local = dictionary();
    QvDictionary* cloud = dictionary();
    set(local, levelKey(1, 3), word(0x3, 1, 100));
    c.put(cloud, levelKey(1, 3));
    set(local, "MAP_GATES_1", 2);
    c.put(cloud, "MAP_GATES_1");
    set(local, CloudMerge::kCurrentPack, 1);
    set(local, CloudMerge::kCurrentLevel, 3);
    // Only the pack is bad here, and the cloud's level 9 would be valid alone. The pair must fall
    // together: the result is 1/3, not the local pack with the cloud's level, 1/9.
    c.put(cloud, CloudMerge::kCurrentPack);
    set(cloud, CloudMerge::kCurrentLevel, 9);
    setReal(local, "com.test.acA", 30);
    // Percents may be fractions, so 2.5 is a proper value for an achievement and is left out of
    // this check.
    if (std::string(c.name) != "a fraction") c.put(cloud, "acA");
    QvDictionary* merged = merge(local, cloud);
    // The case above 2^32 also guards against narrowing: cut to 32 bits, 2^32 + 5 would look like
    // an ordinary 5.
    EXPECT_EQ(number(merged, levelKey(1, 3)), word(0x3, 1, 100));
    EXPECT_EQ(number(merged, "MAP_GATES_1"), 2);
    EXPECT_EQ(number(merged, CloudMerge::kCurrentPack), 1);
    EXPECT_EQ(number(merged, CloudMerge::kCurrentLevel), 3);
    EXPECT_EQ(number(merged, "acA"), 30);
  }
  // A pack beyond the map is no position either.
  QvDictionary* local = dictionary();
  QvDictionary* cloud = dictionary();
  set(local, CloudMerge::kCurrentPack, 0);
  set(local, CloudMerge::kCurrentLevel, 4);
  set(cloud, CloudMerge::kCurrentPack, 9);
  set(cloud, CloudMerge::kCurrentLevel, 1);
  EXPECT_EQ(number(merge(local, cloud), CloudMerge::kCurrentPack), 0);
}

// Random copies of the kind devices make: valid words, percents, flags, node states.
QvDictionary* randomCopy(std::mt19937& random, const CloudMerge::Keys& keys, bool cloudForm) {
  QvDictionary* d = QvDictionary::create();
  // True about two times in three, so over many rounds a field turns up on both sides, on one side
  // or on neither.
  const auto maybe = [&] { return random() % 3 != 0; };
  for (int pack = 0; pack < 6; ++pack) {
    for (int level = 0; level < 24; ++level) {
      if (maybe()) {
        // The masks are, in order, the low flags, the stars, the classic score and the flags at
        // bits 20-22. They do not overlap, so each part is random on its own.
        const int64_t w = (random() & 0x1F) | (random() & 0x60) | (random() & 0xFFF80) | (random() & 0x700000);
        d->setObjectForKey(QvNumber::numberWithLongLong(w), QvString::createWithStdString(levelKey(pack, level)));
      }
      if (maybe()) {
        // 26 random bits fill both 13-bit numbers of the extended word.
        d->setObjectForKey(QvNumber::numberWithLongLong(random() & 0x3FFFFFF),
                           QvString::createWithStdString(CloudMerge::levelExtKey(pack, level)));
      }
    }
  }
  for (const auto& [localKey, cloudKey] : keys.achievements) {
    if (maybe()) {
      // Gives 0 to 100 in steps of one half. Halves are exact in a double, so the later
      // comparisons need no tolerance.
      d->setObjectForKey(QvNumber::numberWithDouble((random() % 201) / 2.0),
                         QvString::createWithStdString(cloudForm ? cloudKey : localKey));
    }
  }
  for (const std::string& flag : CloudMerge::tutorialFlags()) {
    if (maybe()) d->setObjectForKey(QvNumber::numberWithInt(random() % 2), QvString::createWithStdString(flag));
  }
  for (const std::string& node : keys.mapNodes) {
    if (maybe()) d->setObjectForKey(QvNumber::numberWithInt(random() % 5), QvString::createWithStdString(node));
  }
  if (maybe()) {
    // Pack and level are drawn under one condition because a position only has meaning as a pair.
    d->setObjectForKey(QvNumber::numberWithInt(random() % 6), QvString::createWithStdString(CloudMerge::kCurrentPack));
    d->setObjectForKey(QvNumber::numberWithInt(random() % 24), QvString::createWithStdString(CloudMerge::kCurrentLevel));
  }
  if (maybe()) {
    d->setObjectForKey(QvNumber::numberWithInt(random() % 64), QvString::createWithStdString(CloudMerge::kCustomization));
  }
  d->setObjectForKey(QvString::createWithStdString(std::to_string(random() % 4) + "," + std::to_string(random() % 4)),
                     QvString::createWithStdString(CloudMerge::kWatchedVideos));
  return d;
}

TEST_F(CloudMergeTest, OverRandomPairsTheMergeNeverLowersAFieldAndMergingAgainChangesNothing) {
  // The fixed seed makes the generator repeat its sequence, so a failure can be found again by its
  // round number.
  std::mt19937 random(20261214);
  for (int round = 0; round < 200; ++round) {
    QvDictionary* local = randomCopy(random, keys, false);
    QvDictionary* cloud = randomCopy(random, keys, true);
    QvDictionary* merged = merge(local, cloud);
    // A key the side lacks sets no lower bound. If the side has it and the merged copy does not,
    // number() gives -1, which is below every value generated here, and the check fails.
    const auto atLeast = [&](const QvDictionary* side, const std::string& sideKey, const std::string& mergedKey) {
      if (!get(side, sideKey)) return;
      EXPECT_GE(number(merged, mergedKey), number(side, sideKey)) << sideKey << " round " << round;
    };
    for (int pack = 0; pack < 6; ++pack) {
      for (int level = 0; level < 24; ++level) {
        // Field by field, not only the whole word; the flags are never dropped.
        const auto field = [](double w, int64_t mask) { return static_cast<int64_t>(w) & mask; };
        // Comparing whole words would hide a loss, since the score lies above the stars: a higher
        // score would outweigh a dropped star. Each mask therefore isolates one number, and flags
        // lists the bits that must survive from either side.
        const struct {
          std::string key;
          std::vector<int64_t> fields;
          int64_t flags;
        } words[] = {{levelKey(pack, level), {0x60, 0xFFF80}, 0x70001F},
                     {CloudMerge::levelExtKey(pack, level), {0x1FFF, 0x3FFE000}, 0}};
        for (const auto& w : words) {
          for (const QvDictionary* side : {local, cloud}) {
            if (!get(side, w.key)) continue;
            for (int64_t mask : w.fields) EXPECT_GE(field(number(merged, w.key), mask), field(number(side, w.key), mask));
            // Holds when the merged word has at least the side's flags; extra ones from the other
            // side are allowed. For the extended word the mask is 0 and both sides of the
            // comparison are 0.
            EXPECT_EQ(field(number(merged, w.key), w.flags) & field(number(side, w.key), w.flags),
                      field(number(side, w.key), w.flags));
          }
        }
      }
    }
    // The merged copy is read under the cloud's key for both sides, as achievements leave the
    // merge under that name.
    for (const auto& [localKey, cloudKey] : keys.achievements) {
      atLeast(local, localKey, cloudKey);
      atLeast(cloud, cloudKey, cloudKey);
    }
    for (const std::string& key : CloudMerge::tutorialFlags()) {
      atLeast(local, key, key);
      atLeast(cloud, key, key);
    }
    for (const std::string& key : keys.mapNodes) {
      atLeast(local, key, key);
      atLeast(cloud, key, key);
    }
    atLeast(local, CloudMerge::kCustomization, CloudMerge::kCustomization);
    atLeast(cloud, CloudMerge::kCustomization, CloudMerge::kCustomization);
    // Merged again with the same cloud copy (now in the cloud's form), nothing moves.
    QvDictionary* again = CloudMerge::merge(merged, cloud, keys, true, false);
    // This also covers the position, which has no lower-bound check above because its level may
    // rightly drop when the pack moves on, as from 2/5 to 3/0.
    EXPECT_TRUE(CloudMerge::sameProgress(again, merged)) << "round " << round;
  }
}

// The same percent may be stored as a real on one side and an integer on the other. Equality has
// to go by value and give the same answer in both directions.
TEST_F(CloudMergeTest, WholePercentsFromTheStoreEqualTheDevicesRealsWhicheverSideAsks) {
  QvDictionary* device = dictionary();
  QvDictionary* store = dictionary();
  setReal(device, "acA", 40.0);
  set(store, "acA", 40);
  EXPECT_TRUE(CloudMerge::sameProgress(device, store));
  EXPECT_TRUE(CloudMerge::sameProgress(store, device));
  // Half a percent must count as a difference; a comparison that cut reals to integers would take
  // 40.5 for 40.
  setReal(device, "acA", 40.5);
  EXPECT_FALSE(CloudMerge::sameProgress(device, store));
  EXPECT_FALSE(CloudMerge::sameProgress(store, device));
  set(device, "extra", 1);
  EXPECT_FALSE(CloudMerge::sameProgress(store, device));
}

}  // namespace
