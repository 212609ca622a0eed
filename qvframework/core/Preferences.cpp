#include "qvframework/core/Preferences.h"

#include "qvframework/core/PreferencesBackend.h"
#include "qvframework/core/QvString.h"

namespace Backend = QvNative::PreferencesBackend;

Preferences* Preferences::sharedInstance = nullptr;

Preferences* Preferences::init() {
  QvObject::init();
  sharedInstance = this;
  QvString* launches = U"PREFS_LAUNCHES_COUNT"_qs;
  setInt(getInt(launches) + 1, launches, false);
  return this;
}

void Preferences::dealloc() {
  if (sharedInstance == this) sharedInstance = nullptr;
  for (auto& [hash, entry] : cache_) {
    releaseValue(entry);
    qvRelease(entry.key);
  }
  cache_.clear();
  QvObject::dealloc();
}

void Preferences::releaseValue(Entry& entry) {
  if (entry.kind == kString) qvClear(entry.value.s);
}

const Preferences::Entry* Preferences::find(QvString* key) const {
  const auto range = cache_.equal_range(static_cast<int32_t>(key->hash()));
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second.key->isEqualToString(key)) return &it->second;
  }
  return nullptr;
}

Preferences::Entry* Preferences::find(QvString* key) {
  return const_cast<Entry*>(static_cast<const Preferences*>(this)->find(key));
}

bool Preferences::isCached(QvString* key) const { return find(key) != nullptr; }

void Preferences::forEachEntry(const std::function<void(const EntryView&)>& visit) const {
  for (const auto& [hash, entry] : cache_) {
    EntryView view;
    view.key = entry.key;
    view.kind = entry.kind;
    switch (entry.kind) {
      case kInt: view.integer = entry.value.i32; break;
      case kInt64: view.integer = entry.value.i64; break;
      case kFloat: view.real = entry.value.f; break;
      case kDouble: view.real = entry.value.d; break;
      case kBool: view.integer = entry.value.b ? 1 : 0; break;
      case kString: view.text = entry.value.s; break;
    }
    visit(view);
  }
}

Preferences::Entry& Preferences::entryFor(QvString* key, Kind kind) {
  if (Entry* entry = find(key)) {
    // A key written with another kind than before takes the new kind.
    if (entry->kind != kind) {
      releaseValue(*entry);
      entry->kind = kind;
      entry->value.i64 = 0;
    }
    return *entry;
  }
  Entry entry;
  entry.key = qvRetain(key);
  entry.kind = kind;
  return cache_.emplace(static_cast<int32_t>(key->hash()), entry)->second;
}

void Preferences::finishSet(bool commit) {
  if (commit) save();
}

void Preferences::setInt(int32_t value, QvString* key, bool commit) {
  entryFor(key, kInt).value.i32 = value;
  finishSet(commit);
}

void Preferences::setInt64(int64_t value, QvString* key, bool commit) {
  entryFor(key, kInt64).value.i64 = value;
  finishSet(commit);
}

void Preferences::setFloat(float value, QvString* key, bool commit) {
  entryFor(key, kFloat).value.f = value;
  finishSet(commit);
}

void Preferences::setDouble(double value, QvString* key, bool commit) {
  entryFor(key, kDouble).value.d = value;
  finishSet(commit);
}

void Preferences::setBool(bool value, QvString* key, bool commit) {
  entryFor(key, kBool).value.b = value;
  finishSet(commit);
}

void Preferences::setString(QvString* value, QvString* key, bool commit) {
  // qvAssign retains before releasing: storing the same string again keeps it alive.
  qvAssign(entryFor(key, kString).value.s, value);
  finishSet(commit);
}

void Preferences::removeKey(QvString* key, bool commit) {
  const auto range = cache_.equal_range(static_cast<int32_t>(key->hash()));
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second.key->isEqualToString(key)) {
      Entry entry = it->second;
      cache_.erase(it);
      releaseValue(entry);
      qvRelease(entry.key);
      break;
    }
  }
  Backend::remove(key, commit);
}

void Preferences::removeAll(bool commit) {
  for (auto& [hash, entry] : cache_) {
    releaseValue(entry);
    qvRelease(entry.key);
  }
  cache_.clear();
  Backend::removeAll(commit);
}

int32_t Preferences::getInt(QvString* key) {
  if (const Entry* entry = find(key); entry && entry->kind == kInt) return entry->value.i32;
  const int32_t value = Backend::getInt(key);
  setInt(value, key, false);
  return value;
}

int64_t Preferences::getInt64(QvString* key) {
  if (const Entry* entry = find(key); entry && entry->kind == kInt64) return entry->value.i64;
  const int64_t value = Backend::getInt64(key);
  setInt64(value, key, false);
  return value;
}

float Preferences::getFloat(QvString* key) {
  if (const Entry* entry = find(key); entry && entry->kind == kFloat) return entry->value.f;
  const float value = Backend::getFloat(key);
  setFloat(value, key, false);
  return value;
}

double Preferences::getDouble(QvString* key) {
  if (const Entry* entry = find(key); entry && entry->kind == kDouble) return entry->value.d;
  const double value = Backend::getDouble(key);
  setDouble(value, key, false);
  return value;
}

bool Preferences::getBool(QvString* key) {
  if (const Entry* entry = find(key); entry && entry->kind == kBool) return entry->value.b;
  const bool value = Backend::getBool(key);
  setBool(value, key, false);
  return value;
}

QvString* Preferences::getString(QvString* key) {
  if (const Entry* entry = find(key); entry && entry->kind == kString) return entry->value.s;
  QvString* value = Backend::getString(key);
  if (value) setString(value, key, false);
  return value;
}

void Preferences::save() {
  for (const auto& [hash, entry] : cache_) {
    switch (entry.kind) {
      case kInt: Backend::setInt(entry.value.i32, entry.key, false); break;
      case kInt64: Backend::setInt64(entry.value.i64, entry.key, false); break;
      case kFloat: Backend::setFloat(entry.value.f, entry.key, false); break;
      case kDouble: Backend::setDouble(entry.value.d, entry.key, false); break;
      case kBool: Backend::setBool(entry.value.b, entry.key, false); break;
      case kString: Backend::setString(entry.value.s, entry.key, false); break;
    }
  }
  Backend::synchronize();
}

void Preferences::synchronize() { Backend::synchronize(); }

int32_t Preferences::getLaunchesCount() { return getInt(U"PREFS_LAUNCHES_COUNT"_qs); }
