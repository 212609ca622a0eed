// The stores of saved state reading any bytes as their file: the preferences, the notification
// schedule, the keychain, a pasteboard and the platform store's products, transactions and key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Keychain.h"
#include "platform/LocalNotifications.h"
#include "platform/Log.h"
#include "platform/Pasteboards.h"
#include "platform/Paths.h"
#include "platform/PaymentQueue.h"
#include "platform/UserDefaults.h"

namespace {

const std::string& folder() {
  static const std::string made = [] {
    char pattern[] = "/tmp/fuzz-saved-stores-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    Platform::setLogSink([](const std::string&) {});
    Platform::setPasteboardDirectory(pattern);
    Platform::setStoreDirectory(pattern);
    return std::string(pattern);
  }();
  return made;
}

// Writes the bytes as the file, lets the store read it, and clears the folder (a store keeps an
// unreadable file aside beside it).
template <class Read>
void readAs(const std::string& name, const std::string& bytes, Read read) {
  const std::string path = Platform::joinPath(folder(), name);
  Platform::writeFileAtomically(path, bytes);
  read(path);
  for (const std::string& left : Platform::listDirectoryNames(folder())) {
    Platform::removePath(Platform::joinPath(folder(), left));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  readAs("preferences.json", bytes, [](const std::string& path) {
    Platform::UserDefaults store(path);
    for (const std::string& key : store.keys()) store.getString(key);
  });
  readAs("local_notifications.json", bytes,
         [](const std::string& path) { Platform::LocalNotificationCenter(path).scheduled(); });
  readAs("items.json", bytes, [](const std::string&) {
    Platform::KeychainItem found;
    Platform::Keychain(folder(), "G").find({{Platform::kKeychainAccount, "a"}}, &found);
  });
  readAs("board.pasteboard", bytes, [](const std::string&) { Platform::Pasteboards::string("board"); });
  readAs("products.json", bytes, [](const std::string&) { Platform::Store::addPayment("com.qvstudio.krel2.coins1"); });
  readAs("transactions.json", bytes, [](const std::string&) {
    for (const Platform::Store::Transaction& transaction : Platform::Store::unfinishedTransactions()) {
      Platform::Store::verifyReceipt(transaction);
    }
    Platform::Store::restoreCompletedTransactions();
    Platform::Store::runPosted();
  });
  readAs("store.key", bytes, [](const std::string&) {
    Platform::Store::Transaction transaction;
    transaction.receipt = "receipt;1;1;p;purchased;00";
    Platform::Store::verifyReceipt(transaction);
  });
  return 0;
}
