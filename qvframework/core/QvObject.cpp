/*
 * Allocates engine objects with calloc and frees them with the matching free, reporting exhausted
 * memory as std::bad_alloc; dealloc ends an object's life through its virtual destructor.
 */
#include "qvframework/core/QvObject.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "qvframework/core/QvAutoreleasePool.h"

void QvObject::dealloc() { delete this; }

QvObject* QvObject::autorelease() { return QvAutoreleasePool::addObject(this); }

void* QvObject::operator new(std::size_t size) {
  void* block = std::calloc(1, size);
  if (!block) throw std::bad_alloc();
  return block;
}

void QvObject::operator delete(void* block) noexcept { std::free(block); }
