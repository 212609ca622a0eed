/*
 * Pretends a device through the Platform setters and checks what QvNative and DeviceUUID report
 * about it. The platform settings are shared by the whole process, and some answers are cached
 * after the first call. A test therefore changes the setting first, calls forgetCachedDeviceInfo
 * where the answer is cached, and only then reads. That call also stands in for a new launch in
 * the identifier tests, where the keychain is what carries the identifier from one run to the
 * next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "platform/BundleInfo.h"
#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/Identifiers.h"
#include "platform/Keychain.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Reachability.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/DeviceUUID.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "tests/support/TestSupport.h"

using ::testing::MatchesRegex;
using ::testing::UnorderedElementsAreArray;

namespace {

// A null string reads "(null)", so a comparison can tell it from an empty one.
std::string text(const QvString* s) { return s ? s->toStdString() : "(null)"; }

// Pretends a device for one test and puts the standard phone back afterwards.
class DeviceInfoTest : public EngineTest {
 protected:
  // These settings outlive the test object, so a value left here would reach the next test.
  void TearDown() override {
    Platform::setDeviceKind(Platform::DeviceKind::Phone);
    Platform::setSystemVersion("9.0");
    Platform::setAdvertisingIdentifier(std::nullopt);
    Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaWiFi);
    EngineTest::TearDown();
  }

  // Reads the current profile and changes the model alone, so the scale and the other fields keep
  // their values.
  static void pretendModel(const std::string& model) {
    Platform::DeviceProfile profile = Platform::deviceProfile();
    profile.model = model;
    Platform::setDeviceProfile(profile);
  }

  // Splits the query at each '&' into a set, so the tests don't depend on the order of the
  // parameters. A value holding a raw '&' would fall into two entries and fail the comparison.
  static std::set<std::string> parameterPairs() {
    std::set<std::string> pairs;
    const std::string all = text(QvNative::getDeviceParameters());
    for (std::size_t start = 0; start <= all.size();) {
      // For the last pair find gives npos, which min cuts to the text's length; start then becomes
      // size + 1 and ends the loop.
      const std::size_t end = std::min(all.find('&', start), all.size());
      pairs.insert(all.substr(start, end - start));
      start = end + 1;
    }
    return pairs;
  }
};

TEST_F(DeviceInfoTest, LegacyClassesFollowTheModelTableAndAreWorkedOutOnce) {
  // The model has to match exactly, letter case included: "iPhone1,1" is 1 but "iphone1,1" is 0. A
  // model outside the table, or an empty one, also gives 0.
  const std::pair<const char*, int32_t> cases[] = {{"iPhone1,1", 1}, {"iPhone1,2", 2}, {"iPhone2,1", 3},
                                                   {"iPhone3,1", 4}, {"iPod1,1", 5},   {"iPod2,1", 6},
                                                   {"iPad1,1", 7},   {"iPad1,2", 0},   {"iphone1,1", 0},
                                                   {"iPhone7,2", 0}, {"", 0}};
  for (const auto& [model, legacyClass] : cases) {
    // Without this every case would get the class cached by an earlier call.
    QvNative::forgetCachedDeviceInfo();
    pretendModel(model);
    EXPECT_EQ(QvNative::getLegacyDeviceClass(), legacyClass) << model;
  }
  pretendModel("iPhone1,1");
  QvNative::forgetCachedDeviceInfo();
  EXPECT_EQ(QvNative::getLegacyDeviceClass(), 1);
  // The cache is left in place on purpose here: iPad1,1 worked out afresh would be 7.
  pretendModel("iPad1,1");
  EXPECT_EQ(QvNative::getLegacyDeviceClass(), 1) << "the second call asked the system again";
}

TEST_F(DeviceInfoTest, VersionsCompareNumberByNumber) {
  struct Case {
    const char* a;
    const char* b;
    int32_t order;
  };
  // Parts compare as numbers, so 8.10 is above 8.9, and missing parts count as 0, so "7" equals
  // "7.0.0". Letters after a number don't count: "7.0b2" equals "7.0". The last case has a part
  // too large for 32 bits, which must still come out above 1.
  const Case cases[] = {{"6.1.3", "7.0", -1}, {"10.0", "7.0", 1},  {"7", "7.0.0", 0},   {"7.0.1", "7.0", 1},
                        {"9.0", "9.0", 0},    {"8.10", "8.9", 1},  {"", "0", 0},        {"7.0b2", "7.0", 0},
                        {"6.x", "7.0", -1},   {"99999999999", "1", 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(QvNative::compareVersions(QvString::createWithStdString(c.a), QvString::createWithStdString(c.b)),
              c.order)
        << c.a << " vs " << c.b;
    // Swapping the two sides must flip the sign, and equal versions stay at 0.
    EXPECT_EQ(QvNative::compareVersions(QvString::createWithStdString(c.b), QvString::createWithStdString(c.a)),
              -c.order)
        << c.b << " vs " << c.a;
  }
  EXPECT_EQ(text(QvNative::getSystemVersion()), "9.0");
  EXPECT_FALSE(QvNative::isSystemVersionBelow("7.0"));
  Platform::setSystemVersion("6.1.3");
  // The check runs at start-up, before any frame drains the pool: it lists nothing there.
  const std::size_t listed = QvAutoreleasePool::pendingCount();
  EXPECT_TRUE(QvNative::isSystemVersionBelow("7.0"));
  // An unchanged count shows that the comparison left no pooled string behind.
  EXPECT_EQ(QvAutoreleasePool::pendingCount(), listed);
}

TEST_F(DeviceInfoTest, CountryAndLanguageAreUpperAndLowerCased) {
  struct Case {
    const char* country;
    const char* code;
    bool us;
  };
  // US, UM and VI count in either letter case. The whole code has to match, so "USA" and "U" don't
  // count, and PR is not among the accepted codes.
  const Case cases[] = {{"US", "US", true}, {"um", "UM", true}, {"Vi", "VI", true}, {"USA", "USA", false},
                        {"CA", "CA", false}, {"", "", false},   {"U", "U", false},  {"PR", "PR", false}};
  for (const Case& c : cases) {
    Platform::setCountryCode(c.country);
    EXPECT_EQ(text(QvNative::getCountryCode()), c.code);
    EXPECT_EQ(QvNative::isUsTerritory(), c.us) << c.country;
  }
  Platform::setPreferredLanguage("PT");
  EXPECT_EQ(text(QvNative::getPreferredLanguage()), "pt");
  Platform::setPreferredLanguage("");
  // An empty language gives null, unlike an empty country code, which gives an empty string.
  EXPECT_EQ(QvNative::getPreferredLanguage(), nullptr);
}

TEST_F(DeviceInfoTest, ScreenUnitsAndTheTabletTest) {
  Platform::DeviceProfile profile = Platform::standardProfile(Platform::DeviceKind::Phone);
  Platform::setDeviceProfile(profile);
  EXPECT_EQ(QvNative::getScreenUnitPixels(), 128.0f);
  EXPECT_FALSE(QvNative::isIPad());
  profile = Platform::standardProfile(Platform::DeviceKind::Tablet);
  // Only the scale differs from the standard tablet, and the profile has to be set again because
  // the local copy is not the one in use.
  profile.pointScale = 1;
  Platform::setDeviceProfile(profile);
  EXPECT_EQ(QvNative::getScreenUnitPixels(), 52.0f);
  EXPECT_TRUE(QvNative::isIPad());
  profile.pointScale = 0;  // the system reports none
  Platform::setDeviceProfile(profile);
  // A scale of 0 gives the same unit as a scale of 1, rather than a unit of 0 pixels.
  EXPECT_EQ(QvNative::getScreenUnitPixels(), 52.0f);
}

TEST_F(DeviceInfoTest, ReachabilityFollowsTheMonitor) {
  EXPECT_TRUE(QvNative::isInternetReachable());
  // The status is 0 for no network, 1 for Wi-Fi and 2 for cellular. It changes with the next
  // setNetworkStatus, with no cache to forget.
  EXPECT_EQ(QvNative::getReachabilityStatus(), 1);
  Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaCellular);
  EXPECT_EQ(QvNative::getReachabilityStatus(), 2);
  Platform::setNetworkStatus(Platform::NetworkStatus::NotReachable);
  EXPECT_FALSE(QvNative::isInternetReachable());
  EXPECT_EQ(QvNative::getReachabilityStatus(), 0);
}

TEST_F(DeviceInfoTest, HardwareAddressesAndTheCloudKey) {
  // An address is 17 characters, six pairs and five colons, plus the closing NUL.
  char buffer[18];
  std::memset(buffer, '#', sizeof buffer);
  // The caller's buffer comes back even for an unknown interface, so the pointer alone doesn't
  // tell whether an address was written.
  EXPECT_EQ(QvNative::getMacAddress(buffer, "eth7"), buffer);
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(18, '#')) << "an unknown interface changed the buffer";
  EXPECT_STREQ(QvNative::getMacAddress(buffer, "en0"), "02:00:00:00:00:00");
  EXPECT_EQ(text(QvNative::getMacAddressString()), "02:00:00:00:00:00");
  // The key is the device UUID, an underscore and the bundle identifier.
  EXPECT_EQ(text(QvNative::getCloudDeviceKey()), text(QvNative::getDeviceUUID()) + "_com.qvstudio.krel2");
  EXPECT_EQ(text(QvNative::getBundleIdentifier()), "com.qvstudio.krel2");
  EXPECT_EQ(text(QvNative::getPlatformName()), "iphone");
}

TEST_F(DeviceInfoTest, TheUtcOffsetHasASignHoursAndMinutes) {
  // The time zone and the virtual clock are process-wide, so they are changed in a child. The
  // lambda returns its number of mismatches, and 0 means all zones passed.
  EXPECT_EQ(runInChild([] {
              QvF::Clock::setVirtual(1700000000);  // 14 November 2023, no daylight saving anywhere below
              // In a POSIX TZ string the sign counts hours west of UTC, the reverse of the
              // expected text: "XST-3" is three hours east and gives "+0300", while "NST3:30"
              // gives "-0330".
              const std::pair<const char*, const char*> zones[] = {
                  {"UTC0", "+0000"}, {"XST-3", "+0300"}, {"IST-5:30", "+0530"}, {"NST3:30", "-0330"}, {"EST5", "-0500"}};
              int failures = 0;
              for (const auto& [zone, expected] : zones) {
                setenv("TZ", zone, 1);
                // Makes the C library take up the new TZ value before the offset is asked for.
                tzset();
                if (QvNative::getUtcOffsetString()->toStdString() != expected) ++failures;
              }
              return failures;
            }),
            0);
}

TEST_F(DeviceInfoTest, DeviceParametersWithAndWithoutTheOptionalFields) {
  const std::string vendor = text(QvNative::getIdentifierForVendor());
  // The shape of a random UUID: the third group starts with the version, 4, and the fourth with 8,
  // 9, A or B.
  ASSERT_THAT(vendor, MatchesRegex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}"));
  EXPECT_EQ(text(QvNative::getIdentifierForVendor()), vendor) << "the vendor identifier is kept";
  // With no advertising identifier set and system version 9.0, neither idfa nor mac appears. The
  // model is lower-cased and its comma escaped, so "iPhone7,2" becomes "iphone7%2C2".
  std::set<std::string> expected = {"idfv=" + vendor,      "os_version=9.0",        "app_id=1000000001",
                                    "bundle_id=com.qvstudio.krel2", "app=%21", "app_version=1.0.0",
                                    "device=iphone7%2C2"};
  EXPECT_THAT(parameterPairs(), UnorderedElementsAreArray(expected));
  EXPECT_EQ(text(QvNative::getAdvertisingIdentifier()), "");

  // Values that would break the query apart arrive whole.
  Platform::setAdvertisingIdentifier("AD 1&x=\xC3\xA9");
  Platform::setSystemVersion("6.1");
  expected.erase("os_version=9.0");
  // Setting an identifier brings in idfa, and version 6.1 brings in mac. In the idfa value the
  // space becomes %20, '&' %26, '=' %3D, and the accented letter its two UTF-8 bytes, %C3%A9.
  expected.insert({"idfa=AD%201%26x%3D%C3%A9", "os_version=6.1", "mac=02%3A00%3A00%3A00%3A00%3A00"});
  EXPECT_THAT(parameterPairs(), UnorderedElementsAreArray(expected));
}

TEST_F(DeviceInfoTest, TheDeviceUuidOutlivesTheDataDirectoryAndIsReadOncePerRun) {
  QvString* first = QvNative::getDeviceUUID();
  ASSERT_THAT(text(first), MatchesRegex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}"));
  // Compares pointers, not text: the second call has to return the very same object.
  EXPECT_EQ(QvNative::getDeviceUUID(), first);
  const std::string kept = text(first);

  // A reinstall: the data directory goes, the keychain stays.
  TempDir fresh;
  Platform::setDataDirectory(fresh.path());
  // Without this the cached object would answer and the keychain would not be read at all.
  QvNative::forgetCachedDeviceInfo();
  EXPECT_EQ(text(QvNative::getDeviceUUID()), kept);
  EXPECT_TRUE(Platform::listDirectoryNames(fresh.path()).empty()) << "the identifier lives in the data directory";

  // Another keychain (another device) makes another identifier.
  TempDir otherDevice;
  Platform::setKeychainDirectory(otherDevice.path());
  QvNative::forgetCachedDeviceInfo();
  EXPECT_NE(text(QvNative::getDeviceUUID()), kept);
}

TEST_F(DeviceInfoTest, AKeychainThatCannotStoreGivesAnIdentifierForThisRunOnly) {
  // A plain file now stands where the keychain directory should be, so items.json can't be created
  // beneath it.
  Platform::writeFileAtomically(deviceDir.file("blocked"), std::string("x"));
  Platform::setKeychainDirectory(deviceDir.file("blocked"));
  std::vector<std::string> said;
  Platform::setLogSink([&said](const std::string& line) { said.push_back(line); });
  EXPECT_EQ(DeviceUUID::bundleSeedID(), nullptr);
  const std::string first = text(QvNative::getDeviceUUID());
  EXPECT_EQ(first.size(), 36u);
  // Within the run the cached identifier still answers, although it was not saved.
  EXPECT_EQ(text(QvNative::getDeviceUUID()), first);
  // The sink holds a reference to the local vector, so it is removed before the vector goes out of
  // scope.
  Platform::setLogSink({});
  // Said once, with where and what it means.
  ASSERT_EQ(said.size(), 1u);
  EXPECT_THAT(said[0], ::testing::HasSubstr("could not save the keychain " + deviceDir.file("blocked/items.json")));
  EXPECT_THAT(said[0], ::testing::HasSubstr("lasts for this run only"));
  // Nothing was stored, so the next launch makes a different identifier.
  QvNative::forgetCachedDeviceInfo();
  EXPECT_NE(text(QvNative::getDeviceUUID()), first);
}

// The run that repairs a damaged keychain makes the one new identifier that later runs keep.
TEST_F(DeviceInfoTest, AfterADamagedKeychainIsSetAsideTheNewIdentifierIsKept) {
  const std::string items = Platform::joinPath(Platform::keychainDirectory(), "items.json");
  ASSERT_TRUE(Platform::makeDirectories(Platform::keychainDirectory()));
  // The file exists but can't be parsed, which is a different case from a keychain with no file
  // yet.
  ASSERT_TRUE(Platform::writeFileAtomically(items, std::string("{ damaged")));
  std::vector<std::string> said;
  Platform::setLogSink([&said](const std::string& line) { said.push_back(line); });
  const std::string repaired = text(QvNative::getDeviceUUID());
  Platform::setLogSink({});
  // Exactly one line is logged, and it names the place the damaged file was moved to: the same
  // path with ".corrupt-1" added.
  EXPECT_THAT(said, ::testing::ElementsAre(::testing::HasSubstr(items + ".corrupt-1")));
  // Each pass plays one more start of the program; the messages count them as launches 2 and 3.
  for (int launch = 0; launch < 2; ++launch) {
    QvNative::forgetCachedDeviceInfo();
    EXPECT_EQ(text(QvNative::getDeviceUUID()), repaired) << "launch " << launch + 2;
  }
}

TEST_F(DeviceInfoTest, TheUuidItemSitsInTheMakersSharedGroup) {
  EXPECT_EQ(text(DeviceUUID::bundleSeedID()), Platform::appIdentifierPrefix());
  // The access group is the application prefix followed by ".com.qvstudio.id", and the generic
  // attribute is "id".
  const Platform::KeychainAttributes query = DeviceUUID::keyChainSearchDict();
  EXPECT_EQ(query.at(Platform::kKeychainAccessGroup), Platform::appIdentifierPrefix() + ".com.qvstudio.id");
  EXPECT_EQ(query.at(Platform::kKeychainGeneric), "id");
  // Asking for the UUID first makes sure that the item is stored before the search below.
  const std::string uuid = text(QvNative::getDeviceUUID());
  Platform::KeychainItem item;
  ASSERT_EQ(Platform::Keychain::standard().find(query, &item), Platform::KeychainStatus::Success);
  EXPECT_EQ(item.data, uuid);
}

}  // namespace
