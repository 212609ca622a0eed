// What every store of saved state does alike: the preferences, the notification schedule, the
// keychain and the pasteboards (SavedFile.h).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Keychain.h"
#include "platform/LocalNotifications.h"
#include "platform/Log.h"
#include "platform/Pasteboards.h"
#include "platform/Paths.h"
#include "platform/SavedFile.h"
#include "platform/UserDefaults.h"
#include "tests/support/TestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One store: where its file is, how to save a value in it and how to read it back.
struct Store {
  // Also the wording the store uses in its log: the failed-save test looks for "could not save the
  // " followed by this name.
  const char* name;
  // Each function takes the test's folder. save and load open the store anew on each call where it
  // is an object, so a loaded value has been through the file.
  std::function<std::string(const std::string&)> path;
  std::function<bool(const std::string&, const std::string&)> save;
  std::function<std::string(const std::string&)> load;  // "" when it holds nothing
};

// The account repeats the data, so items saved with different values differ in an attribute too.
Platform::KeychainItem keychainItem(const std::string& data) {
  Platform::KeychainItem item;
  item.attributes = {{Platform::kKeychainAccount, data}};
  item.data = data;
  return item;
}

Platform::LocalNotification reminder(const std::string& text) {
  Platform::LocalNotification notification;
  notification.fireDate = 100;
  notification.alertBody = text;
  notification.userInfo["0"] = "";
  return notification;
}

// Built once and shared by the tests. The functions capture nothing and get their folder as an
// argument, so no test's folder stays behind in them.
const std::vector<Store>& stores() {
  static const std::vector<Store> all = {
      {"preferences file", [](const std::string& d) { return Platform::joinPath(d, "preferences.json"); },
       [](const std::string& d, const std::string& value) {
         Platform::UserDefaults store(Platform::joinPath(d, "preferences.json"));
         store.setString("VALUE", value);
         return store.synchronize();
       },
       [](const std::string& d) {
         return Platform::UserDefaults(Platform::joinPath(d, "preferences.json")).getString("VALUE").value_or("");
       }},
      {"notification schedule", [](const std::string& d) { return Platform::joinPath(d, "local_notifications.json"); },
       [](const std::string& d, const std::string& value) {
         Platform::LocalNotificationCenter center(Platform::joinPath(d, "local_notifications.json"));
         // Each reminder has the same date, so older ones are cleared first and load finds just
         // the value saved last.
         center.cancelAll();
         center.schedule(reminder(value));
         // schedule() gives no result to use here, so success is read from the process-wide list
         // of unsaved files. That list must be empty beforehand, or another store's failure would
         // be counted as this one's.
         return Platform::unsavedFiles().empty();
       },
       [](const std::string& d) {
         const auto scheduled =
             Platform::LocalNotificationCenter(Platform::joinPath(d, "local_notifications.json")).scheduled();
         return scheduled.empty() ? std::string() : scheduled.back().alertBody;
       }},
      {"keychain", [](const std::string& d) { return Platform::joinPath(d, "keychain/items.json"); },
       [](const std::string& d, const std::string& value) {
         return Platform::Keychain(Platform::joinPath(d, "keychain"), "G").add(keychainItem(value)) ==
                Platform::KeychainStatus::Success;
       },
       [](const std::string& d) {
         Platform::KeychainItem first;
         // An empty query sets no condition, so it matches whichever item the keychain holds.
         const auto status = Platform::Keychain(Platform::joinPath(d, "keychain"), "G").find({}, &first);
         return status == Platform::KeychainStatus::Success ? first.data : std::string();
       }},
      {"pasteboard", [](const std::string& d) { return Platform::joinPath(d, "pasteboards/board.pasteboard"); },
       [](const std::string& d, const std::string& value) {
         // The pasteboard directory is global, so both save and load set it before each use.
         Platform::setPasteboardDirectory(Platform::joinPath(d, "pasteboards"));
         return Platform::Pasteboards::setString("board", value);
       },
       [](const std::string& d) {
         Platform::setPasteboardDirectory(Platform::joinPath(d, "pasteboards"));
         return Platform::Pasteboards::string("board").value_or("");
       }},
  };
  return all;
}

class SavedStoresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list of unsaved files outlives a test; a leftover entry would make the schedule's save
    // report failure.
    Platform::forgetUnsavedFiles();
    Platform::setLogSink([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    // The sink points into this fixture and the hook can hold references to a test's locals, so
    // neither may outlast the test.
    Platform::setLogSink({});
    Platform::beforeAtomicRenameHook = {};
    Platform::forgetUnsavedFiles();
    Platform::setPasteboardDirectory("");
  }

  // Every name in the folders of the test that a writer left behind.
  std::vector<std::string> temporaries() const {
    std::vector<std::string> found;
    // The keychain and the pasteboards keep their files in subfolders, and a temporary file lies
    // beside its target.
    for (const std::string& folder : {dir.path(), dir.file("keychain"), dir.file("pasteboards")}) {
      for (const std::string& name : Platform::listDirectoryNames(folder)) {
        if (name.find(".tmp-") != std::string::npos) found.push_back(name);
      }
    }
    return found;
  }

  TempDir dir;
  std::vector<std::string> log;
};

