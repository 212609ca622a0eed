/*
 * Keeps typed values in a multimap keyed by string hash and moves them to and from the platform
 * store through the Backend functions. Setters get their slot from entryToSet, which applies the
 * fill-in rule before entryFor finds or creates the entry; getters look in the cache first,
 * convert when the kind differs, and ask the backend only on a miss. Each entry owns a reference
 * to its key and, for strings, to its value, so every path that drops an entry has to release
 * both.
 */
#include "qvframework/core/Preferences.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "qvframework/core/PreferencesBackend.h"
#include "qvframework/core/QvString.h"

namespace Backend = QvNative::PreferencesBackend;

Preferences* Preferences::sharedInstance = nullptr;

Preferences* Preferences::init() {
  QvObject::init();
  sharedInstance = this;
  // Counts this launch in the cache alone; the new number reaches the platform store with the next
  // save.
  addToInt(U"PREFS_LAUNCHES_COUNT"_qs);
  return this;
}

int32_t Preferences::addToInt(QvString* key, int64_t amount) {
  // Both clamps are needed: this one keeps the 64-bit sum from overflowing when amount is huge,
  // the next brings the sum back into range. A count of 2147483647 plus 1 gives 2147483648 here
  // and is stored as 2147483647.
  const int64_t sum = static_cast<int64_t>(getInt(key)) + std::clamp<int64_t>(amount, INT32_MIN, INT32_MAX);
  const auto count = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
  setInt(count, key, false);
  return count;
}

void Preferences::dealloc() {
  // If a later instance has taken over the pointer, it stays in place.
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
  // Different keys can share a hash, so the text decides among the candidates. The cast has to
  // match the one entryFor uses when it inserts, or entries would not be found again.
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

Preferences::EntryView Preferences::viewOf(const Entry& entry) {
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
  return view;
}

void Preferences::forEachEntry(const std::function<void(const EntryView&)>& visit) const {
  for (const auto& [hash, entry] : cache_) visit(viewOf(entry));
}

int64_t Preferences::integerOf(const Entry& entry) {
  const EntryView view = viewOf(entry);
  switch (entry.kind) {
    case kFloat:
    case kDouble:
      // Saturating: reals outside the integer range are not undefined.
      if (!(view.real == view.real)) return 0;
      // The literal rounds to 2^63 as a double, so >= also stops 2^63 itself, which does not fit
      // in an int64_t.
      if (view.real >= 9223372036854775807.0) return INT64_MAX;
      if (view.real <= -9223372036854775808.0) return INT64_MIN;
      return static_cast<int64_t>(view.real);
    // Reads the leading number only: "12abc" gives 12 and "abc" gives 0.
    case kString: return view.text ? std::strtoll(view.text->toStdString().c_str(), nullptr, 10) : 0;
    default: return view.integer;
  }
}

double Preferences::realOf(const Entry& entry) {
  const EntryView view = viewOf(entry);
  switch (entry.kind) {
    case kFloat:
    case kDouble: return view.real;
    case kString: return view.text ? std::strtod(view.text->toStdString().c_str(), nullptr) : 0;
    default: return static_cast<double>(view.integer);
  }
}

void Preferences::beginFillingIn() {
  fillingIn_ = true;
  filledIn_.clear();
}

std::set<std::string> Preferences::endFillingIn() {
  fillingIn_ = false;
  // The set is moved out to the caller; the next beginFillingIn clears whatever the move leaves
  // behind.
  return std::move(filledIn_);
}

Preferences::Entry* Preferences::entryToSet(QvString* key, Kind kind) {
  if (fillingIn_) {
    const Entry* entry = find(key);
    // Null makes the setter skip its write. An entry that only a read has cached does not block
    // the fill-in, since reading a missing key caches a zero. Within one fill-in the first value
    // set for a key wins, because it marks the entry as set.
    if ((entry && entry->setThisRun) || Backend::contains(key)) return nullptr;
    filledIn_.insert(key->toStdString());
  }
  Entry& entry = entryFor(key, kind);
  entry.setThisRun = true;
  return &entry;
}

Preferences::Entry& Preferences::entryFor(QvString* key, Kind kind) {
  if (Entry* entry = find(key)) {
    // A key written with another kind than before takes the new kind.
    if (entry->kind != kind) {
      // The old string is released while the union still holds its pointer. Zeroing then matters
      // when the new kind is a string: after an int 7, qvAssign would otherwise take the 7 for an
      // old string to release.
      releaseValue(*entry);
      entry->kind = kind;
      entry->value.i64 = 0;
    }
    return *entry;
  }
  Entry entry;
  entry.key = qvRetain(key);
  entry.kind = kind;
  // Multimap nodes do not move, so the returned reference survives later insertions and ends only
  // when this entry is erased.
  return cache_.emplace(static_cast<int32_t>(key->hash()), entry)->second;
}

void Preferences::finishSet(bool commit) {
  // A commit writes the whole cache, not just the key being set, and it happens even when a
  // fill-in skipped the write.
  if (commit) save();
}

void Preferences::setInt(int32_t value, QvString* key, bool commit) {
  if (Entry* entry = entryToSet(key, kInt)) entry->value.i32 = value;
  finishSet(commit);
}

void Preferences::setInt64(int64_t value, QvString* key, bool commit) {
  if (Entry* entry = entryToSet(key, kInt64)) entry->value.i64 = value;
  finishSet(commit);
}

void Preferences::setFloat(float value, QvString* key, bool commit) {
  if (Entry* entry = entryToSet(key, kFloat)) entry->value.f = value;
  finishSet(commit);
}

void Preferences::setDouble(double value, QvString* key, bool commit) {
  if (Entry* entry = entryToSet(key, kDouble)) entry->value.d = value;
  finishSet(commit);
}

void Preferences::setBool(bool value, QvString* key, bool commit) {
  if (Entry* entry = entryToSet(key, kBool)) entry->value.b = value;
  finishSet(commit);
}

void Preferences::setString(QvString* value, QvString* key, bool commit) {
  // qvAssign retains before releasing: storing the same string again keeps it alive.
  if (Entry* entry = entryToSet(key, kString)) qvAssign(entry->value.s, value);
  finishSet(commit);
}

void Preferences::removeKey(QvString* key, bool commit) {
  const auto range = cache_.equal_range(static_cast<int32_t>(key->hash()));
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second.key->isEqualToString(key)) {
      // The copy keeps the two owned pointers at hand after erase has destroyed the node. One
      // match is enough, because entryFor never adds a second entry for an equal key.
      Entry entry = it->second;
      cache_.erase(it);
      releaseValue(entry);
      qvRelease(entry.key);
      break;
    }
  }
  // The key has to leave both places: a cached entry left behind would be written back by the next
  // save.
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

