/*
 * Gives store tests a Preferences object that can be closed and opened again over the same files,
 * and a keychain file that can be removed, damaged and put back between such runs. Recorder turns
 * the store's callbacks into lines of text, so a test can compare the order and values of what it
 * heard.
 */
#include "tests/game/store/StoreTestSupport.h"

#include "game/store/ProductIds.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "qvframework/core/QvString.h"

namespace {

std::string keychainFile() { return Platform::joinPath(Platform::keychainDirectory(), "items.json"); }

std::string shortOf(const QvString* product) {
  // Keeps what follows the last dot, so "a.b.coins" gives "coins"; a name without a dot comes back
  // whole.
  const std::string full = const_cast<QvString*>(product)->toStdString();
  const auto dot = full.rfind('.');
  return dot == std::string::npos ? full : full.substr(dot + 1);
}

}  // namespace

void StoreTest::SetUp() {
  GameTest::SetUp();
  Platform::UserDefaults::resetStandard();
  store = (new Preferences())->init();
}

void StoreTest::TearDown() {
  qvClear(store);
  GameTest::TearDown();
}

void StoreTest::newRun() {
  // The save comes first, because the object holding this run's values is let go on the next line.
  store->save();
  qvClear(store);
  Platform::UserDefaults::resetStandard();
  forgetRunState();
  store = (new Preferences())->init();
}

void StoreTest::loseKeychain() {
  savedKeychain_ = keychainText();
  Platform::removePath(keychainFile());
}

void StoreTest::breakKeychain() {
  savedKeychain_ = keychainText();
  Platform::writeFileAtomically(keychainFile(), std::string("not a keychain"));
}

void StoreTest::restoreKeychain() {
  // Nothing saved means there was no keychain text to put back, so no empty file is made. A second
  // lose or break before this call would overwrite the saved text.
  if (!savedKeychain_.empty()) Platform::writeFileAtomically(keychainFile(), savedKeychain_);
}

std::string StoreTest::keychainText() const { return Platform::readFile(keychainFile()).value_or(""); }

QvString* StoreTest::item(const std::string& shortKey) { return makeProductId(QvString::createWithStdString(shortKey)); }

QvString* StoreTest::companionOf(const std::string& shortKey) { return PurchaseHelper::hashKeyFor(item(shortKey)); }

Recorder::Recorder(std::string name) : name_(std::move(name)) {
  // The three lists are given this object's address, so the destructor has to leave all of them.
  PurchaseHelper::addAmountChangedDelegate(this);
  PurchaseHelper::addStateChangedDelegate(this);
  EnergyHelper::addListener(this);
}

Recorder::~Recorder() {
  PurchaseHelper::removeAmountChangedDelegate(this);
  PurchaseHelper::removeStateChangedDelegate(this);
  EnergyHelper::removeListener(this);
}

void Recorder::purchaseAmountChanged(const QvString* product, int32_t amount) {
  record("amount " + shortOf(product) + " " + std::to_string(amount));
}

void Recorder::purchaseStateChanged(const QvString* product, int32_t state) {
  record("state " + shortOf(product) + " " + std::to_string(state));
}

void Recorder::energyChanged(int32_t current) { record("energy " + std::to_string(current)); }

void Recorder::record(const std::string& line) {
  calls.push_back(line);
  // Several recorders can share one list, which keeps the order between them: name "A" turns
  // "energy 5" into "A energy 5".
  if (shared) shared->push_back(name_ + " " + line);
}
