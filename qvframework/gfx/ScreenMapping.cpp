/*
 * Publishes the mapping in force through one atomic pointer; the installed object is not copied,
 * so it must outlive its use.
 */
#include "qvframework/gfx/ScreenMapping.h"

#include <atomic>

namespace {
const ScreenMapping emptyMapping;
std::atomic<const ScreenMapping*> installedMapping{nullptr};
}  // namespace

const ScreenMapping& ScreenMapping::current() {
  const ScreenMapping* mapping = installedMapping.load();
  return mapping ? *mapping : emptyMapping;
}

void ScreenMapping::install(const ScreenMapping* mapping) { installedMapping.store(mapping); }
