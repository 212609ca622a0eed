/*
 * Exercises the engine's value objects and containers: conversions and equality of numbers,
 * Base64, array growth and ownership, map and dictionary order, JSON conversion and the sums of a
 * sample ring. Objects from factories such as create() are left to the autorelease pool, while
 * those from new, newArray or newCopy are released by the test itself. Ownership is observed from
 * outside: a counting object raises a test's counter when it is deallocated, so the counter after
 * each release, replacement or pool drain shows who still held a reference. That makes the order
 * of releases and drains part of what is tested.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstring>
#include <string>
#include <vector>

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvMap.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/SampleRing.h"
#include "qvframework/core/Vector.h"
#include "tests/support/TestSupport.h"

namespace {

// Adds nothing to EngineTest; the two fixture names only group the tests that follow.
class ValuesTest : public EngineTest {};
class ContainersTest : public EngineTest {};

// Makes an object's death visible: dealloc raises a counter owned by the test. The counter has to
// outlive the object, including one that dies only when the pool drains. The base dealloc runs
// last, because the object may not be touched after it.
class Tracked : public QvObject {
 public:
  explicit Tracked(int* deaths) : deaths_(deaths) {}
  void dealloc() override {
    ++*deaths_;
    QvObject::dealloc();
  }

 private:
  int* deaths_;
};

TEST_F(ValuesTest, NumberKindsAndConversions) {
  EXPECT_EQ(QvNumber::numberWithInt(-1)->longLongValue(), -1);
  // Widening keeps the unsigned value, 4294967295, while intValue on the next line reads the same
  // 32 bits as signed and gives -1.
  EXPECT_EQ(QvNumber::numberWithUnsignedInt(0xFFFFFFFFu)->longLongValue(), 4294967295LL);
  EXPECT_EQ(QvNumber::numberWithUnsignedInt(0xFFFFFFFFu)->intValue(), -1);
  // Reals lose their fraction toward zero, so 2.9 gives 2 and -2.9 gives -2, where rounding down
  // would give -3.
  EXPECT_EQ(QvNumber::numberWithDouble(2.9)->intValue(), 2);
  EXPECT_EQ(QvNumber::numberWithDouble(-2.9)->longLongValue(), -2);
  // A plain C++ cast of 1e300 to a 64-bit integer is undefined, so the conversion has to clamp at
  // the largest value.
  EXPECT_EQ(QvNumber::numberWithDouble(1e300)->longLongValue(), INT64_MAX);
  EXPECT_DOUBLE_EQ(QvNumber::numberWithLongLong(5)->doubleValue(), 5.0);
  EXPECT_FALSE(QvNumber::numberWithDouble(0.0)->boolValue());
  EXPECT_TRUE(QvNumber::numberWithDouble(0.25)->boolValue());
  EXPECT_EQ(QvNumber::numberWithDouble(0.1)->stringValue()->toStdString(), "0.1");
  EXPECT_EQ(QvNumber::numberWithInt(-42)->stringValue()->toStdString(), "-42");
  // intNumberValue and doubleNumberValue change the kind as well as the value: 2.5 becomes the
  // integer 2, and the integer 3 becomes a real that no longer reports itself as an integer.
  EXPECT_TRUE(QvNumber::numberWithDouble(2.5)->intNumberValue()->isInteger());
  EXPECT_EQ(QvNumber::numberWithDouble(2.5)->intNumberValue()->longLongValue(), 2);
  EXPECT_FALSE(QvNumber::numberWithInt(3)->doubleNumberValue()->isInteger());
  EXPECT_EQ(U"42"_qs->intNumberValue()->longLongValue(), 42);
}

TEST_F(ValuesTest, NumberEqualityIsAsymmetricBetweenKinds) {
  QvNumber* int3 = QvNumber::numberWithInt(3);
  QvNumber* real35 = QvNumber::numberWithDouble(3.5);
  QvNumber* real3 = QvNumber::numberWithDouble(3.0);
  // The receiver's kind decides the comparison: here 3.5 is cut to 3 and matches, while with the
  // operands swapped 3.5 is held against 3.0 and does not. Code that compares mixed kinds depends
  // on which side it calls.
  EXPECT_TRUE(int3->isEqual(real35));   // the real is truncated for an integer receiver
  EXPECT_FALSE(real35->isEqual(int3));  // compared as doubles for a real receiver
  EXPECT_TRUE(int3->isEqual(real3));
  EXPECT_TRUE(real3->isEqual(int3));
  EXPECT_FALSE(int3->isEqual(U"3"_qs));
  EXPECT_FALSE(int3->isEqual(nullptr));
  QvNumber* other3 = QvNumber::numberWithInt(3);
  EXPECT_TRUE(int3->isEqual(other3));
  EXPECT_NE(int3->hash(), other3->hash());  // address hash: different map keys
}

TEST_F(ValuesTest, BoolBox) {
  EXPECT_TRUE(QvBool::create(true)->boolValue());
  EXPECT_FALSE(QvBool::create(false)->boolValue());
  // Two boxes holding the same value are not equal, unlike two numbers, so callers have to compare
  // boolValue().
  EXPECT_FALSE(QvBool::create(true)->isEqual(QvBool::create(true)));
}

TEST_F(ValuesTest, Base64Table) {
  // The rows cover each remainder of the length divided by three: one leftover byte pads with two
  // '=', two pad with one, none pads nothing. The last row reaches the end of the alphabet: FF FE
  // 00 splits into the six-bit groups 63, 63, 56 and 0, giving "//4A". Its explicit length of 3 is
  // needed, since the zero byte belongs to the data.
  struct Case {
    std::string bytes, base64;
  } cases[] = {{"", ""},           {"a", "YQ=="},         {"ab", "YWI="},     {"abc", "YWJj"},
               {"abcd", "YWJjZA=="}, {"foobar", "Zm9vYmFy"}, {std::string("\xFF\xFE\x00", 3), "//4A"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base64);
    EXPECT_EQ(QvData::createWithStdString(c.bytes)->base64Encoding()->toStdString(), c.base64);
  }
}

TEST_F(ValuesTest, DataCopiesAndRanges) {
  QvData* data = QvData::createWithBytes("hello", 5);
  QvData* copy = (new QvData())->initWithData(data);
  EXPECT_EQ(copy->toStdString(), "hello");
  // Equal bytes are not enough for isEqualToData: the copy reads "hello" too, yet only the object
  // compared with itself matches.
  EXPECT_FALSE(copy->isEqualToData(data));
  EXPECT_TRUE(data->isEqualToData(data));
  // Zero-filled so that the three copied bytes are followed by a terminator, which EXPECT_STREQ
  // needs; getBytesInRange is asked for the bytes alone.
  char buffer[8] = {};
  data->getBytesInRange(buffer, 1, 3);
  EXPECT_STREQ(buffer, "ell");
  // Offset 4 of 5 leaves one byte, so only 'o' is written. Copying all 100 would overrun both the
  // data and this 8-byte buffer.
  data->getBytesInRange(buffer, 4, 100);  // clipped to the buffer
  EXPECT_EQ(buffer[0], 'o');
  copy->release();
  EXPECT_EQ(QvData::createWithBytes(nullptr, 0)->length(), 0);
}

TEST_F(ContainersTest, ArrayGrowthAndHoles) {
  auto* array = QvArray<QvString>::create();
  EXPECT_EQ(array->capacity(), 10);
  EXPECT_EQ(array->lastIndex, -1);
  // Storing past the end makes the skipped slots null and counts them: count is lastIndex + 1,
  // here 16, not the number of objects held. The capacity becomes 26, the 16 slots needed plus 10
  // spare.
  array->setObjectAtIndex(U"x"_qs, 15);
  EXPECT_EQ(array->capacity(), 26);
  EXPECT_EQ(array->lastIndex, 15);
  EXPECT_EQ(array->count(), 16);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(array->objectAtIndex(i), nullptr);

  auto* bare = new QvArray<QvString>();
  bare->initWithCapacity(2);
  // With a step of 0 the array still has to make room for the third object onward, so the step can
  // only be spare space on top of what is needed.
  EXPECT_EQ(bare->growStep, 0);
  for (int i = 0; i < 5; ++i) bare->addObject(QvString::stringWithInt(i));
  EXPECT_EQ(bare->count(), 5);
  EXPECT_EQ(bare->objectAtIndex(4)->intValue(), 4);
  bare->release();
}

TEST_F(ContainersTest, StoresIntoImpossibleSlotsDoNothing) {
  auto* array = QvArray<QvString>::create();
  array->addObject(U"a"_qs);
  // INT32_MAX - 10 is the subtle one: sized as in the growth test, index + 1 + 10 would be
  // INT32_MAX + 1 and overflow. The unchanged capacity below shows that a refused store does not
  // grow the array first.
  for (int32_t index : {-1, INT32_MIN, INT32_MAX, INT32_MAX - 10}) {
    SCOPED_TRACE(index);
    array->setObjectAtIndex(U"x"_qs, index);
    array->insertObjectAtIndex(U"x"_qs, index);
  }
  array->insertObjectAtIndex(U"x"_qs, 5);  // past the end: would leave holes that shift
  EXPECT_EQ(array->count(), 1);
  EXPECT_EQ(array->capacity(), 10);
}

TEST_F(ContainersTest, InsertionIntoAFullArrayGrowsIt) {
  // Each array is filled to its capacity, so the insertion has to grow the storage and shift the
  // tail in one call. The indexes cover the front, the middle and the end, with and without spare
  // space. For {3, 0, 1} the items 0, 1, 2 must become 0, x, 1, 2.
  struct Case {
    int32_t capacity;
    int32_t growStep;
    int32_t index;
  } cases[] = {{3, 0, 0}, {3, 0, 1}, {3, 0, 3}, {10, 10, 0}, {10, 10, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.capacity << " step " << c.growStep << " at " << c.index);
    auto* array = new QvArray<QvString>();
    array->initWithCapacity(c.capacity);
    // Set before filling; the fill stops exactly at the capacity, so the insertion is the first
    // call that needs the step.
    array->growStep = c.growStep;
    std::vector<std::string> expected;
    for (int32_t i = 0; i < c.capacity; ++i) {
      array->addObject(QvString::stringWithInt(i));
      expected.push_back(std::to_string(i));
    }
    // Without a full array the insertion would not need to grow and the case would prove nothing.
    ASSERT_EQ(array->capacity(), c.capacity);
    array->insertObjectAtIndex(U"x"_qs, c.index);
    expected.insert(expected.begin() + c.index, "x");
    EXPECT_GE(array->capacity(), array->count());
    std::vector<std::string> items;
    for (int32_t i = 0; i < array->count(); ++i) items.push_back(array->objectAtIndex(i)->toStdString());
    EXPECT_EQ(items, expected);
    array->release();
  }
}

TEST_F(ContainersTest, ArrayInsertRemoveAndOwnership) {
  int deaths = 0;
  // newArray hands its reference to the test, so the array dies at the release below and not at a
  // pool drain.
  auto* array = QvArray<QvObject>::newArray();
  QvObject* items[3];
  for (auto*& item : items) {
    item = new Tracked(&deaths);
    array->addObject(item);
    item->release();  // the array holds the only reference now
  }
  // Removal closes the gap: items 1 and 2 move down to slots 0 and 1, and the removed object dies
  // at once because the array held its last reference.
  array->removeObjectAtIndex(0);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(array->lastIndex, 1);
  EXPECT_EQ(array->objectAtIndex(0), items[1]);
  EXPECT_EQ(array->objectAtIndex(1), items[2]);

  auto* inserted = new Tracked(&deaths);
  array->insertObjectAtIndex(inserted, 0);
  inserted->release();
  EXPECT_EQ(array->objectAtIndex(0), inserted);
  EXPECT_EQ(array->objectAtIndex(2), items[2]);
  // removeObject returns the index where it found the object, or -1 when it is not there. The
  // slots were inserted, items[1], items[2], hence 2 and then -1, with one more death between
  // them.
  EXPECT_EQ(array->removeObject(items[2]), 2);
  EXPECT_EQ(array->removeObject(items[2]), -1);
  EXPECT_EQ(deaths, 2);

  // Storing the object that already holds its slot keeps it alive.
  array->setObjectAtIndex(inserted, 0);
  EXPECT_EQ(deaths, 2);
  // Unlike removal, unsetting drops the object but leaves its slot as a hole, so lastIndex stays 1
  // and items[1] stays in place. The final release then frees items[1], the fourth and last death.
  array->unsetObjectAtIndex(0);
  EXPECT_EQ(array->lastIndex, 1);
  EXPECT_EQ(array->objectAtIndex(0), nullptr);
  EXPECT_EQ(deaths, 3);
  array->release();
  EXPECT_EQ(deaths, 4);
}

TEST_F(ContainersTest, AutoreleasedRemovalsLiveUntilTheDrain) {
  int deaths = 0;
  auto* array = QvArray<QvObject>::newArray();
  // Removed objects now go to the autorelease pool instead of being released on the spot, so a
  // pointer read from the array stays valid until the next drain even if its slot is overwritten.
  array->autoreleaseRemoved = true;
  auto* first = new Tracked(&deaths);
  array->addObject(first);
  first->release();
  auto* second = new Tracked(&deaths);
  array->setObjectAtIndex(second, 0);  // replaces first
  second->release();
  EXPECT_EQ(deaths, 0);
  QvAutoreleasePool::drainAndRelease();
  EXPECT_EQ(deaths, 1);
  // The array itself is gone here, yet its last object lives on until the second drain.
  array->release();  // drops second through the pool as well
  EXPECT_EQ(deaths, 1);
  QvAutoreleasePool::drainAndRelease();
  EXPECT_EQ(deaths, 2);
}

TEST_F(ContainersTest, MapOrdersByHashAndKeepsTheFirstValue) {
  auto* map = QvMap<QvString, QvString>::create();
  const char32_t* keys[] = {U"alpha", U"beta", U"gamma", U"delta", U"epsilon"};
  for (const char32_t* key : keys) map->insert(QvString::createWithUtf32(key, -1), QvString::createWithUtf32(key, -1));
  // insert leaves an existing key alone and reports false; set, further down, is the call that
  // overwrites.
  EXPECT_FALSE(map->insert(U"beta"_qs, U"second"_qs));
  EXPECT_EQ(map->find(U"beta"_qs)->toStdString(), "beta");
  EXPECT_EQ(map->count(), 5);
  int32_t previous = INT32_MIN;
  for (const auto& [key, value] : *map) {
    // The order is that of the hash read as a signed number, so a hash with its top bit set comes
    // before the small ones. Starting from INT32_MIN lets the first key pass whatever its hash.
    const auto hash = static_cast<int32_t>(key->hash());
    EXPECT_GE(hash, previous);
    previous = hash;
  }
  map->set(U"beta"_qs, U"second"_qs);
  EXPECT_EQ(map->find(U"beta"_qs)->toStdString(), "second");
  EXPECT_TRUE(map->erase(U"beta"_qs));
  EXPECT_EQ(map->find(U"beta"_qs), nullptr);

  // Numbers hash by address: equal values are distinct keys.
  auto* numbers = QvMap<QvNumber, QvString>::create();
  numbers->insert(QvNumber::numberWithInt(1), U"a"_qs);
  numbers->insert(QvNumber::numberWithInt(1), U"b"_qs);
  EXPECT_EQ(numbers->count(), 2);
}

TEST_F(ContainersTest, MapKeepsKeysWhoseHashesCollideApart) {
  QvString* first = U"glbvs"_qs;
  QvString* second = U"yacxa"_qs;
  // The two texts were chosen for their equal hash. Should the hash function change, this stops
  // the test instead of letting it pass without a collision.
  ASSERT_EQ(first->hash(), second->hash());
  auto* map = QvMap<QvString, QvString>::create();
  EXPECT_TRUE(map->insert(first, U"first"_qs));
  EXPECT_TRUE(map->insert(second, U"second"_qs));
  EXPECT_EQ(map->count(), 2);
  EXPECT_EQ(map->find(U"glbvs"_qs)->toStdString(), "first");
  EXPECT_EQ(map->find(U"yacxa"_qs)->toStdString(), "second");
  // Overwriting and erasing have to pick the right entry among those sharing a hash, so each step
  // checks that the other key kept its value.
  map->set(U"yacxa"_qs, U"third"_qs);
  EXPECT_EQ(map->find(first)->toStdString(), "first");
  EXPECT_TRUE(map->erase(first));
  EXPECT_EQ(map->find(second)->toStdString(), "third");
}

TEST_F(ContainersTest, DictionaryOrderAndReplacement) {
  auto* dict = QvDictionary::create();
  dict->setObjectForKey(U"1"_qs, U"a"_qs);
  dict->setObjectForKey(U"2"_qs, U"b"_qs);
  // New entries go to the head, so the order was b, a before this call and is a, b after it.
  dict->setObjectForKey(U"3"_qs, U"a"_qs);  // replaces and moves to the head
  EXPECT_EQ(dict->count(), 2);
  QvArray<QvObject>* keys = dict->allKeys();
  EXPECT_TRUE(keys->objectAtIndex(0)->isEqual(U"a"_qs));
  EXPECT_TRUE(dict->objectForKey(U"a"_qs)->isEqual(U"3"_qs));
  EXPECT_EQ(dict->objectForKey(U"zz"_qs), nullptr);

  QvDictionary* copy = QvDictionary::createWithDictionary(dict);
  EXPECT_TRUE(copy->allKeys()->objectAtIndex(0)->isEqual(U"b"_qs));  // copies reverse the order
  // Equality ignores order, as the copy holds the same pairs reversed. The next step swaps the
  // string "3" for the number 3, which no longer matches.
  EXPECT_TRUE(copy->isEqualToDictionary(dict));
  copy->setObjectForKey(QvNumber::numberWithInt(3), U"a"_qs);
  EXPECT_FALSE(copy->isEqualToDictionary(dict));

  // The dictionary now maps a to "3", b to "2" and c to "3". Two keys share the value, and
  // removing both leaves only b.
  dict->setObjectForKey(U"3"_qs, U"c"_qs);
  QvArray<QvObject>* threes = dict->allKeysForObject(U"3"_qs);
  EXPECT_EQ(threes->count(), 2);
  auto* gone = QvArray<QvObject>::create();
  gone->addObject(U"a"_qs);
  gone->addObject(U"c"_qs);
  dict->removeObjectsForKeys(gone);
  EXPECT_EQ(dict->count(), 1);
  dict->removeAllObjects();
  EXPECT_EQ(dict->count(), 0);
  EXPECT_EQ(dict->head(), nullptr);
}

TEST_F(ContainersTest, DictionaryReplacingWithTheSameValueKeepsIt) {
  int deaths = 0;
  auto* dict = QvDictionary::create();
  auto* value = new Tracked(&deaths);
  dict->setObjectForKey(value, U"k"_qs);
  value->release();
  // The dictionary holds the only reference by now, so releasing the old value before retaining
  // the new one would destroy the object being stored.
  dict->setObjectForKey(value, U"k"_qs);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(dict->objectForKey(U"k"_qs), value);
  // The drain frees the dictionary, which in turn drops the value; one death shows that the
  // replacement left no extra reference behind.
  QvAutoreleasePool::drainAndRelease();
  EXPECT_EQ(deaths, 1);
}

TEST_F(ContainersTest, WeakDictionaryDoesNotOwnItsKeys) {
  auto* dict = QvWeakDictionary::create();
  QvString* key = QvString::newCopy(U"key"_qs);
  dict->setObjectForKey(U"v"_qs, key);
  // The reference count stays at 1 after storing and after removing. As the dictionary does not
  // keep the key alive, the entry is removed before the key is released.
  EXPECT_EQ(key->count, 1);
  dict->removeObjectForKey(key);
  EXPECT_EQ(key->count, 1);
  key->release();
}

TEST_F(ContainersTest, DictionaryFromAndToJson) {
  Json::Value object(Json::objectValue);
  object["a"] = 3.0;
  object["b"] = 2.5;
  object["c"] = "x";
  object["d"] = 16777217;  // its single-precision form is 2^24: kept as a real
  object["e"] = Json::Int64(42);
  object["f"]["inner"] = 1;
  object["g"].append("one");
  object["g"].append(false);
  object["g"].append(Json::Value(Json::arrayValue));
  object["h"] = true;
  object["i"] = false;
  object["j"] = Json::Value(Json::nullValue);
  // The value decides the kind, not how it was written: 3.0 becomes an integer and 2.5 a real.
  // 16777217 is 2^24 + 1, which a float cannot hold, so it differs from its single-precision form
  // and stays real. A null produces no entry at all.
  QvDictionary* dict = QvDictionary::createWithJson(object);
  auto* a = dict->objectForKeyAs<QvNumber>(U"a"_qs);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->isInteger());
  EXPECT_FALSE(dict->objectForKeyAs<QvNumber>(U"b"_qs)->isInteger());
  EXPECT_EQ(dict->objectForKeyAs<QvString>(U"c"_qs)->toStdString(), "x");
  EXPECT_FALSE(dict->objectForKeyAs<QvNumber>(U"d"_qs)->isInteger());
  EXPECT_EQ(dict->objectForKeyAs<QvNumber>(U"e"_qs)->longLongValue(), 42);
  EXPECT_NE(dict->objectForKeyAs<QvDictionary>(U"f"_qs), nullptr);
  auto* array = dict->objectForKeyAs<QvArray<QvObject>>(U"g"_qs);
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(array->count(), 3);
  EXPECT_TRUE(array->objectAtIndex(0)->isEqual(U"one"_qs));
  EXPECT_EQ(dynamic_cast<QvNumber*>(array->objectAtIndex(1))->intValue(), 0);
  EXPECT_NE(dynamic_cast<QvArray<QvObject>*>(array->objectAtIndex(2)), nullptr);
  // Booleans are the numbers 1 and 0, as the platform gives them.
  for (const auto& [key, expected] : {std::pair{U"h", 1}, std::pair{U"i", 0}}) {
    auto* number = dict->objectForKeyAs<QvNumber>(QvString::createWithUtf32(key, -1));
    ASSERT_NE(number, nullptr);
    EXPECT_TRUE(number->isInteger());
    EXPECT_EQ(number->intValue(), expected);
  }
  EXPECT_EQ(dict->objectForKey(U"j"_qs), nullptr);

  // A QvBool is a different type from the numbers that JSON booleans became, and it is the one
  // that toJson leaves out.
  dict->setObjectForKey(QvBool::create(true), U"bool"_qs);
  Json::Value back = dict->toJson();
  EXPECT_TRUE(back["a"].isInt64());
  EXPECT_EQ(back["a"].asInt64(), 3);
  EXPECT_DOUBLE_EQ(back["b"].asDouble(), 2.5);
  EXPECT_EQ(back["c"].asString(), "x");
  EXPECT_FALSE(back.isMember("bool"));  // booleans and nested dictionaries are left out
  EXPECT_FALSE(back.isMember("f"));
}

}  // namespace

// The ring's sums add the samples oldest first, one after the other, so they round exactly as a
// plain loop over the samples would: checked bit for bit at every fill and wrap position and
// every window, with magnitudes far apart so that any other order rounds differently.
TEST_F(ContainersTest, RingSumsRoundAsAPlainLoopOldestFirst) {
  constexpr std::size_t kSize = 11;
  SampleRing<float, kSize> scalars;
  SampleRing<Vector, kSize> vectors;
  uint32_t state = 12345;
  // Unsigned arithmetic wraps, so the sequence is the same on each run. The top 24 bits divided by
  // 2^24 give a float in [0, 1) without rounding. Multiplier and increment are both odd, so the
  // lowest bit flips at each step and large and small values alternate. Above 2^24 neighbouring
  // floats are 2 apart, so a small sample added to a large sum can vanish, which is what exposes a
  // changed order.
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    const float unit = static_cast<float>(state >> 8) / 16777216.0f;
    return (state & 1u) ? unit * 3.0e7f : unit * 0.37f;
  };
  // Sums are checked before each push, from the empty ring up to 35 pushes, which is three full
  // turns of 11 plus 2.
  for (std::size_t pushed = 0; pushed <= 3 * kSize + 2; ++pushed) {
    for (std::size_t window = 0; window <= scalars.size(); ++window) {
      float plain = 0.0f;
      Vector plainVector;
      // Index 0 is the oldest sample, so the newest ones sit at the end: with 5 samples and a
      // window of 2 this adds indexes 3 and 4. A window of 0 adds nothing.
      for (std::size_t i = scalars.size() - window; i < scalars.size(); ++i) {
        plain = plain + scalars[i];
        plainVector = plainVector + vectors[i];
      }
      const float sum = scalars.sumOfNewest(window);
      const Vector vectorSum = vectors.sumOfNewest(window);
      // Comparing bytes is stricter than ==, which would accept -0.0 for 0.0.
      EXPECT_EQ(std::memcmp(&sum, &plain, sizeof sum), 0) << pushed << " pushed, window " << window;
      EXPECT_EQ(std::memcmp(&vectorSum, &plainVector, sizeof vectorSum), 0) << pushed << " pushed, window " << window;
    }
    scalars.push(next());
    // Braces evaluate left to right, so x is drawn before y whichever compiler is used.
    vectors.push({next(), next()});
  }
}
