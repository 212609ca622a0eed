// The blitz cache is saved like every other saved file (platform/SavedFile.h).
#include "game/social/BlitzDataProvider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SavedFile.h"
#include "tests/support/TestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class BlitzDataProviderTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Platform::forgetUnsavedFiles();
    Platform::setLogSink([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    Platform::setLogSink({});
    Platform::forgetUnsavedFiles();
    EngineTest::TearDown();
  }
  std::vector<std::string> log;
};

TEST_F(BlitzDataProviderTest, AFailedSaveNamesThePathAndTheReason) {
  const std::string caches = Platform::cachesDirectory();
  ASSERT_TRUE(Platform::removePath(caches));
  ASSERT_TRUE(Platform::writeFileAtomically(caches, std::string("a file where the folder goes")));
  const std::string path = Platform::joinPath(caches, "blitz_cache");
  BlitzDataProvider::instance()->saveCache();
  ASSERT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
  EXPECT_THAT(log[0], HasSubstr("could not save the blitz cache " + path + " ("));
  EXPECT_THAT(Platform::unsavedFiles(), ElementsAre(path));
}

TEST_F(BlitzDataProviderTest, TheTemporaryOfAKilledSaveIsRemoved) {
  const std::string path = Platform::joinPath(Platform::cachesDirectory(), "blitz_cache");
  ASSERT_TRUE(Platform::makeDirectories(Platform::cachesDirectory()));
  // A process id no process has (above the kernel's largest).
  const std::string abandoned = path + ".tmp-99999999-0";
  ASSERT_TRUE(Platform::writeFileAtomically(abandoned, std::string("half")));
  BlitzDataProvider::instance()->saveCache();
  EXPECT_FALSE(Platform::pathExists(abandoned));
  EXPECT_TRUE(Platform::isRegularFile(path));
  EXPECT_THAT(log, ElementsAre());
}

}  // namespace
