/*
 * Stores items as one JSON document and reads it afresh on each call, so a change by another
 * process is seen at once. add takes a file lock, then reads, checks for a duplicate and writes
 * the whole list back; find reads without the lock and takes it only when the store cannot be
 * read. Both move such a store aside before they go on with an empty one.
 */
#include "platform/Keychain.h"

#include <fcntl.h>
#include <json/json.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/BundleInfo.h"
#include "platform/FileSystem.h"
#include "platform/JsonText.h"
#include "platform/Paths.h"
#include "platform/SavedFile.h"

namespace Platform {
namespace {

constexpr int kFormat = 1;
constexpr const char* kHexDigits = "0123456789abcdef";

// Two digits per byte, high half first, so that any bytes fit in a JSON string: 0x4F becomes "4f".
std::string toHex(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  // Unsigned, since a negative char would give a negative index into the digits from 0x80 on.
  for (unsigned char byte : bytes) {
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 15];
  }
  return text;
}

// Takes only the lowercase digits toHex writes; -1 makes fromHex refuse the rest, "4F" included.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> fromHex(const std::string& text) {
  // An odd length leaves the last digit without a partner. Empty text passes and gives empty data.
  if (text.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = hexValue(text[i]), low = hexValue(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

SavedFile itemsFile(const std::string& path) {
  return SavedFile(path, "keychain", 0600, "what is added to it lasts for this run only");
}

// nullopt when the file exists but is not a keychain store; a missing file is an empty store.
std::optional<std::vector<KeychainItem>> readItems(const std::string& path) {
  const SavedFile::Contents contents = itemsFile(path).read();
  if (contents.status != SavedFile::Status::Read) {
    // Kept apart from a missing file: taken as empty, the store would be overwritten by the next
    // add.
    if (contents.status == SavedFile::Status::Unreadable) return std::nullopt;
    return std::vector<KeychainItem>();
  }
  Json::Value root;
  std::string errors;
  // isObject comes before the lookups, which need an object. A missing format counts as 0 and is
  // refused.
  if (!parseJson(contents.bytes, root, errors) || !root.isObject() || root.get("format", 0) != kFormat ||
      !root["items"].isArray()) {
    return std::nullopt;
  }
  std::vector<KeychainItem> items;
  for (const Json::Value& entry : root["items"]) {
    // One bad entry refuses the whole store: if it were skipped, the next add would write the list
    // back without it.
    if (!entry.isObject() || !entry["attributes"].isObject() || !entry["data"].isString()) return std::nullopt;
    KeychainItem item;
    for (const std::string& name : entry["attributes"].getMemberNames()) {
      const Json::Value& value = entry["attributes"][name];
      if (!value.isString()) return std::nullopt;
      item.attributes[name] = value.asString();
    }
    const std::optional<std::string> data = fromHex(entry["data"].asString());
    if (!data) return std::nullopt;
    item.data = *data;
    items.push_back(std::move(item));
  }
  return items;
}

// Replaces the whole store, so the caller must hold the directory lock since reading the items;
// otherwise an addition by another process in between is lost.
bool writeItems(const std::string& path, const std::vector<KeychainItem>& items) {
  Json::Value root(Json::objectValue);
  root["format"] = kFormat;
  root["items"] = Json::Value(Json::arrayValue);
  for (const KeychainItem& item : items) {
    Json::Value entry(Json::objectValue);
    entry["attributes"] = Json::Value(Json::objectValue);
    for (const auto& [name, value] : item.attributes) entry["attributes"][name] = value;
    entry["data"] = toHex(item.data);
    root["items"].append(entry);
  }
  Json::StreamWriterBuilder builder;
  builder["indentation"] = " ";
  return itemsFile(path).write(Json::writeString(builder, root) + "\n");
}

// An absent attribute reads as an empty one, so sameIdentity does not tell the two apart.
std::string attribute(const KeychainItem& item, const char* name) {
  const auto it = item.attributes.find(name);
  return it == item.attributes.end() ? std::string() : it->second;
}

// Data and the other attributes do not count: an item that differs only in its data is still a
// duplicate.
bool sameIdentity(const KeychainItem& a, const KeychainItem& b) {
  for (const char* name : {kKeychainClass, kKeychainAccount, kKeychainService, kKeychainAccessGroup}) {
    if (attribute(a, name) != attribute(b, name)) return false;
  }
  return true;
}

// Holds an exclusive lock on the directory's lock file while it lives.
class DirectoryLock {
 public:
  // The lock has a file of its own because a lock on items.json would stay with the old file when
  // that is replaced. O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor
  // and, with it, the lock.
  explicit DirectoryLock(const std::string& directory)
      : fd_(::open(joinPath(directory, "items.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    // Waits until another holder lets go. On failure fd_ becomes -1, the one sign of a lock not
    // held.
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
    if (fd_ < 0) error_ = std::strerror(errno);
  }
  ~DirectoryLock() {
    // Closing releases the lock; the file stays for the next holder.
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor and end the lock early.
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  bool held() const { return fd_ >= 0; }
  const std::string& error() const { return error_; }

 private:
  int fd_;
  std::string error_;
};

}  // namespace

Keychain Keychain::standard() {
  return Keychain(keychainDirectory(), appIdentifierPrefix() + "." + bundleInfoValue(kBundleIdentifierKey));
}

Keychain::Keychain(const std::string& directory, std::string defaultAccessGroup)
    : directory_(directory), path_(joinPath(directory, "items.json")), defaultAccessGroup_(std::move(defaultAccessGroup)) {}

KeychainStatus Keychain::find(const KeychainAttributes& query, KeychainItem* found) const {
  // Reading without the lock relies on writes being atomic.
  std::optional<std::vector<KeychainItem>> items = readItems(path_);
  if (!items) items = setAsideUnreadable();
  if (!items) return KeychainStatus::Failed;
  for (const KeychainItem& item : *items) {
    bool matches = true;
    // An attribute the item lacks is a mismatch even when the query's value is empty. An empty
    // query matches the first item.
    for (const auto& [name, value] : query) {
      const auto it = item.attributes.find(name);
      if (it == item.attributes.end() || it->second != value) {
        matches = false;
        break;
      }
    }
    if (!matches) continue;
    // found may be null when only the status matters.
    if (found) *found = item;
    return KeychainStatus::Success;
  }
  return KeychainStatus::ItemNotFound;
}

std::optional<std::vector<KeychainItem>> Keychain::setAsideUnreadable() const {
  // Another run may be replacing the store: look again under the lock before moving it.
  const DirectoryLock lock(directory_);
  if (!lock.held()) return std::nullopt;
  if (std::optional<std::vector<KeychainItem>> items = readItems(path_)) return items;
  return setAsideUnderLock();
}

// The caller must already hold a DirectoryLock. add calls this rather than setAsideUnreadable
// because a second lock, opened separately, would wait forever for the first, even within one
// process.
std::optional<std::vector<KeychainItem>> Keychain::setAsideUnderLock() const {
  itemsFile(path_).setAside("not a keychain", "starting a new one");
  // Still there means the move failed; nullopt then keeps add from writing over it.
  if (pathExists(path_)) return std::nullopt;
  return std::vector<KeychainItem>();
}

KeychainStatus Keychain::add(KeychainItem item) {
  // Filled in before the duplicate check, since the group is part of an item's identity.
  if (attribute(item, kKeychainAccessGroup).empty()) item.attributes[kKeychainAccessGroup] = defaultAccessGroup_;
  // Comes before the lock, whose file lives in this directory.
  if (!makeDirectories(directory_)) {
    itemsFile(path_).writeFailed("its folder cannot be made");
    return KeychainStatus::Failed;
  }
  // Another run may add at the same time: read, add and write under one lock.
  const DirectoryLock lock(directory_);
  if (!lock.held()) {
    itemsFile(path_).writeFailed("its lock file cannot be had: " + lock.error());
    return KeychainStatus::Failed;
  }
  std::optional<std::vector<KeychainItem>> items = readItems(path_);
  if (!items) items = setAsideUnderLock();
  if (!items) return KeychainStatus::Failed;
  for (const KeychainItem& existing : *items) {
    if (sameIdentity(existing, item)) return KeychainStatus::DuplicateItem;
  }
  items->push_back(std::move(item));
  return writeItems(path_, *items) ? KeychainStatus::Success : KeychainStatus::Failed;
}

}  // namespace Platform
