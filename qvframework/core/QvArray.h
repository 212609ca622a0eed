#pragma once

#include <cstdint>

#include "qvframework/core/QvObject.h"

// Growable array of retained objects. It grows by a fixed step, never shrinks, and keeps the
// index of its highest used slot; slots never written read as null. Reads are not checked;
// stores into slots an array can never have (negative, or past the 32-bit count) do nothing.
class QvArrayBase : public QvObject {
 public:
  ~QvArrayBase() override;
  QvArrayBase* init() override;
  QvArrayBase* initWithCapacity(int32_t capacity);
  QvArrayBase* initWithArray(const QvArrayBase* other);
  void dealloc() override;

  int32_t count() const { return lastIndex + 1; }
  QvObject* objectAt(int32_t index) const { return items_[index]; }
  // The slots 0..lastIndex, for a loop that reads them without a call each. Valid until the
  // array next changes: a store may grow it and move them.
  QvObject* const* slots() const { return items_; }
  // Stores at any index, growing when needed; holes before it read as null.
  void setObjectAtIndex(QvObject* object, int32_t index);
  void addObject(QvObject* object) { setObjectAtIndex(object, lastIndex + 1); }
  void insertObjectAtIndex(QvObject* object, int32_t index);
  void removeObjectAtIndex(int32_t index);
  // Empties the slot without moving anything.
  void unsetObjectAtIndex(int32_t index);
  // Empties every slot; lastIndex stays (callers that empty the array set it to -1).
  void unsetAllObjects();
  // Removes the first slot holding exactly this pointer; returns its index or -1.
  int32_t removeObject(const QvObject* object);
  void removeAllObjects();
  int32_t indexOfObject(const QvObject* object) const;
  bool containsObject(const QvObject* object) const { return indexOfObject(object) >= 0; }
  int32_t capacity() const { return capacity_; }

  int32_t lastIndex = -1;
  int32_t growStep = 0;
  // When set, items that leave the array are autoreleased instead of released.
  bool autoreleaseRemoved = false;

 private:
  bool isImpossibleSlot(int32_t index) const;
  void grow(int32_t newCapacity);
  void drop(QvObject* object);

  QvObject** items_ = nullptr;
  int32_t capacity_ = 0;
};

template <class T>
class QvArray : public QvArrayBase {
 public:
  // Capacity 10, growth step 10, autoreleased.
  static QvArray* create() { return qvAutorelease(newArray()); }
  // Owned (count 1) array with capacity 10 and growth step 10.
  static QvArray* newArray() {
    auto* array = new QvArray();
    array->init();
    return array;
  }
  static QvArray* createWithArray(const QvArrayBase* other) {
    auto* array = new QvArray();
    array->initWithArray(other);
    return qvAutorelease(array);
  }

  T* objectAtIndex(int32_t index) const { return static_cast<T*>(objectAt(index)); }
  T* operator[](int32_t index) const { return objectAtIndex(index); }
  T* lastObject() const { return lastIndex >= 0 ? objectAtIndex(lastIndex) : nullptr; }

  // Range-for over the slots 0..lastIndex (holes included, as null).
  class Iterator {
   public:
    Iterator(const QvArray* array, int32_t index) : array_(array), index_(index) {}
    T* operator*() const { return array_->objectAtIndex(index_); }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return index_ != other.index_; }

   private:
    const QvArray* array_;
    int32_t index_;
  };
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, count()); }
};
