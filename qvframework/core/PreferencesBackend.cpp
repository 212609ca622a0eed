/*
 * Forwards each preferences operation to the standard platform user defaults, turning QvString
 * keys and values into std::string on the way in and stored text back into a QvString on the way
 * out. It keeps no values of its own, so caching and kind conversion are left to the caller.
 * Writes go to the store first and are then synchronised on request.
 */
#include "qvframework/core/PreferencesBackend.h"

#include "platform/UserDefaults.h"
#include "qvframework/core/QvString.h"

namespace QvNative {
namespace PreferencesBackend {
namespace {

Platform::UserDefaults& store() { return Platform::UserDefaults::standard(); }

// Runs after the write or removal, so that the synchronisation covers it.
void syncIf(bool sync) {
  if (sync) synchronize();
}

}  // namespace

void setInt(int32_t value, const QvString* key, bool sync) {
  store().setInt32(key->toStdString(), value);
  syncIf(sync);
}

void setInt64(int64_t value, const QvString* key, bool sync) {
  store().setInt64(key->toStdString(), value);
  syncIf(sync);
}

void setFloat(float value, const QvString* key, bool sync) {
  store().setFloat(key->toStdString(), value);
  syncIf(sync);
}

void setDouble(double value, const QvString* key, bool sync) {
  store().setDouble(key->toStdString(), value);
  syncIf(sync);
}

void setBool(bool value, const QvString* key, bool sync) {
  store().setBool(key->toStdString(), value);
  syncIf(sync);
}

void setString(const QvString* value, const QvString* key, bool sync) {
  // A null value is handed over as empty text and does not remove the key.
  store().setString(key->toStdString(), value ? value->toStdString() : std::string());
  syncIf(sync);
}

void remove(const QvString* key, bool sync) {
  store().remove(key->toStdString());
  syncIf(sync);
}

void removeAll(bool sync) {
  store().removeAll();
  syncIf(sync);
}

int32_t getInt(const QvString* key) { return store().getInt32(key->toStdString()); }
int64_t getInt64(const QvString* key) { return store().getInt64(key->toStdString()); }
float getFloat(const QvString* key) { return store().getFloat(key->toStdString()); }
double getDouble(const QvString* key) { return store().getDouble(key->toStdString()); }
bool getBool(const QvString* key) { return store().getBool(key->toStdString()); }

QvString* getString(const QvString* key) {
  const auto text = store().getString(key->toStdString());
  // Only a missing text gives null; a stored empty one still yields a string object.
  return text ? QvString::createWithUtf8(text->data(), static_cast<int32_t>(text->size())) : nullptr;
}

// Asks the platform store alone, so a key that is cached but not yet saved does not count.
bool contains(const QvString* key) { return store().contains(key->toStdString()); }

bool synchronize() { return store().synchronize(); }

}  // namespace PreferencesBackend
}  // namespace QvNative