TEST_F(SavedStoresTest, AWriterKilledBeforeItsRenameLeavesTheOldFileAndNoTemporaryAfterTheNextOpening) {
  for (const Store& store : stores()) {
    SCOPED_TRACE(store.name);
    ASSERT_TRUE(store.save(dir.path(), "old"));
    const std::string path = store.path(dir.path());
    // The writer runs in a child because it kills itself; the hook is set there too, so the
    // parent's own writes are not affected.
    const int status = runInChild([&] {
      Platform::beforeAtomicRenameHook = [&path](const std::string& target) {
        // Fires when the temporary file is written but not yet renamed. Comparing the target
        // leaves other files the store may write alone.
        if (target == path) kill(getpid(), SIGKILL);
      };
      store.save(dir.path(), "new");
      return 0;
    });
    // A child ended by a signal is reported as the negative signal number. A 0 would mean that the
    // hook never fired for this path.
    ASSERT_EQ(status, -SIGKILL);
    EXPECT_EQ(temporaries().size(), 1u);
    // This load does two jobs: it must find the old value, and opening the store removes the
    // temporary file of the dead writer, which the next line checks.
    EXPECT_EQ(store.load(dir.path()), "old");
    EXPECT_THAT(temporaries(), ElementsAre()) << "the abandoned temporary file stays";
  }
}

TEST_F(SavedStoresTest, TheTemporaryFileOfAWriterThatStillRunsIsLeftAlone) {
  const std::string path = dir.file("preferences.json");
  // The name carries the writer's process id. This process is running, so the file must count as
  // being in use, unlike the one left by the killed child above.
  const std::string live = path + ".tmp-" + std::to_string(getpid()) + "-99";
  ASSERT_TRUE(Platform::writeFileAtomically(live, std::string("being written")));
  Platform::UserDefaults store(path);
  EXPECT_TRUE(Platform::pathExists(live));
}

TEST_F(SavedStoresTest, ANestingDeeperThanTheParserGoesIsKeptAsideAndTheStoreStartsEmpty) {
  // JsonCpp's readers stop at 1000 nested levels by default, so 1001 brackets is just past the
  // limit.
  const std::string deep(1001, '[');
  for (const Store& store : stores()) {
    SCOPED_TRACE(store.name);
    log.clear();
    const std::string path = store.path(dir.path());
    // Cuts the file name off, so "d/keychain/items.json" gives "d/keychain". The file is planted
    // before any store has made its folder, so the test must make it.
    ASSERT_TRUE(Platform::makeDirectories(path.substr(0, path.rfind('/'))));
    ASSERT_TRUE(Platform::writeFileAtomically(path, deep));
    EXPECT_EQ(store.load(dir.path()), "");
    // The keychain keeps a damaged file until it has something to add.
    if (std::string(store.name) == "keychain") {
      ASSERT_TRUE(store.save(dir.path(), "new"));
    }
    EXPECT_EQ(Platform::readFile(path + ".corrupt-1"), deep);
    // Exactly one line for each store; for the keychain that covers both the load and the save.
    EXPECT_THAT(log, ElementsAre(HasSubstr(path + ".corrupt-1")));
  }
}

// The folder of each store lies under a file: nothing can be written there.
TEST_F(SavedStoresTest, AFailedSaveIsSaidOnceWithThePathAndTheReasonAndTriedAgain) {
  for (const Store& store : stores()) {
    SCOPED_TRACE(store.name);
    // A regular file stands where the store expects its folder, so no file can be made under it,
    // whatever the user's permissions.
    const std::string blocked = dir.file(std::string("blocked-") + store.name);
    ASSERT_TRUE(Platform::writeFileAtomically(blocked, std::string("a file")));
    const std::string path = store.path(blocked);
    log.clear();
    EXPECT_FALSE(store.save(blocked, "one"));
    EXPECT_FALSE(store.save(blocked, "two"));
    // The second failure adds no line: a path already listed as unsaved is not reported again
    // until it has been saved.
    ASSERT_EQ(log.size(), 1u) << testing::PrintToString(log);
    EXPECT_THAT(log[0], HasSubstr("could not save the " + std::string(store.name) + " " + path + " ("));
    EXPECT_THAT(Platform::unsavedFiles(), ElementsAre(path));

    // The obstacle goes; the next save succeeds and the state is saved again.
    ASSERT_TRUE(Platform::removePath(blocked));
    log.clear();
    // The folder itself is gone now, so the store has to create it before it can write.
    EXPECT_TRUE(store.save(blocked, "three"));
    EXPECT_EQ(store.load(blocked), "three");
    // Also needed by the next round, because the schedule's save counts any unsaved path as a
    // failure.
    EXPECT_THAT(Platform::unsavedFiles(), ElementsAre());
    EXPECT_THAT(log, ElementsAre(HasSubstr("saved again")));
  }
}

