/*
 * Isolates engine tests that share process-wide state, and runs code in a child process. The
 * fixture's two TempDir members exist before SetUp and go after TearDown, so the folders outlast
 * every use the fixture makes of them.
 */
#include "tests/support/TestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/LocalNotifications.h"
#include "platform/Paths.h"
#include "platform/PaymentQueue.h"
#include "platform/SavedFile.h"
#include "platform/UserDefaults.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/QvAutoreleasePool.h"

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "krel2-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the string must be writable and holds the real path
  // afterwards.
  if (!mkdtemp(pattern.data())) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  // KREL2_KEEP_TEMP=1 keeps the folders of a failing run for a look.
  if (std::getenv("KREL2_KEEP_TEMP")) return;
  std::error_code error;
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::filesystem::remove_all(path_, error);
}

void EngineTest::SetUp() {
  // As the program's launch does first: objects made by static initialisers (the resource
  // catalogue's strings) leave the pool without being released, once per process.
  static const bool launched = (QvAutoreleasePool::drain(false), true);
  (void)launched;
  QvAutoreleasePool::drainAndRelease();
  Platform::setDataDirectory(dataDir.path());
  Platform::setKeychainDirectory(deviceDir.file("keychain"));
  Platform::setPasteboardDirectory(deviceDir.file("pasteboards"));
  Platform::setStoreDirectory(deviceDir.file("store"));
  Platform::Store::reset();
  Platform::UserDefaults::resetStandard();
  Platform::LocalNotificationCenter::resetStandard();
  Platform::setLaunchOptions({});
  Platform::forgetUnsavedFiles();
  QvNative::forgetCachedDeviceInfo();
}

void EngineTest::TearDown() {
  // Drained before the folders are unset, so destructors run by the pool still find this test's
  // paths.
  QvAutoreleasePool::drainAndRelease();
  QvNative::forgetCachedDeviceInfo();
  Platform::UserDefaults::resetStandard();
  Platform::LocalNotificationCenter::resetStandard();
  Platform::setLaunchOptions({});
  Platform::setDataDirectory("");
  Platform::setKeychainDirectory("");
  Platform::setPasteboardDirectory("");
  Platform::setStoreDirectory("");
  Platform::Store::reset();
}

// Flushing before the fork keeps the child from inheriting buffered output. _exit skips exit
// handlers and stdio flushing, so fn must flush what it prints. Only the low eight bits of its
// result survive: 256 comes back as 0, -1 as 255.
int runInChild(const std::function<int()>& fn) {
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) _exit(fn());
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return -WTERMSIG(status);
  return WEXITSTATUS(status);
}
