/*
 * Checks a preference store kept in one JSON file against awkward values and a disk that
 * misbehaves. A store reads its file when constructed and synchronize() writes its values back, so
 * the round-trip test saves with one object and reads with a second on the same path. A file or
 * folder that cannot be read as a store is moved to the path plus .corrupt-N, and the store starts
 * empty. Tests that provoke such a failure capture stderr around the failing step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>

#include "platform/FileSystem.h"
#include "platform/UserDefaults.h"
#include "tests/platform/NoFreeFileDescriptors.h"
#include "tests/support/TestSupport.h"

namespace {

using Platform::UserDefaults;

class UserDefaultsTest : public ::testing::Test {
 protected:
  std::string storePath() const { return dir.file("preferences.json"); }
  // The temporary stream closes at the end of the statement, so the text is in the file before a
  // store opens it.
  void writeStore(const std::string& text) const { std::ofstream(storePath()) << text; }

  // gtest builds a new fixture for each test, so the .corrupt-N numbers start again at 1 in each.
  TempDir dir;
};

TEST_F(UserDefaultsTest, MissingFileIsAnEmptyStore) {
  UserDefaults store(storePath());
  EXPECT_TRUE(store.keys().empty());
  // A missing number reads as 0, just like a stored 0; getString returns an optional and can tell
  // the two apart.
  EXPECT_EQ(store.getInt32("X"), 0);
  EXPECT_FALSE(store.getString("X").has_value());
  EXPECT_FALSE(Platform::pathExists(storePath()));  // reading never creates the file
}

// JSON has no literal for NaN or infinity, and a reader that went through double would turn the
// largest int64, 9223372036854775807, into 9223372036854775808.
TEST_F(UserDefaultsTest, ExtremeValuesRoundTrip) {
  {
    UserDefaults store(storePath());
    store.setInt64("MIN", std::numeric_limits<int64_t>::min());
    store.setInt64("MAX", std::numeric_limits<int64_t>::max());
    store.setInt32("I32MIN", std::numeric_limits<int32_t>::min());
    store.setFloat("FMIN", std::numeric_limits<float>::denorm_min());
    store.setDouble("NAN", std::numeric_limits<double>::quiet_NaN());
    store.setDouble("NEGINF", -std::numeric_limits<double>::infinity());
    store.setDouble("TINY", 5e-324);
    // The length 10 counts 3 + 1 + 6 characters; without it the string would end at the NUL and
    // hold just "nul".
    store.setString("KEY \xE2\x82\xAC", std::string("nul\0inside", 10));
    store.setString("EMPTY", "");
    ASSERT_TRUE(store.synchronize());
  }
  UserDefaults store(storePath());
  EXPECT_EQ(store.getInt64("MIN"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(store.getInt64("MAX"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(store.getInt32("I32MIN"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(store.getFloat("FMIN"), std::numeric_limits<float>::denorm_min());
  EXPECT_TRUE(std::isnan(store.getDouble("NAN")));
  EXPECT_EQ(store.getDouble("NEGINF"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(store.getDouble("TINY"), 5e-324);
  EXPECT_EQ(store.getString("KEY \xE2\x82\xAC"), std::string("nul\0inside", 10));
  EXPECT_EQ(store.getString("EMPTY"), "");
  // The type is stored with the value: a float does not come back as a double.
  EXPECT_EQ(store.typeOf("FMIN"), UserDefaults::Type::Float);
}

TEST_F(UserDefaultsTest, UnreadableFilesAreKeptAsideUnderFreeNames) {
  const char* bad[] = {"", "not json", "[1, 2, 3]", R"({"format": 2, "values": {}})",
                       R"({"format": 1, "values": {"A": {"type": "int32", "value": 1}, "A": {"type": "int32", "value": 2}}})",
                       "\xFF\xFE\x00garbage"};
  // Files set aside earlier stay in the folder, so the third text must land in .corrupt-3 without
  // touching 1 and 2.
  int n = 0;
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    writeStore(text);
    testing::internal::CaptureStderr();
    UserDefaults store(storePath());
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(store.keys().empty());
    ++n;
    const std::string aside = storePath() + ".corrupt-" + std::to_string(n);
    // Asserted, because the next line dereferences what readFile returns.
    ASSERT_TRUE(Platform::pathExists(aside));
    EXPECT_EQ(*Platform::readFile(aside), text);
    EXPECT_FALSE(Platform::pathExists(storePath()));
  }
}

// A saved store that exists but cannot be opened (here: no free file descriptor) is kept aside,
// never replaced by the next save.
TEST_F(UserDefaultsTest, AStoreThatCannotBeOpenedIsKeptAside) {
  {
    UserDefaults saved(storePath());
    saved.setInt32("LEVEL", 7);
    ASSERT_TRUE(saved.synchronize());
  }
  std::unique_ptr<UserDefaults> store;
  // The capture itself needs a temporary file, so it starts before the descriptors run out and is
  // read once they are free again.
  testing::internal::CaptureStderr();
  {
    NoFreeFileDescriptors exhausted;
    store = std::make_unique<UserDefaults>(storePath());
  }
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(store->keys().empty());
  store->setInt32("OTHER", 1);
  ASSERT_TRUE(store->synchronize());
  EXPECT_EQ(UserDefaults(storePath() + ".corrupt-1").getInt32("LEVEL"), 7);
}

TEST_F(UserDefaultsTest, SynchronizeFailsWhenTheFileCannotBeWritten) {
  // A plain file as the parent makes the path impossible to create, whatever permissions the test
  // runs with.
  const std::string blocked = dir.file("blocked");
  ASSERT_TRUE(Platform::writeFileAtomically(blocked, std::string("a file where the folder goes")));
  UserDefaults store(Platform::joinPath(blocked, "preferences.json"));
  store.setInt32("A", 1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(store.synchronize());
  testing::internal::GetCapturedStderr();
}

// A folder that appeared after the store was read goes aside at the save.
TEST_F(UserDefaultsTest, ADirectoryThatAppearsWhereTheFileGoesIsKeptAsideAtTheSave) {
  UserDefaults store(storePath());
  Platform::makeDirectories(storePath());
  store.setInt32("A", 1);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(store.synchronize());
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("kept as " + storePath() + ".corrupt-1"), std::string::npos) << message;
  EXPECT_EQ(UserDefaults(storePath()).getInt32("A"), 1);
}

// Left where the file goes, it would make every launch a first launch.
TEST_F(UserDefaultsTest, ADirectoryWhereTheFileShouldBeIsKeptAside) {
  Platform::makeDirectories(storePath());
  testing::internal::CaptureStderr();
  UserDefaults store(storePath());
  const std::string message = testing::internal::GetCapturedStderr();
  // Nothing has been saved yet, so the constructor did the move.
  EXPECT_NE(message.find("kept as " + storePath() + ".corrupt-1"), std::string::npos) << message;
  store.setInt32("A", 1);
  EXPECT_TRUE(store.synchronize());
  EXPECT_EQ(UserDefaults(storePath()).getInt32("A"), 1);
}

TEST_F(UserDefaultsTest, RemoveAndRemoveAll) {
  UserDefaults store(storePath());
  store.setInt32("A", 1);
  store.setBool("B", true);
  store.remove("A");
  EXPECT_FALSE(store.contains("A"));
  EXPECT_TRUE(store.contains("B"));
  store.removeAll();
  EXPECT_TRUE(store.keys().empty());
}

}  // namespace