// A full disk, as a file-size limit of a few bytes makes it for this process (also for root).
TEST_F(SavedStoresTest, AFullDiskFailsTheSaveWithItsReason) {
  // The limit would hold for the whole process, so it is set in a child. The log and the unsaved
  // list have to be checked there as well, because the parent does not see the child's memory.
  const int status = runInChild([&] {
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Once ignored, the
    // write fails with EFBIG instead, whose text is "File too large".
    signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are both 16 bytes; the value saved below is longer than that on its own.
    const rlimit tiny{16, 16};
    setrlimit(RLIMIT_FSIZE, &tiny);
    Platform::UserDefaults store(dir.file("preferences.json"));
    store.setString("PROGRESS", "more than sixteen bytes of progress");
    const bool failed = !store.synchronize();
    const bool said = log.size() == 1 && log[0].find("File too large") != std::string::npos;
    return failed && said && Platform::unsavedFiles().size() == 1 ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  // Seen from the parent: the failed save left neither a cut-off file nor its temporary one.
  EXPECT_FALSE(Platform::pathExists(dir.file("preferences.json")));
  EXPECT_THAT(temporaries(), ElementsAre());
}

// Something that is not a file where a store keeps its file: made at path, true when made.
struct Obstacle {
  const char* name;
  std::function<bool(const std::string&)> make;
};

bool makeSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must be shorter than the array, so that at least one zero byte of the cleared address
  // remains to end it.
  if (path.size() >= sizeof address.sun_path) return false;
  path.copy(address.sun_path, path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  const bool bound = fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  // bind() made the socket's entry in the folder, and closing the descriptor does not remove it,
  // so the obstacle stays.
  if (fd >= 0) close(fd);
  return bound;
}

// Each store, read first or written first, with a named pipe, a folder or a socket in place of
// its file: no hang (a blocking open of the pipe waited for a writer for ever), the thing is set
// aside once and said, and the store works on.
TEST_F(SavedStoresTest, APipeAFolderOrASocketInPlaceOfTheFileIsSetAsideOnceAndTheStoreWorksOn) {
  const Obstacle obstacles[] = {
      {"named pipe", [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }},
      {"folder", [](const std::string& path) { return Platform::makeDirectories(path); }},
      {"socket", makeSocket},
  };
  // One limit of 60 seconds for all 24 rounds: three obstacles, two orders and four stores. Unless
  // handled, SIGALRM ends the process.
  alarm(60);  // a hang fails the test instead of stalling the run
  for (const Obstacle& obstacle : obstacles) {
    for (const bool readFirst : {true, false}) {
      for (const Store& store : stores()) {
        SCOPED_TRACE(std::string(store.name) + ", " + obstacle.name + (readFirst ? ", read first" : ", written first"));
        // A fresh folder for each round, so the first free name is ".corrupt-1" again.
        TempDir here;
        const std::string path = store.path(here.path());
        ASSERT_TRUE(Platform::makeDirectories(path.substr(0, path.rfind('/'))));
        ASSERT_TRUE(obstacle.make(path));
        log.clear();
        if (readFirst) { EXPECT_EQ(store.load(here.path()), ""); }
        // When written first, this call is the one that meets the obstacle, and it must still
        // succeed.
        EXPECT_TRUE(store.save(here.path(), "kept"));
        EXPECT_EQ(store.load(here.path()), "kept");
        EXPECT_TRUE(Platform::pathExists(path + ".corrupt-1"));
        // The thing itself was moved aside, not replaced by a regular file of the same name.
        EXPECT_FALSE(Platform::isRegularFile(path + ".corrupt-1"));
        // The store is used two or three times in a round, but only the first use finds the
        // obstacle and logs it.
        EXPECT_THAT(log, ElementsAre(HasSubstr(path + " is unreadable")));
        EXPECT_THAT(Platform::unsavedFiles(), ElementsAre());
      }
    }
  }
  // Cancels the pending alarm, which would otherwise go off during a later test.
  alarm(0);
}

TEST_F(SavedStoresTest, AFolderThatCannotHoldSavedStateIsSaid) {
  // A folder that does not exist yet, even two levels deep, is accepted without a log line.
  EXPECT_TRUE(Platform::checkSaveFolder(dir.file("new/folder"), "data folder"));
  EXPECT_THAT(log, ElementsAre());
  ASSERT_TRUE(Platform::writeFileAtomically(dir.file("file"), std::string("x")));
  EXPECT_FALSE(Platform::checkSaveFolder(dir.file("file"), "data folder"));
  EXPECT_THAT(log, ElementsAre(HasSubstr("data folder " + dir.file("file") + " cannot be used (it is not a folder)")));
}

}  // namespace
