#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "qvframework/core/QvObject.h"

class QvString;

// The game's persisted key-value store: a write-back cache in memory over the platform's user
// defaults. Setters change only the cache unless asked to commit; save() writes every cached
// entry and synchronises once. Reading a key that is not cached caches the stored value (or the
// type's zero), so the next save writes it. Main thread only.
class Preferences : public QvObject {
 public:
  enum Kind : int32_t { kInt = 0, kInt64 = 1, kFloat = 2, kDouble = 3, kBool = 4, kString = 5 };

  static Preferences* sharedInstance;

  Preferences* init() override;
  void dealloc() override;

  virtual void setInt(int32_t value, QvString* key, bool commit);
  virtual void setInt64(int64_t value, QvString* key, bool commit);
  virtual void setFloat(float value, QvString* key, bool commit);
  virtual void setDouble(double value, QvString* key, bool commit);
  virtual void setBool(bool value, QvString* key, bool commit);
  virtual void setString(QvString* value, QvString* key, bool commit);
  virtual void removeKey(QvString* key, bool commit);
  virtual void removeAll(bool commit);
  virtual int32_t getInt(QvString* key);
  // Adds amount to a saved count, held at the ends of the int range rather than wrapping (a
  // saved file may hold any number); the new count, not committed.
  int32_t addToInt(QvString* key, int64_t amount = 1);
  virtual int64_t getInt64(QvString* key);
  virtual float getFloat(QvString* key);
  virtual double getDouble(QvString* key);
  virtual bool getBool(QvString* key);
  // Null when absent; an absent string creates no entry.
  virtual QvString* getString(QvString* key);
  virtual void save();
  virtual void synchronize();
  virtual void onLoaded() {}
  virtual int32_t getLaunchesCount();
  virtual QvObject* getUserProperties(int32_t) { return nullptr; }

  // Whether the key is cached (reading a key caches it).
  bool isCached(QvString* key) const;

  // While filling in, the setters leave every key the platform store holds, and every key set
  // before in this run, as it is: a routine that writes a whole set of values fills in those a
  // store lacks without touching those it has. Ending it gives the keys that were filled in.
  void beginFillingIn();
  std::set<std::string> endFillingIn();
  // While one lives the setters write as they do outside a fill-in: for work that may start in
  // the middle of one and must reach the store whole (signatures made when a secret loads).
  class WritingThrough {
   public:
    explicit WritingThrough(Preferences* store) : store_(store), was_(store->fillingIn_) { store_->fillingIn_ = false; }
    ~WritingThrough() { store_->fillingIn_ = was_; }
    WritingThrough(const WritingThrough&) = delete;
    WritingThrough& operator=(const WritingThrough&) = delete;

   private:
    Preferences* store_;
    bool was_;
  };

  // One cached entry as its visitor sees it: the member of its kind holds the value.
  struct EntryView {
    QvString* key = nullptr;
    Kind kind = kInt;
    int64_t integer = 0;        // kInt, kInt64, kBool
    double real = 0;            // kFloat, kDouble
    QvString* text = nullptr;   // kString
  };
  // Every cached entry, in cache order.
  void forEachEntry(const std::function<void(const EntryView&)>& visit) const;

 private:
  struct Entry {
    QvString* key = nullptr;  // retained
    Kind kind = kInt;
    bool setThisRun = false;  // by a setter, not only cached by a read
    // Zeroed through its widest member, so that a member read before it was written (the
    // string's pointer) is null in every byte, whatever the compiler makes of braces.
    union Value {
      int32_t i32;
      int64_t i64 = 0;
      float f;
      double d;
      bool b;
      QvString* s;  // retained
    } value;
    static_assert(sizeof(Value) == sizeof(int64_t), "the zeroed member covers the whole value");
  };
  // Ordered by the key's hash as a signed number; equal hashes stay in insertion order.
  using Cache = std::multimap<int32_t, Entry>;

  Entry* find(QvString* key);
  const Entry* find(QvString* key) const;
  // The entry for key with the given kind, created when missing.
  Entry& entryFor(QvString* key, Kind kind);
  // The entry a setter writes; null when filling in and the key is not to be touched.
  Entry* entryToSet(QvString* key, Kind kind);
  void finishSet(bool commit);
  static void releaseValue(Entry& entry);
  static EntryView viewOf(const Entry& entry);
  // The cached value as another kind wants it.
  static int64_t integerOf(const Entry& entry);
  static double realOf(const Entry& entry);

  Cache cache_;
  bool fillingIn_ = false;
  std::set<std::string> filledIn_;
};
