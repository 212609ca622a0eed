/*
 * Maps key objects to value objects with a doubly linked list that is searched from the newest
 * entry. Writes end in setObjectForKey, which removes an equal key before inserting, so a key that
 * can be found occurs once. Insertion and removal are virtual, which lets the weak variant change
 * who owns the keys while sharing the rest. JSON objects are converted into this form recursively,
 * and toJson writes back only the flat part.
 */
#include "qvframework/core/QvDictionary.h"

#include <json/json.h>

#include <cmath>
#include <vector>

#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"

QvDictionary* QvDictionary::create() { return qvAutorelease(new QvDictionary()); }

QvDictionary* QvDictionary::createWithDictionary(const QvDictionary* other) {
  return qvAutorelease((new QvDictionary())->initWithDictionary(other));
}

QvDictionary* QvDictionary::createWithJson(const Json::Value& object) {
  return qvAutorelease((new QvDictionary())->initWithJson(object));
}

// Clearing happens here and not in a destructor because virtual calls still reach the subclass.
// From the base destructor, the base removeEntry would run and release keys that a weak dictionary
// never retained.
void QvDictionary::dealloc() {
  removeAllObjects();
  QvObject::dealloc();
}

// Takes over the entry and whatever references the caller stored in it; nothing is retained here.
// The first entry becomes both head and tail.
void QvDictionary::insertEntry(Entry* entry) {
  entry->previous = nullptr;
  entry->next = head_;
  if (head_) head_->previous = entry;
  head_ = entry;
  if (!tail_) tail_ = entry;
  ++count_;
}

// Unlinks the entry and corrects the count before releasing anything, because a release may run a
// dealloc that looks at this dictionary again. The key passed to a removal may be freed here if
// the entry held its last reference.
void QvDictionary::removeEntry(Entry* entry) {
  if (entry->previous) entry->previous->next = entry->next;
  if (entry->next) entry->next->previous = entry->previous;
  if (head_ == entry) head_ = entry->next;
  if (tail_ == entry) tail_ = entry->previous;
  --count_;
  qvRelease(entry->key);
  qvRelease(entry->value);
  delete entry;
}

// Linear search, so the cost grows with the number of entries. The stored key is the receiver of
// isEqual, so its class decides what counts as equal; entries with a null key are passed over.
QvDictionary::Entry* QvDictionary::findEntry(const QvObject* key) const {
  for (Entry* entry = head_; entry; entry = entry->next) {
    if (entry->key && entry->key->isEqual(key)) return entry;
  }
  return nullptr;
}

void QvDictionary::setObjectsForKeys(QvObject* const* values, QvObject* const* keys, int32_t n) {
  for (int32_t i = 0; i < n; ++i) setObjectForKey(values[i], keys[i]);
}

// The count of values sets the number of pairs, so keys needs at least as many items.
QvDictionary* QvDictionary::initWithObjectsForKeys(const QvArrayBase* values, const QvArrayBase* keys) {
  init();
  for (int32_t i = 0; i < values->count(); ++i) setObjectForKey(values->objectAt(i), keys->objectAt(i));
  return this;
}

// Copies references to the same keys and values, not the objects themselves. Pairs are read from
// head to tail and each one is inserted at the head, so the copy lists them in reverse: c, b, a
// becomes a, b, c.
QvDictionary* QvDictionary::initWithDictionary(const QvDictionary* other) {
  init();
  std::vector<QvObject*> values(static_cast<std::size_t>(other->count()));
  std::vector<QvObject*> keys(values.size());
  other->getObjectsAndKeys(values.data(), keys.data());
  setObjectsForKeys(values.data(), keys.data(), other->count());
  return this;
}

QvDictionary* QvDictionary::initWithObjectsAndKeys(int32_t n, QvObject* const* elements) {
  init();
  // An unpaired last element is ignored: with n = 5, elements 0 to 3 form two pairs and element 4
  // is not used.
  for (int32_t i = 0; i + 1 < n; i += 2) setObjectForKey(elements[i], elements[i + 1]);
  return this;
}

QvObject* QvDictionary::objectForKey(const QvObject* key) const {
  Entry* entry = findEntry(key);
  return entry ? entry->value : nullptr;
}

// Either array may be null when only the other half is wanted. The pointers are not retained, so
// they last only as long as something else holds the objects.
void QvDictionary::getObjectsAndKeys(QvObject** values, QvObject** keys) const {
  int32_t i = 0;
  for (Entry* entry = head_; entry; entry = entry->next, ++i) {
    if (values) values[i] = entry->value;
    if (keys) keys[i] = entry->key;
  }
}

// Order does not matter, since each key is looked up in the other dictionary. With equal counts
// and distinct keys, checking in one direction is enough.
bool QvDictionary::isEqualToDictionary(const QvDictionary* other) const {
  if (!other || other->count() != count_) return false;
  for (Entry* entry = head_; entry; entry = entry->next) {
    QvObject* theirs = other->objectForKey(entry->key);
    if (!theirs || !theirs->isEqual(entry->value)) return false;
  }
  return true;
}

QvArray<QvObject>* QvDictionary::allKeys() const {
  auto* keys = QvArray<QvObject>::create();
  for (Entry* entry = head_; entry; entry = entry->next) keys->addObject(entry->key);
  return keys;
}

