#include "qvframework/core/DeviceUUID.h"

#include <cstdio>

#include "qvframework/core/AppConfiguration.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"

namespace {

QvString* cachedUUID = nullptr;

}  // namespace

QvString* DeviceUUID::getUUID() {
  if (cachedUUID) return cachedUUID;
  Platform::Keychain keychain = Platform::Keychain::standard();
  const Platform::KeychainAttributes query = keyChainSearchDict();
  Platform::KeychainItem item;
  if (keychain.find(query, &item) != Platform::KeychainStatus::Success) {
    item.attributes = query;
    item.data = createNewUUID()->toStdString();
    // Another run that got there first wins, so both go on with the same identifier. Any
    // other failure leaves the new UUID to this run; the next launch makes another.
    if (keychain.add(item) == Platform::KeychainStatus::DuplicateItem) keychain.find(query, &item);
  }
  cachedUUID = qvRetain(QvString::createWithStdString(item.data));
  return cachedUUID;
}

Platform::KeychainAttributes DeviceUUID::keyChainSearchDict() {
  Platform::KeychainAttributes attributes = {
      {Platform::kKeychainClass, Platform::kKeychainClassGenericPassword},
      {Platform::kKeychainGeneric, "id"},
      {Platform::kKeychainAccessible, Platform::kKeychainAccessibleAlwaysThisDeviceOnly},
  };
  // Without the prefix the group cannot be named; the item then lives in the default group.
  if (QvString* seed = bundleSeedID()) {
    attributes[Platform::kKeychainAccessGroup] =
        seed->toStdString() + "." + QvF::AppConfiguration::instance().makerDomain + ".id";
  }
  return attributes;
}

QvString* DeviceUUID::createNewUUID() {
  uint8_t bytes[16] = {};
  for (int i = 0; i < 16; i += 4) {
    const uint32_t value = QvF::Random::next32();
    for (int k = 0; k < 4; ++k) bytes[i + k] = static_cast<uint8_t>(value >> (8 * k));
  }
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4: random
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // the standard variant
  char text[37] = {};
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return QvString::createWithStdString(text);
}

QvString* DeviceUUID::bundleSeedID() {
  Platform::Keychain keychain = Platform::Keychain::standard();
  const Platform::KeychainAttributes probe = {
      {Platform::kKeychainClass, Platform::kKeychainClassGenericPassword},
      {Platform::kKeychainAccount, "bundleSeedID"},
      {Platform::kKeychainService, ""},
  };
  Platform::KeychainItem item;
  Platform::KeychainStatus status = keychain.find(probe, &item);
  // A damaged keychain fails the search; adding sets it aside and starts a new one. Without the
  // seed the identifier would be filed under another group and missed at the next launch.
  if (status != Platform::KeychainStatus::Success) {
    item.attributes = probe;
    keychain.add(item);
    // Read back even when another run added it first: the keychain filled in the group.
    status = keychain.find(probe, &item);
  }
  if (status != Platform::KeychainStatus::Success) return nullptr;
  const std::string group = item.attributes[Platform::kKeychainAccessGroup];
  return QvString::createWithStdString(group.substr(0, group.find('.')));
}

void DeviceUUID::forgetCachedUUID() { qvClear(cachedUUID); }
