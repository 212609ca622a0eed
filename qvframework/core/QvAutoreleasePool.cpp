/*
 * Keeps a separate list of objects awaiting release for each thread, found through a pthread key
 * that is created once. addObject only appends, and the release comes when the same thread drains.
 */
#include "qvframework/core/QvAutoreleasePool.h"

#include <pthread.h>

#include <cstdlib>
#include <vector>

#include "qvframework/core/QvObject.h"

namespace {

using PoolList = std::vector<QvObject*>;

pthread_key_t poolKey;
pthread_once_t poolKeyOnce = PTHREAD_ONCE_INIT;

// A thread that ends frees its list; objects still listed then are not released.
void freeThreadList(void* list) { delete static_cast<PoolList*>(list); }

// At process exit the exiting thread's objects are released.
void drainAtExit() { QvAutoreleasePool::drainAndRelease(); }

void createKey() {
  pthread_key_create(&poolKey, freeThreadList);
  std::atexit(drainAtExit);
}

PoolList& currentList() {
  pthread_once(&poolKeyOnce, createKey);
  auto* list = static_cast<PoolList*>(pthread_getspecific(poolKey));
  if (!list) {
    list = new PoolList();
    list->reserve(256);
    pthread_setspecific(poolKey, list);
  }
  return *list;
}

}  // namespace

QvObject* QvAutoreleasePool::addObject(QvObject* object) {
  currentList().push_back(object);
  return object;
}

void QvAutoreleasePool::drain(bool releaseObjects) {
  PoolList& list = currentList();
  if (!releaseObjects) {
    // Forgets the entries without releasing them, so their pending releases never happen.
    list.clear();
    return;
  }
  while (!list.empty()) {
    QvObject* object = list.back();
    // The entry is taken off before its release, because that release may add further objects to
    // this list; the loop then drains those too, newest first.
    list.pop_back();
    if (object) object->release();
  }
}

std::size_t QvAutoreleasePool::pendingCount() { return currentList().size(); }
