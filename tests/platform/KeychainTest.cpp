/*
 * Checks the file-backed keychain: which items count as the same, how queries match, who may read
 * the file, and what happens when it is damaged or cannot be written. Most steps call open() anew,
 * so what one step stores reaches the next only through the file on disk. The other tests keep one
 * Keychain object for their whole run.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Keychain.h"
#include "tests/support/TestSupport.h"

namespace {

using Platform::Keychain;
using Platform::KeychainItem;
using Platform::KeychainStatus;

class KeychainTest : public ::testing::Test {
 protected:
  Keychain open() const { return Keychain(dir.file("keychain"), "SEED.com.example.app"); }

  static KeychainItem item(const std::string& account, const std::string& data) {
    KeychainItem made;
    made.attributes = {{Platform::kKeychainClass, Platform::kKeychainClassGenericPassword},
                       {Platform::kKeychainAccount, account},
                       {Platform::kKeychainGeneric, "id"}};
    made.data = data;
    return made;
  }

  static unsigned permissions(const std::string& path) {
    struct stat info {};
    // The mask drops the file type bits and leaves the permission bits. A failed stat gives 0,
    // which cannot pass for 0600.
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
  }

  TempDir dir;
};

TEST_F(KeychainTest, ItemsKeepTheirBytesAndGetTheDefaultGroupAcrossOpenings) {
  // The length is given because the first byte is zero and would otherwise end the string at once.
  // Bytes such as 0xff also show that data need not be valid text.
  const std::string bytes("\x00\xff\x7f text\n", 8);
  ASSERT_EQ(open().add(item("a", bytes)), KeychainStatus::Success);

  KeychainItem found;
  ASSERT_EQ(open().find({{Platform::kKeychainAccount, "a"}}, &found), KeychainStatus::Success);
  EXPECT_EQ(found.data, bytes);
  EXPECT_EQ(found.attributes[Platform::kKeychainAccessGroup], "SEED.com.example.app");
  EXPECT_EQ(found.attributes[Platform::kKeychainGeneric], "id");
  // Every attribute of a query must match.
  EXPECT_EQ(open().find({{Platform::kKeychainAccount, "a"}, {Platform::kKeychainGeneric, "other"}}, nullptr),
            KeychainStatus::ItemNotFound);
  // The item has no service attribute, and a missing attribute does not match even an empty value.
  EXPECT_EQ(open().find({{Platform::kKeychainService, ""}}, nullptr), KeychainStatus::ItemNotFound);
}

TEST_F(KeychainTest, TheSameIdentityIsADuplicateAndAnotherGroupIsNot) {
  Keychain keychain = open();
  ASSERT_EQ(keychain.add(item("a", "1")), KeychainStatus::Success);
  // The generic attribute is not part of an item's identity.
  KeychainItem again = item("a", "2");
  again.attributes[Platform::kKeychainGeneric] = "else";
  EXPECT_EQ(keychain.add(again), KeychainStatus::DuplicateItem);
  // The access group is part of the identity, so the same account can be stored a second time
  // under another group.
  again.attributes[Platform::kKeychainAccessGroup] = "SEED.com.example.shared";
  EXPECT_EQ(keychain.add(again), KeychainStatus::Success);

  KeychainItem found;
  ASSERT_EQ(keychain.find({{Platform::kKeychainAccount, "a"}}, &found), KeychainStatus::Success);
  // Two items now match the account. Getting "1" shows that the refused add did not overwrite the
  // first item and that the find returns the one added first.
  EXPECT_EQ(found.data, "1");
}

TEST_F(KeychainTest, TheStoreIsReadableByTheUserOnly) {
  Keychain keychain = open();
  ASSERT_EQ(keychain.add(item("a", "secret")), KeychainStatus::Success);
  EXPECT_EQ(permissions(keychain.path()), 0600u);
}

// A store that cannot be read is moved aside when it is first looked into, by a find as by an
// add, and found empty: a line of text, a cut file, bad hex data, another format, a named pipe.
TEST_F(KeychainTest, AnUnreadableStoreIsMovedAsideNotLost) {
  Platform::makeDirectories(dir.file("keychain"));
  const std::string path = open().path();
  ASSERT_EQ(open().add(item("a", "1")), KeychainStatus::Success);
  // A valid store, kept so that half of its text can serve as the cut file.
  const std::string whole = Platform::readFile(path).value_or("");
  const std::string damaged[] = {"not a keychain\n", whole.substr(0, whole.size() / 2),
                                 R"({"format":1,"items":[{"attributes":{},"data":"zz"}]})", R"({"format":7,"items":[]})",
                                 ""};
  int asides = 0;
  for (const std::string& bytes : damaged) {
    SCOPED_TRACE(bytes);
    // Clears the good store left by the previous round; mkfifo would fail on a path that exists.
    Platform::removePath(path);
    if (bytes.empty()) {
      // Opening a pipe for reading normally waits for a writer, and none comes here, so the find
      // must return without one.
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else {
      std::ofstream(path) << bytes;
    }
    // An empty query matches any item, so not found means the store is empty.
    EXPECT_EQ(open().find({}, nullptr), KeychainStatus::ItemNotFound);
    // The number goes up with each store moved aside, so earlier ones are kept.
    EXPECT_TRUE(Platform::pathExists(path + ".corrupt-" + std::to_string(++asides)));
    ASSERT_EQ(open().add(item("a", "1")), KeychainStatus::Success);
    EXPECT_EQ(open().find({{Platform::kKeychainAccount, "a"}}, nullptr), KeychainStatus::Success);
  }
  // Four more stores were moved aside since, and the first still has its bytes.
  EXPECT_EQ(Platform::readFile(path + ".corrupt-1").value_or(""), "not a keychain\n");
  // Damaged after the find, it is moved aside by the add.
  std::ofstream(path) << "{not json";
  ASSERT_EQ(open().add(item("a", "1")), KeychainStatus::Success);
  // Five were set aside in the loop, so this one is number 6.
  EXPECT_EQ(Platform::readFile(path + ".corrupt-" + std::to_string(++asides)).value_or(""), "{not json");
}

TEST_F(KeychainTest, AnUnwritableDirectoryFailsTheAdd) {
  // A regular file where the directory should be.
  Platform::writeFileAtomically(dir.file("keychain"), std::string("x"));
  EXPECT_EQ(open().add(item("a", "1")), KeychainStatus::Failed);
  // The find reports an empty store here, while the add reports a failure.
  EXPECT_EQ(open().find({}, nullptr), KeychainStatus::ItemNotFound);
}

}  // namespace
