/*
 * Runs the launched game against a real key-value server process and checks what cloud save
 * uploads, when it asks the player, and what it restores. The tests change local state through the
 * progress and purchase helpers, then drive the accessor directly. The server's document is read
 * over HTTP, or rewritten as a second device would, after waiting for the key-value store to go
 * idle. Outcomes show in the stored values and in the trace lines that GameTest collects.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <algorithm>
#include <string>

#include "game/menus/Krel2CloudAccessor.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/Achievement.h"
#include "game/progress/ProgressPrefs.h"
#include "game/social/CloudStorage.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "platform/CloudKeyValueStore.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/ServerProcess.h"

namespace {

// Cloud save in a launched game against the real server's store.
class CloudSaveTest : public GameTest {
 protected:
  // The storage is pointed at the server before the launch, so the game starts with it in place.
  // The accessor and the preferences are fetched afterwards because prefs() returns null until the
  // application exists.
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(server.running());
    Platform::CloudKeyValueStore::reset();
    CloudStorage::start(server.url(), "family", 2);
    Platform::CloudKeyValueStore::setPollSeconds(0);
    launch();
    accessor = CloudAccessor::current();
    ASSERT_NE(accessor, nullptr);
    prefs()->setBool(true, PREFS_CLOUD_STORAGE_ON, false);
  }
  void TearDown() override {
    Platform::CloudKeyValueStore::reset();
    quit();
    GameTest::TearDown();
  }

  // The server's progress copy, as another device would see it.
  Json::Value serverProgress() {
    Platform::CloudKeyValueStore::waitUntilIdle();
    httplib::Client client("127.0.0.1", server.port());
    auto result = client.Get("/kv/family");
    Json::Value root;
    // A failed request parses as an empty text and leaves the root null, so the caller gets a null
    // value and its expectations fail instead of the test crashing.
    Json::Reader().parse(result ? result->body : "", root);
    return root["document"]["GAME_PROGRESS"];
  }
  // Another device writes the progress copy; this one hears of it.
  void writeFromElsewhere(const Json::Value& progress) {
    Platform::CloudKeyValueStore::waitUntilIdle();
    httplib::Client client("127.0.0.1", server.port());
    auto current = client.Get("/kv/family");
    Json::Value root;
    Json::Reader().parse(current->body, root);
    root["document"]["GAME_PROGRESS"] = progress;
    Json::StreamWriterBuilder writer;
    // The write names the version just read along with the document, and the 200 confirms that the
    // server took it.
    ASSERT_EQ(client.Put("/kv/family?version=" + root["version"].asString(), Json::writeString(writer, root["document"]),
                         "application/json")->status, 200);
    Platform::CloudKeyValueStore::checkForChanges();
    Platform::CloudKeyValueStore::waitUntilIdle();
    // Runs last, so that whatever the check queued for the main thread is already waiting when the
    // queue is emptied.
    QvF::MainThread::runPending();
  }
  bool traced(const std::string& line) const { return std::find(trace.begin(), trace.end(), line) != trace.end(); }

  Achievement* first() const { return Achievement::registry().front(); }

  // Declared before the server: members are built in order and destroyed in reverse, so the folder
  // exists for as long as the server process uses it.
  TempDir serverData;
  ServerProcess server{KREL2_SERVER, serverData.path()};
  // Borrowed from CloudAccessor::current() after the launch; the fixture does not delete it.
  CloudAccessor* accessor = nullptr;
};

TEST_F(CloudSaveTest, SwitchingCloudSaveOnWithNoCloudCopyKeepsEveryAchievement) {
  Achievement::savePercent(first()->platformId(), 40);
  ProgressPrefs::setLevelStatus(0, 0, 0x3);
  CloudAccessor::synchronize(true);
  // Still 40 here, and the copy went up under the short name.
  EXPECT_EQ(first()->percent(), 40);
  const Json::Value progress = serverProgress();
  EXPECT_EQ(progress[first()->shortId()].asDouble(), 40);
  EXPECT_FALSE(progress.isMember(first()->platformId()));
  EXPECT_EQ(progress[CloudMerge::levelKey(0, 0)].asInt(), 0x3);
  EXPECT_TRUE(traced("cloud sync apply"));

  // A copy that does not name an achievement leaves its progress alone.
  Json::Value without = progress;
  // A merge that took the missing name as 0 would show 0 below instead of 40.
  without.removeMember(first()->shortId());
  writeFromElsewhere(without);
  CloudAccessor::synchronize(true);
  EXPECT_EQ(first()->percent(), 40);
}

TEST_F(CloudSaveTest, AnIdenticalCopyWithWholePercentsSyncsSilentlyAndHalfAPercentMoreAsks) {
  Achievement::savePercent(first()->platformId(), 40);
  CloudAccessor::synchronize(false);
  // The store hands the whole percent back as an integer.
  Json::Value progress = serverProgress();
  ASSERT_TRUE(progress[first()->shortId()].isIntegral());
  // The local 40 and the copy's 40 must compare equal as numbers, whatever type the JSON holds.
  // The trace keeps its lines for the whole test, so the check that no popup came has to precede
  // the half that raises one.
  accessor->onCloudChanged();
  EXPECT_FALSE(Krel2CloudAccessor::checkCloudConflicts());
  EXPECT_FALSE(traced("cloud popup"));

  // A comparison cut to whole numbers would see 40 on both sides and miss this difference.
  progress[first()->shortId()] = 40.5;
  writeFromElsewhere(progress);
  accessor->onCloudChanged();
  EXPECT_TRUE(Krel2CloudAccessor::checkCloudConflicts());
  EXPECT_TRUE(traced("cloud popup"));
}

TEST_F(CloudSaveTest, PurchasesComeBackOnlyUnusedAndSignedTheCustomisationsAlways) {
  QvString* coins = makeProductId(QvString::createWithStdString("coins"));
  QvString* balloons = makeProductId(QvString::createWithStdString("balloons"));
  PurchaseHelper::setAmount(coins, 900);
  PurchaseHelper::setAmount(balloons, 7);
  const int32_t customisation = 0b10;
  ProgressPrefs::applyCustomizationBits(customisation);
  accessor->storeCloudPurchases();
  Platform::CloudKeyValueStore::waitUntilIdle();
  QvDictionary* entry = CloudStorage::getSuperpowers();
  ASSERT_NE(entry, nullptr);
  int signedAmounts = 0;
  for (QvDictionary::Entry* e = entry->head(); e; e = e->next) {
    const std::string name = static_cast<QvString*>(e->key)->toStdString();
    // Counts the signature entries by their suffix. The length test comes first because size() - 5
    // would wrap round for a shorter name.
    signedAmounts += name.size() > 5 && name.compare(name.size() - 5, 5, "_HASH") == 0 ? 1 : 0;
  }
  // At least two, for the coins and the balloons; other signed amounts may be there too, and the
  // exact count is needed for the restore trace below.
  EXPECT_GE(signedAmounts, 2);

  // A reinstall: the amounts are gone, nothing used yet (written as a fresh store holds them,
  // not as a purchase that would be kept in the cloud).
  PurchaseHelper::writeSigned(coins, 100);
  PurchaseHelper::writeSigned(balloons, 0);
  accessor->applyCloudPurchases();
  EXPECT_EQ(QvCoinsHelper::getCoins(), 900);
  EXPECT_EQ(PurchaseHelper::getAmount(balloons), 7);
  EXPECT_TRUE(traced("cloud restored " + std::to_string(signedAmounts)));

  // A used power-up: no amount comes back.
  PurchaseHelper::writeSigned(coins, 100);
  // One used balloon also keeps the coins at 100, so use of one product holds back the amounts of
  // the others.
  PurchaseHelper::addUsed(balloons, 1);
  accessor->applyCloudPurchases();
  EXPECT_EQ(QvCoinsHelper::getCoins(), 100);
  EXPECT_EQ(ProgressPrefs::packCustomizationBits() & customisation, customisation);
}

TEST_F(CloudSaveTest, AnAmountWhoseSignatureDoesNotVerifyIsNotRestored) {
  QvString* coins = makeProductId(QvString::createWithStdString("coins"));
  QvDictionary* entry = QvDictionary::create();
  entry->setObjectForKey(QvNumber::numberWithInt(5000), coins);
  // The signature is a genuine one, but for 50 and not for the 5000 stored beside it. The restore
  // must therefore check it against the amount, and the local 10 stays.
  entry->setObjectForKey(PurchaseHelper::computeHash(coins, 50), PurchaseHelper::hashKeyFor(coins));
  CloudStorage::setSuperpowers(entry);
  PurchaseHelper::writeSigned(coins, 10);
  accessor->applyCloudPurchases();
  EXPECT_EQ(QvCoinsHelper::getCoins(), 10);
  EXPECT_TRUE(traced("cloud restored 0"));
}

}  // namespace
