#include "qvframework/core/ResourceLookup.h"

#include <atomic>

namespace {
// Loader threads look resources up while the main thread starts and stops the application.
std::atomic<const ResourceSource*> installedSource{nullptr};
}  // namespace

void installResourceSource(const ResourceSource* source) { installedSource.store(source); }

QvObject* getResource(int32_t id) {
  const ResourceSource* source = installedSource.load();
  return source ? source->resourceById(id) : nullptr;
}

QvString* getResourceString(int32_t id) {
  const ResourceSource* source = installedSource.load();
  return source ? source->stringById(id) : nullptr;
}
