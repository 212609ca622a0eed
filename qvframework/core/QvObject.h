#pragma once

#include <cstddef>
#include <cstdint>

// Root of every engine object: a reference count that starts at 1, explicit retain and
// release, and a two-phase creation (allocate, then an initialiser). Factories named
// create... hand back autoreleased objects, init... and new... hand back owned ones.
class QvObject {
 public:
  QvObject() = default;
  QvObject(const QvObject&) = delete;
  QvObject& operator=(const QvObject&) = delete;
  virtual ~QvObject() = default;

  // Base initialiser: returns the object itself.
  virtual QvObject* init() { return this; }
  // Called when the last reference goes. Subclasses release what they own, then call the base.
  virtual void dealloc();
  // Default equality is identity, the default hash the address.
  virtual bool isEqual(const QvObject* other) const { return other == this; }
  virtual uint32_t hash() const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)); }

  void retain() { ++count; }
  // At count 0 the object is destroyed at once, without a decrement.
  void release() {
    if (count == 0 || --count == 0) dealloc();
  }
  // For a holder that took its reference itself and gives it back (a QvRef): the count is at
  // least one, so one decrement tells whether it was the last.
  void releaseOwnReference() {
    if (--count == 0) dealloc();
  }
  // Hands one reference to the calling thread's pool; the count is unchanged.
  QvObject* autorelease();

  // Blocks come back zero-filled, as the engine has always allocated them; members still
  // carry their own initialisers, so nothing depends on it.
  static void* operator new(std::size_t size);
  static void operator delete(void* block) noexcept;

  int32_t count = 1;
};

// Null-safe ownership helpers that keep the static type.
template <class T>
inline T* qvRetain(T* object) {
  if (object) object->retain();
  return object;
}

template <class T>
inline void qvRelease(T* object) {
  if (object) object->release();
}

template <class T>
inline T* qvAutorelease(T* object) {
  if (object) object->autorelease();
  return object;
}

// Releases *field and sets it to null, for members that own a reference.
template <class T>
inline void qvClear(T*& field) {
  T* old = field;
  field = nullptr;
  qvRelease(old);
}

// Stores a new value in a member that owns a reference: retains the new one first, so
// setting the same object again never frees it.
template <class T, class U>
inline void qvAssign(T*& field, U* value) {
  qvRetain(value);
  T* old = field;
  field = value;
  qvRelease(old);
}

// A handle that owns one reference to an engine object (or holds null).
template <class T = QvObject>
class QvRef {
 public:
  QvRef() = default;
  QvRef(T* object) : object_(qvRetain(object)) {}  // NOLINT: implicit on purpose
  QvRef(const QvRef& other) : object_(qvRetain(other.object_)) {}
  QvRef(QvRef&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  // The handle's own reference: the count is at least one, so one decrement tells the last.
  ~QvRef() {
    if (object_) object_->releaseOwnReference();
  }

  QvRef& operator=(T* object) {
    qvAssign(object_, object);
    return *this;
  }
  QvRef& operator=(const QvRef& other) { return *this = other.object_; }
  QvRef& operator=(QvRef&& other) noexcept {
    if (this != &other) {
      T* old = object_;
      object_ = other.object_;
      other.object_ = nullptr;
      qvRelease(old);
    }
    return *this;
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  operator T*() const { return object_; }  // NOLINT: implicit on purpose
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};
