#include "qvframework/resources/ResourceMgr.h"

#include <string>

#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceTableLookup.h"
#include "qvframework/text/Strings.h"

ResourceMgr* ResourceMgr::init() {
  QvObject::init();
  resources = QvArray<QvObject>::newArray();
  queue = QvArray<QvObject>::newArray();
  return this;
}

void ResourceMgr::dealloc() {
  qvClear(resources);
  qvClear(queue);
  QvObject::dealloc();
}

void ResourceMgr::setResourceTable(const ResourceTableEntry* table, int32_t count) {
  resourceTable = table;
  resourceCount = count;
}

int32_t ResourceMgr::queueResource(int32_t id) {
  queue->addObject(QvNumber::numberWithInt(id));
  return queue->count();
}

void ResourceMgr::loadQueuedResources(bool) {
  for (QvObject* number : *queue) {
    const int32_t id = static_cast<QvNumber*>(number)->intValue();
    if (id < 0 || hasResource(id)) continue;
    if (QvObject* object = loadResource(id)) resources->setObjectAtIndex(object, id);
  }
  queue->removeAllObjects();
}

QvObject* ResourceMgr::loadResource(int32_t id) {
  const ResourceVariant variant = chooseVariant(id, 0);
  if (!variant.fileName || variant.kind != RESOURCE_STRINGS) return nullptr;
  const std::string path = Platform::joinPath(Platform::bundleDirectory(), variant.fileName->toStdString());
  Strings* table = Strings::createWithXMLFile(QvString::createWithStdString(path));
  if (!table) Platform::logLine("resources: the strings table " + path + " is missing or unreadable");
  return table;
}

bool ResourceMgr::hasResource(int32_t id) { return id >= 0 && id <= resources->lastIndex && getResource(id); }

QvObject* ResourceMgr::getResource(int32_t id) {
  return id >= 0 && id <= resources->lastIndex ? resources->objectAtIndex(id) : nullptr;
}

QvString* ResourceMgr::getString(int32_t stringId) {
  auto* table = dynamic_cast<Strings*>(getResource(stringId >> 16));
  return table ? table->getString(stringId & 0xFFFF) : nullptr;
}

ResourceVariant ResourceMgr::chooseVariant(int32_t id, int32_t cls) {
  ResourceVariant variant;
  chooseResourceVariant(resourceTable, resourceCount, id, cls, currentClass, nullptr, &variant);
  return variant;
}