QvArray<QvObject>* QvDictionary::allKeysForObject(const QvObject* object) const {
  auto* keys = QvArray<QvObject>::create();
  for (Entry* entry = head_; entry; entry = entry->next) {
    // Compares values with isEqual, so one object can yield several keys; a null object yields an
    // empty array.
    if (object && object->isEqual(entry->value)) keys->addObject(entry->key);
  }
  return keys;
}

QvArray<QvObject>* QvDictionary::allValues() const {
  auto* values = QvArray<QvObject>::create();
  for (Entry* entry = head_; entry; entry = entry->next) values->addObject(entry->value);
  return values;
}

// The capacity is ignored, since list entries are allocated one at a time.
QvDictionary* QvDictionary::initWithCapacity(int32_t) {
  init();
  return this;
}

void QvDictionary::setObjectForKey(QvObject* value, QvObject* key) {
  // Retain before removing: the value or key may be owned only by the entry being replaced.
  qvRetain(value);
  qvRetain(key);
  // Dropping the equal key first keeps keys distinct and moves a key that is set again to the
  // head.
  removeObjectForKey(key);
  // The entry takes over the two references retained above; removeEntry gives them back.
  insertEntry(new Entry{key, value, nullptr, nullptr});
}

void QvDictionary::addEntriesFromDictionary(const QvDictionary* other) {
  for (Entry* entry = other->head_; entry; entry = entry->next) setObjectForKey(entry->value, entry->key);
}

void QvDictionary::setDictionary(const QvDictionary* other) {
  // Without this test, clearing the receiver would also empty the source before it is copied.
  if (other == this) return;
  removeAllObjects();
  addEntriesFromDictionary(other);
}

void QvDictionary::removeObjectForKey(const QvObject* key) {
  if (Entry* entry = findEntry(key)) removeEntry(entry);
}

void QvDictionary::removeAllObjects() {
  while (head_) removeEntry(head_);
}

void QvDictionary::removeObjectsForKeys(const QvArrayBase* keys) {
  for (int32_t i = 0; i < keys->count(); ++i) removeObjectForKey(keys->objectAt(i));
}

namespace {

// One JSON value as the platform reads it: booleans are the numbers 1 and 0, arrays keep their
// order; null for JSON null, which has no object here.
QvObject* objectFromJson(const Json::Value& value) {
  if (value.isString()) return QvString::createWithStdString(value.asString());
  if (value.isBool()) return QvNumber::numberWithInt(value.asBool() ? 1 : 0);
  if (value.isNumeric()) {
    // For 0.5 the ceiling is 1, so it stays real, while 3.0 becomes an integer. 16777217 turns
    // into 16777216 in single precision, no longer matches, and is kept as a double.
    const double d = value.asDouble();
    // Integral when the value survives the trip through single precision and its ceiling.
    if (d == std::ceil(static_cast<double>(static_cast<float>(d))) && std::fabs(d) < 9.2e18) {
      // Reading the 64-bit integer directly avoids a detour through double. The limit of 9.2e18
      // lies below the largest int64_t, so the cast is defined as well.
      return QvNumber::numberWithLongLong(value.isInt64() ? value.asInt64() : static_cast<int64_t>(d));
    }
    return QvNumber::numberWithDouble(d);
  }
  if (value.isObject()) return QvDictionary::createWithJson(value);
  if (value.isArray()) {
    auto* array = QvArray<QvObject>::create();
    for (const Json::Value& item : value) {
      // Nulls are dropped without a placeholder, so later items move up: [1, null, 2] becomes an
      // array of two.
      if (QvObject* converted = objectFromJson(item)) array->addObject(converted);
    }
    return array;
  }
  return nullptr;
}

}  // namespace

// Anything but a JSON object gives an empty dictionary, not null. The converted objects are
// autoreleased, and the dictionary keeps them through the references taken in setObjectForKey.
QvDictionary* QvDictionary::initWithJson(const Json::Value& object) {
  init();
  if (!object.isObject()) return this;
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (QvObject* converted = objectFromJson(*it)) setObjectForKey(converted, QvString::createWithStdString(it.name()));
  }
  return this;
}

// Entries whose key is not a string are skipped. Nested dictionaries and arrays are not written,
// so a dictionary read from JSON comes back without them, and its booleans come back as 1 and 0.
Json::Value QvDictionary::toJson() const {
  Json::Value object(Json::objectValue);
  for (Entry* entry = head_; entry; entry = entry->next) {
    const auto* key = dynamic_cast<const QvString*>(entry->key);
    if (!key) continue;
    const std::string name = key->toStdString();
    if (const auto* number = dynamic_cast<const QvNumber*>(entry->value)) {
      if (number->isInteger()) {
        object[name] = Json::Int64(number->longLongValue());
      } else {
        object[name] = number->doubleValue();
      }
    } else if (const auto* string = dynamic_cast<const QvString*>(entry->value)) {
      object[name] = string->toStdString();
    }
  }
  return object;
}

QvWeakDictionary* QvWeakDictionary::create() { return qvAutorelease(new QvWeakDictionary()); }

void QvWeakDictionary::removeEntry(Entry* entry) {
  // With the key set to null, the null-safe release in the base method leaves the caller's key
  // alone while the value is still released.
  entry->key = nullptr;  // not owned
  QvDictionary::removeEntry(entry);
}

// The key must outlive its entry, because later searches call isEqual on it. Retaining the value
// first keeps it alive when the replaced entry held its last reference.
void QvWeakDictionary::setObjectForKey(QvObject* value, QvObject* key) {
  qvRetain(value);
  removeObjectForKey(key);
  insertEntry(new Entry{key, value, nullptr, nullptr});
}