// A key not cached yet caches what the platform store holds, filling in or not: that changes
// nothing the store holds.
int32_t Preferences::getInt(QvString* key) {
  if (const Entry* entry = find(key)) {
    // An entry of another kind is cut to its low 32 bits, not clamped: a cached int64 of
    // 4294967301 reads as 5.
    return entry->kind == kInt ? entry->value.i32 : static_cast<int32_t>(static_cast<uint64_t>(integerOf(*entry)));
  }
  return entryFor(key, kInt).value.i32 = Backend::getInt(key);
}

int64_t Preferences::getInt64(QvString* key) {
  if (const Entry* entry = find(key)) return entry->kind == kInt64 ? entry->value.i64 : integerOf(*entry);
  return entryFor(key, kInt64).value.i64 = Backend::getInt64(key);
}

float Preferences::getFloat(QvString* key) {
  if (const Entry* entry = find(key)) return entry->kind == kFloat ? entry->value.f : static_cast<float>(realOf(*entry));
  return entryFor(key, kFloat).value.f = Backend::getFloat(key);
}

double Preferences::getDouble(QvString* key) {
  if (const Entry* entry = find(key)) return entry->kind == kDouble ? entry->value.d : realOf(*entry);
  return entryFor(key, kDouble).value.d = Backend::getDouble(key);
}

bool Preferences::getBool(QvString* key) {
  if (const Entry* entry = find(key)) {
    if (entry->kind == kBool) return entry->value.b;
    // Strings are judged by their leading integer, so the text "0.5" is false while a cached float
    // 0.5 is true.
    return entry->kind == kString ? integerOf(*entry) != 0 : realOf(*entry) != 0;
  }
  return entryFor(key, kBool).value.b = Backend::getBool(key);
}

QvString* Preferences::getString(QvString* key) {
  if (const Entry* entry = find(key)) {
    if (entry->kind == kString) return entry->value.s;
    const EntryView view = viewOf(*entry);
    if (entry->kind != kFloat && entry->kind != kDouble) return QvString::stringWithLongLong(view.integer);
    char text[32];
    // 17 significant digits are enough to get the same double back when parsed, so 0.1 becomes
    // "0.10000000000000001". The longest result, about 24 characters, fits the buffer. The entry
    // itself keeps its numeric kind.
    std::snprintf(text, sizeof text, "%.17g", view.real);
    return QvString::createWithStdString(text);
  }
  QvString* value = Backend::getString(key);
  if (value) qvAssign(entryFor(key, kString).value.s, value);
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

// Flushes only what the platform store already has; values that are still just in the cache need
// save().
void Preferences::synchronize() { Backend::synchronize(); }

int32_t Preferences::getLaunchesCount() { return getInt(U"PREFS_LAUNCHES_COUNT"_qs); }
