/*
 * Follows a preference from the cache in Preferences through the standard Platform::UserDefaults
 * store to preferences.json and back. open() plays a launch: it replaces both in-memory layers, so
 * later reads depend on the file. onDisk() builds a separate store from that file and so shows
 * what was really saved. Cases that need earlier data put it in the platform store and
 * synchronize, or write the file directly, before they call open().
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "platform/FileSystem.h"
#include "platform/UserDefaults.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvString.h"
#include "tests/support/TestSupport.h"

namespace {

class PreferencesTest : public EngineTest {
 protected:
  void TearDown() override {
    qvClear(prefs);
    EngineTest::TearDown();
  }

  // A store as the application creates it at launch.
  Preferences* open() {
    // The old Preferences is let go before the store is reset, and the new one is built after it.
    // init() also counts a launch, so calling open() twice in a test shows in getLaunchesCount().
    qvClear(prefs);
    Platform::UserDefaults::resetStandard();
    prefs = new Preferences();
    prefs->init();
    return prefs;
  }
  Platform::UserDefaults& platformStore() { return Platform::UserDefaults::standard(); }
  // What a fresh process would read from disk.
  Platform::UserDefaults onDisk() { return Platform::UserDefaults(dataDir.file("preferences.json")); }

  Preferences* prefs = nullptr;
};

// Reading a missing int puts 0 in the cache, and the next save carries it to the file as an Int32.
// A missing string comes back as null, and nothing is cached or written for it.
TEST_F(PreferencesTest, ReadingAnAbsentKeyCachesItsDefault) {
  open();
  EXPECT_EQ(prefs->getInt(U"NEVER_WRITTEN"_qs), 0);
  EXPECT_FALSE(platformStore().contains("NEVER_WRITTEN"));
  EXPECT_EQ(prefs->getString(U"NO_STRING"_qs), nullptr);
  EXPECT_FALSE(prefs->isCached(U"NO_STRING"_qs));
  prefs->save();
  EXPECT_TRUE(onDisk().contains("NEVER_WRITTEN"));
  EXPECT_EQ(onDisk().typeOf("NEVER_WRITTEN"), Platform::UserDefaults::Type::Int32);
  EXPECT_FALSE(onDisk().contains("NO_STRING"));
}

TEST_F(PreferencesTest, CommitWritesEveryCachedEntry) {
  open();
  // The last argument asks for an immediate save. A is set without one and stays off the disk
  // until B's commit, which writes the whole cache and not just B.
  prefs->setInt(5, U"A"_qs, false);
  EXPECT_FALSE(onDisk().contains("A"));
  prefs->setBool(true, U"B"_qs, true);
  EXPECT_EQ(onDisk().getInt32("A"), 5);
  EXPECT_TRUE(onDisk().getBool("B"));
}

TEST_F(PreferencesTest, CollidingKeysStaySeparate) {
  // Two different strings with the same hash, which the ASSERT confirms. A lookup by hash alone
  // would return 2 for both, and a careless removal of one would take the other with it.
  QvString* a = U"K_M64Z"_qs;
  QvString* b = U"K_QIHE"_qs;
  ASSERT_EQ(a->hash(), b->hash());
  open();
  prefs->setInt(1, a, false);
  prefs->setInt(2, b, false);
  EXPECT_EQ(prefs->getInt(a), 1);
  EXPECT_EQ(prefs->getInt(b), 2);
  prefs->removeKey(a, false);
  EXPECT_EQ(prefs->getInt(b), 2);
}

TEST_F(PreferencesTest, RemoveKeyReachesThePlatformStore) {
  platformStore().setInt32("ONLY_ON_DISK", 9);
  platformStore().synchronize();
  open();
  // This key was never set through prefs, so removing it from the cache alone would leave it in
  // the file.
  prefs->removeKey(U"ONLY_ON_DISK"_qs, true);
  EXPECT_FALSE(onDisk().contains("ONLY_ON_DISK"));
  prefs->setInt(1, U"X"_qs, true);
  prefs->removeAll(true);
  EXPECT_TRUE(onDisk().keys().empty());
}

TEST_F(PreferencesTest, LaunchCountGrowsByOnePerStart) {
  open()->save();
  EXPECT_EQ(prefs->getLaunchesCount(), 1);
  open()->save();
  open();
  // Two saved launches plus the current, unsaved one give 3.
  EXPECT_EQ(prefs->getLaunchesCount(), 3);

  // The largest count stays, never wraps.
  for (const int32_t saved : {std::numeric_limits<int32_t>::max() - 1, std::numeric_limits<int32_t>::max()}) {
    // Preferences goes first so that the saved count can be replaced beneath it. Starting from max
    // - 1 the launch adds one and reaches max; starting from max it has to stay there.
    qvClear(prefs);
    platformStore().setInt32("PREFS_LAUNCHES_COUNT", saved);
    ASSERT_TRUE(platformStore().synchronize());
    EXPECT_EQ(open()->getLaunchesCount(), std::numeric_limits<int32_t>::max());
  }
}

// Saved counts may hold any number a file holds; adding to them never wraps.
TEST_F(PreferencesTest, CountsSaturateAtTheEndsOfTheIntRange) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
  // The amount has 64 bits, so the addition itself could overflow before any clamping to 32 bits:
  // 7 plus the int64 maximum must still give kMax. kMin plus kMax is the row that crosses almost
  // the whole range without clamping, and gives -1.
  const struct {
    int32_t saved;
    int64_t amount;
    int32_t expected;
  } cases[] = {
      {0, 1, 1},
      {41, -1, 40},
      {kMax - 1, 1, kMax},
      {kMax, 1, kMax},
      {kMax - 2, 5, kMax},
      {kMin, -1, kMin},
      {kMin + 1, -3, kMin},
      {kMin, kMax, -1},
      {7, std::numeric_limits<int64_t>::max(), kMax},
      {-7, std::numeric_limits<int64_t>::min(), kMin},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.saved) + " + " + std::to_string(c.amount));
    // The count must be on disk before open(), which resets the standard store and would drop a
    // value held only in memory.
    platformStore().setInt32("COUNT", c.saved);
    ASSERT_TRUE(platformStore().synchronize());
    open();
    EXPECT_EQ(prefs->addToInt(U"COUNT"_qs, c.amount), c.expected);
    EXPECT_EQ(prefs->getInt(U"COUNT"_qs), c.expected);
    prefs->save();
    EXPECT_EQ(onDisk().getInt32("COUNT"), c.expected);
  }
}

TEST_F(PreferencesTest, StoringTheSameStringAgainKeepsIt) {
  open();
  QvString* value = QvString::newCopy(U"hello"_qs);
  prefs->setString(value, U"S"_qs, false);
  value->release();  // the store holds the only reference now
  // Hands the store its own string. With a single reference left, releasing the old value before
  // retaining the new one would free the very string being stored.
  prefs->setString(prefs->getString(U"S"_qs), U"S"_qs, false);
  EXPECT_EQ(prefs->getString(U"S"_qs)->toStdString(), "hello");
}

TEST_F(PreferencesTest, EveryTypeSurvivesARoundTripThroughAnotherProcess) {
  // Needs more precision than a double has: near 2^60 doubles lie 256 apart, so a detour through
  // one would lose the 7.
  const int64_t big = (int64_t{1} << 60) + 7;
  // Has UTF-8 sequences of two, three and four bytes, and quotes and a newline that JSON must
  // escape.
  const std::string unicode = "h\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x98\x80 \"quoted\"\n";
  const int status = runInChild([&] {
    open();
    prefs->setInt(-123, U"I32"_qs, false);
    prefs->setInt64(big, U"I64"_qs, false);
    prefs->setFloat(0.1f, U"F"_qs, false);
    prefs->setDouble(1.0 / 3.0, U"D"_qs, false);
    // JSON has no number for infinity, so this value tests that the file format has its own way to
    // keep it.
    prefs->setDouble(std::numeric_limits<double>::infinity(), U"INF"_qs, false);
    prefs->setBool(true, U"B"_qs, false);
    prefs->setString(QvString::createWithStdString(unicode), U"S"_qs, false);
    prefs->save();
    return 0;
  });
  ASSERT_EQ(status, 0);
  open();
  EXPECT_EQ(prefs->getInt(U"I32"_qs), -123);
  EXPECT_EQ(prefs->getInt64(U"I64"_qs), big);
  EXPECT_EQ(prefs->getFloat(U"F"_qs), 0.1f);
  EXPECT_EQ(prefs->getDouble(U"D"_qs), 1.0 / 3.0);
  EXPECT_TRUE(std::isinf(prefs->getDouble(U"INF"_qs)));
  EXPECT_TRUE(prefs->getBool(U"B"_qs));
  EXPECT_EQ(prefs->getString(U"S"_qs)->toStdString(), unicode);
  // One launch was counted and saved by the child, the second by open() above.
  EXPECT_EQ(prefs->getLaunchesCount(), 2);
}

TEST_F(PreferencesTest, AWriterKilledBeforeTheRenameLosesNothing) {
  open();
  prefs->setInt(1, U"LEVEL"_qs, true);
  const int status = runInChild([&] {
    // Set inside the child, so the parent's own saves are not affected. The kill strikes when the
    // new contents are written but have not yet replaced preferences.json.
    Platform::beforeAtomicRenameHook = [](const std::string&) { kill(getpid(), SIGKILL); };
    prefs->setInt(2, U"LEVEL"_qs, true);
    return 0;
  });
  // runInChild reports death by a signal as the negated signal number, which proves the hook was
  // reached and the child did not simply return 0.
  EXPECT_EQ(status, -SIGKILL);
  open();
  EXPECT_EQ(prefs->getInt(U"LEVEL"_qs), 1);
  // The abandoned temporary file is cleaned up on the next load.
  for (const auto& name : Platform::listDirectoryNames(dataDir.path())) {
    EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
  }
}

TEST_F(PreferencesTest, CorruptFileIsMovedAsideAndTheStoreStartsFromDefaults) {
  // The JSON breaks off inside an entry, so the file as a whole cannot be parsed and no value can
  // be rescued.
  std::ofstream(dataDir.file("preferences.json")) << "{\"format\": 1, \"values\": {\"A\": ";
  // The load reports the problem on stderr, so capturing has to start before open().
  testing::internal::CaptureStderr();
  open();
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("preferences.json.corrupt-1"), std::string::npos) << message;
  EXPECT_EQ(prefs->getLaunchesCount(), 1);
  EXPECT_TRUE(Platform::pathExists(dataDir.file("preferences.json.corrupt-1")));
  prefs->save();
  EXPECT_EQ(onDisk().getInt32("PREFS_LAUNCHES_COUNT"), 1);
}

TEST_F(PreferencesTest, TamperedEntriesAreSkippedAndTheRestIsKept) {
  // Four of the six entries are bad: text marked as int32, a number too large for 32 bits, an
  // unknown type, and a bare number where an entry object belongs. GOOD and TEXT must come
  // through.
  std::ofstream(dataDir.file("preferences.json")) << R"({"format": 1, "values": {
      "GOOD": {"type": "int32", "value": 7},
      "WRONG_TYPE": {"type": "int32", "value": "seven"},
      "TOO_BIG": {"type": "int32", "value": 99999999999},
      "UNKNOWN": {"type": "pointer", "value": 1},
      "NOT_AN_ENTRY": 5,
      "TEXT": {"type": "string", "value": "ok"}}})";
  testing::internal::CaptureStderr();
  open();
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("ignored 4 malformed entries"), std::string::npos) << message;
  // The next save drops them: the file as it was is kept beside it.
  const std::string copy = dataDir.file("preferences.json.corrupt-1");
  EXPECT_NE(message.find("kept as " + copy), std::string::npos) << message;
  // Nothing has been saved since the load, so the original must still match its copy byte for
  // byte.
  EXPECT_EQ(Platform::readFile(copy), Platform::readFile(dataDir.file("preferences.json")));
  EXPECT_EQ(prefs->getInt(U"GOOD"_qs), 7);
  EXPECT_EQ(prefs->getInt(U"WRONG_TYPE"_qs), 0);
  EXPECT_EQ(prefs->getString(U"TEXT"_qs)->toStdString(), "ok");
}

TEST_F(PreferencesTest, ValuesStoredWithAnotherTypeAreConverted) {
  platformStore().setString("NUM_AS_TEXT", "12");
  platformStore().setDouble("REAL", 2.75);
  platformStore().setInt64("WIDE", (int64_t{1} << 32) + 5);
  platformStore().synchronize();
  open();
  // The text is parsed to 12, 2.75 loses its fraction, and 2^32 + 5 keeps just its low 32 bits,
  // which are 5.
  EXPECT_EQ(prefs->getInt(U"NUM_AS_TEXT"_qs), 12);
  EXPECT_EQ(prefs->getInt(U"REAL"_qs), 2);
  EXPECT_EQ(prefs->getInt(U"WIDE"_qs), 5);
  EXPECT_TRUE(prefs->getBool(U"REAL"_qs));
}

// Each key keeps one kind; a read with another kind's getter must still not lose what was set.
TEST_F(PreferencesTest, AReadWithAnotherKindKeepsAnUnsavedValue) {
  platformStore().setInt32("LEVEL", 2);
  platformStore().synchronize();
  open();
  // The cache now holds 5 while the platform store still holds 2, so a getter that went to the
  // store for its own type would return 2. The save must also write an Int32, not the type that
  // was read last.
  prefs->setInt(5, U"LEVEL"_qs, false);
  EXPECT_EQ(prefs->getFloat(U"LEVEL"_qs), 5.0f);
  EXPECT_EQ(prefs->getDouble(U"LEVEL"_qs), 5.0);
  EXPECT_EQ(prefs->getInt64(U"LEVEL"_qs), 5);
  EXPECT_TRUE(prefs->getBool(U"LEVEL"_qs));
  EXPECT_EQ(prefs->getString(U"LEVEL"_qs)->toStdString(), "5");
  EXPECT_EQ(prefs->getInt(U"LEVEL"_qs), 5);
  prefs->save();
  EXPECT_EQ(onDisk().getInt32("LEVEL"), 5);
  EXPECT_EQ(onDisk().typeOf("LEVEL"), Platform::UserDefaults::Type::Int32);

  prefs->setDouble(2.5, U"RATIO"_qs, false);
  // The int read yields 2 but must not replace the cached 2.5.
  EXPECT_EQ(prefs->getInt(U"RATIO"_qs), 2);
  EXPECT_EQ(prefs->getDouble(U"RATIO"_qs), 2.5);
}

}  // namespace
