/*
 * Implements the array on one realloc'ed block of pointers, in which every slot beyond those
 * written is kept null. Each non-null slot owns one reference: stores and inserts retain, and
 * objects leaving the array go through drop, which releases or autoreleases them. One of the init
 * methods has to run before use, since they set the capacity and the growth step.
 */
#include "qvframework/core/QvArray.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

QvArrayBase::~QvArrayBase() { std::free(items_); }

QvArrayBase* QvArrayBase::initWithCapacity(int32_t capacity) {
  QvObject::init();
  lastIndex = -1;
  growStep = 0;
  autoreleaseRemoved = false;
  std::free(items_);
  items_ = nullptr;
  capacity_ = 0;
  grow(capacity);
  return this;
}

QvArrayBase* QvArrayBase::init() {
  initWithCapacity(10);
  // Must follow initWithCapacity, which resets the step to 0.
  growStep = 10;
  return this;
}

QvArrayBase* QvArrayBase::initWithArray(const QvArrayBase* other) {
  init();
  for (int32_t i = 0; i <= other->lastIndex; ++i) addObject(other->objectAt(i));
  return this;
}

void QvArrayBase::dealloc() {
  for (int32_t i = 0; i <= lastIndex; ++i) {
    QvObject* item = items_[i];
    // The slot is emptied before the drop, so code run by the release does not find the departing
    // object there.
    items_[i] = nullptr;
    if (item) drop(item);
  }
  lastIndex = -1;
  QvObject::dealloc();
}

void QvArrayBase::grow(int32_t newCapacity) {
  if (newCapacity <= capacity_) return;
  auto* grown = static_cast<QvObject**>(std::realloc(items_, sizeof(QvObject*) * static_cast<std::size_t>(newCapacity)));
  if (!grown) throw std::bad_alloc();
  // realloc leaves the added part uninitialised. Without the zeroing, holes would not read as null
  // and a first store would drop a garbage pointer as the old item.
  std::memset(grown + capacity_, 0, sizeof(QvObject*) * static_cast<std::size_t>(newCapacity - capacity_));
  items_ = grown;
  capacity_ = newCapacity;
}

void QvArrayBase::drop(QvObject* object) {
  if (autoreleaseRemoved) {
    object->autorelease();
  } else {
    object->release();
  }
}

// Slots an array can never have: negative ones, and ones whose growth would overflow the count.
bool QvArrayBase::isImpossibleSlot(int32_t index) const {
  return index < 0 || static_cast<int64_t>(index) + growStep + 1 > INT32_MAX;
}

void QvArrayBase::setObjectAtIndex(QvObject* object, int32_t index) {
  if (isImpossibleSlot(index)) return;
  // Room is made for the slot plus one step: with capacity 10 and step 10, storing at index 10
  // grows the block to 21.
  if (index >= capacity_) grow(index + growStep + 1);
  // Retain first: storing the object that already holds the slot must not free it.
  qvRetain(object);
  QvObject* old = items_[index];
  items_[index] = object;
  if (old) drop(old);
  if (index > lastIndex) lastIndex = index;
}

void QvArrayBase::insertObjectAtIndex(QvObject* object, int32_t index) {
  if (isImpossibleSlot(index) || index > lastIndex + 1) return;
  if (index >= capacity_ || lastIndex + 1 >= capacity_) grow(capacity_ + growStep + 1);
  ++lastIndex;
  // Copies from the top down so that no pointer is overwritten before it has moved. Moved objects
  // keep the reference they had; only the new one is retained.
  for (int32_t i = lastIndex; i > index; --i) items_[i] = items_[i - 1];
  items_[index] = qvRetain(object);
}

void QvArrayBase::removeObjectAtIndex(int32_t index) {
  QvObject* item = items_[index];
  for (int32_t i = index; i < lastIndex; ++i) items_[i] = items_[i + 1];
  // After the shift the last pointer stands in two slots but owns one reference, so the spare copy
  // is cleared. The item is dropped last, once the array is consistent again. The index must lie
  // within 0..lastIndex.
  items_[lastIndex] = nullptr;
  --lastIndex;
  if (item) drop(item);
}

void QvArrayBase::unsetObjectAtIndex(int32_t index) {
  QvObject* item = items_[index];
  items_[index] = nullptr;
  if (item) drop(item);
}

void QvArrayBase::unsetAllObjects() {
  for (int32_t i = 0; i <= lastIndex; ++i) {
    if (items_[i]) unsetObjectAtIndex(i);
  }
}

void QvArrayBase::removeAllObjects() {
  unsetAllObjects();
  lastIndex = -1;
}

int32_t QvArrayBase::indexOfObject(const QvObject* object) const {
  for (int32_t i = 0; i <= lastIndex; ++i) {
    if (items_[i] == object) return i;
  }
  return -1;
}

int32_t QvArrayBase::removeObject(const QvObject* object) {
  const int32_t index = indexOfObject(object);
  if (index >= 0) removeObjectAtIndex(index);
  return index;
}
