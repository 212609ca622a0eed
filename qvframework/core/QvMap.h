#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "qvframework/core/QvObject.h"
#include "qvframework/core/QvString.h"

// Keys whose hashes collide are still told apart: strings by their text, other objects by
// identity (they hash by address unless they say otherwise).
inline bool qvMapKeyTieLess(const QvString* a, const QvString* b) { return a->text() < b->text(); }
inline bool qvMapKeyTieLess(const QvObject* a, const QvObject* b) { return std::less<const QvObject*>()(a, b); }

// Ordered map from key objects to value objects. Keys are ordered by their hash (as signed
// 32-bit numbers), then among equal hashes as above, so equal strings are one key and two
// different keys never replace each other.
template <class K, class V>
class QvMap : public QvObject {
 public:
  struct KeyOrder {
    bool operator()(const QvRef<K>& a, const QvRef<K>& b) const {
      if (a.get() == b.get()) return false;
      if (!a) return true;
      if (!b) return false;
      const auto hashA = static_cast<int32_t>(a->hash());
      const auto hashB = static_cast<int32_t>(b->hash());
      if (hashA != hashB) return hashA < hashB;
      return qvMapKeyTieLess(a.get(), b.get());
    }
  };
  using Tree = std::map<QvRef<K>, QvRef<V>, KeyOrder>;

  static QvMap* create() { return qvAutorelease(new QvMap()); }

  void dealloc() override {
    entries_.clear();
    QvObject::dealloc();
  }

  // The value under an equivalent key, or null.
  V* find(K* key) const {
    auto it = entries_.find(QvRef<K>(key));
    return it == entries_.end() ? nullptr : it->second.get();
  }
  bool contains(K* key) const { return entries_.count(QvRef<K>(key)) != 0; }
  // Keeps the old value when an equivalent key is present; returns whether it inserted.
  bool insert(K* key, V* value) { return entries_.emplace(QvRef<K>(key), QvRef<V>(value)).second; }
  // Inserts or replaces the value.
  void set(K* key, V* value) { entries_[QvRef<K>(key)] = value; }
  bool erase(K* key) { return entries_.erase(QvRef<K>(key)) != 0; }
  int32_t count() const { return static_cast<int32_t>(entries_.size()); }

  // Entries in ascending key order.
  typename Tree::const_iterator begin() const { return entries_.begin(); }
  typename Tree::const_iterator end() const { return entries_.end(); }

 private:
  Tree entries_;
};
