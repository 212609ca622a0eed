#pragma once

#include <cstdint>

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvObject.h"
#include "qvframework/resources/ResourceRecords.h"

class QvString;

// Turns resource ids of the game's catalogue into loaded objects. Reading a resource never
// loads it: callers queue what they will use and load the queue first.
//
// A first cut: what the application's launch and reminders use of it. It picks a resource's
// file by resolution class and loads string tables; resources of the other kinds stay absent
// until their loaders are written.
class ResourceMgr : public QvObject {
 public:
  ResourceMgr* init() override;
  void dealloc() override;

  // The catalogue's index of count entries: entry i describes resource i. Kept, not copied.
  virtual void setResourceTable(const ResourceTableEntry* table, int32_t count);
  // Adds the id to the queue; the new queue length.
  virtual int32_t queueResource(int32_t id);
  // Loads every queued resource on the calling thread, then empties the queue.
  virtual void loadQueuedResources(bool uploadNow);
  virtual bool hasResource(int32_t id);
  // The loaded object of the id, or null; never loads.
  virtual QvObject* getResource(int32_t id);
  // Entry (stringId & 0xFFFF) of the string table loaded as resource (stringId >> 16), in the
  // player's language (English where it has no text of its own); null when the table is not
  // loaded or has no such entry.
  virtual QvString* getString(int32_t stringId);
  // The file of the id for the class (0: the current class); the first file when the resource
  // has none of that class; an empty record for an id outside the table.
  virtual ResourceVariant chooseVariant(int32_t id, int32_t cls);

  QvArray<QvObject>* resources = nullptr;
  QvArray<QvObject>* queue = nullptr;  // QvNumber ids
  const ResourceTableEntry* resourceTable = nullptr;
  int32_t resourceCount = 0;
  int32_t currentClass = RESOLUTION_320_480;

 private:
  QvObject* loadResource(int32_t id);
};
