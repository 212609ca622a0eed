#pragma once

#include <cstdint>

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvObject.h"

namespace Json {
class Value;
}

// Small dictionary kept as a list, newest entry first, searched with isEqual. Setting a key
// again moves it to the head. Setters take the value first, the key second.
class QvDictionary : public QvObject {
 public:
  struct Entry {
    QvObject* key = nullptr;
    QvObject* value = nullptr;
    Entry* next = nullptr;      // towards the tail (older)
    Entry* previous = nullptr;  // towards the head (newer)
  };

  static QvDictionary* create();
  static QvDictionary* createWithDictionary(const QvDictionary* other);
  // The platform dictionary of this port is a JSON object: strings become QvString, numbers
  // QvNumber (integers when integral; booleans 1 and 0), nested objects QvDictionary, arrays
  // QvArray<QvObject> of their converted items; nulls are left out.
  static QvDictionary* createWithJson(const Json::Value& object);

  void dealloc() override;

  virtual void insertEntry(Entry* entry);
  virtual void removeEntry(Entry* entry);
  virtual Entry* findEntry(const QvObject* key) const;
  virtual void setObjectsForKeys(QvObject* const* values, QvObject* const* keys, int32_t n);
  virtual QvDictionary* initWithObjectsForKeys(const QvArrayBase* values, const QvArrayBase* keys);
  virtual QvDictionary* initWithDictionary(const QvDictionary* other);
  // elements holds value, key, value, key...; n counts elements, not pairs.
  virtual QvDictionary* initWithObjectsAndKeys(int32_t n, QvObject* const* elements);
  virtual QvObject* objectForKey(const QvObject* key) const;
  virtual QvObject* valueForKey(const QvObject* key) const { return objectForKey(key); }
  virtual int32_t count() const { return count_; }
  // Fills caller arrays of count() pointers, head to tail.
  virtual void getObjectsAndKeys(QvObject** values, QvObject** keys) const;
  virtual bool isEqualToDictionary(const QvDictionary* other) const;
  virtual QvArray<QvObject>* allKeys() const;
  virtual QvArray<QvObject>* allKeysForObject(const QvObject* object) const;
  virtual QvArray<QvObject>* allValues() const;
  virtual QvDictionary* initWithCapacity(int32_t capacity);
  virtual void setObjectForKey(QvObject* value, QvObject* key);
  virtual void addEntriesFromDictionary(const QvDictionary* other);
  virtual void setDictionary(const QvDictionary* other);
  virtual void removeObjectForKey(const QvObject* key);
  virtual void removeAllObjects();
  virtual void removeObjectsForKeys(const QvArrayBase* keys);
  QvDictionary* initWithJson(const Json::Value& object);
  // Integers, reals and strings; other values are left out.
  Json::Value toJson() const;

  // Typed reads for the common case of string keys.
  template <class T>
  T* objectForKeyAs(const QvObject* key) const {
    return dynamic_cast<T*>(objectForKey(key));
  }

  Entry* head() const { return head_; }

 protected:
  Entry* head_ = nullptr;
  Entry* tail_ = nullptr;
  int32_t count_ = 0;
};

// Holds its keys without retaining them (the caller keeps them alive); values are retained.
class QvWeakDictionary : public QvDictionary {
 public:
  static QvWeakDictionary* create();
  void removeEntry(Entry* entry) override;
  void setObjectForKey(QvObject* value, QvObject* key) override;
};
