// Feeds arbitrary bytes to the element-file reader as a damaged or hostile ".pb" resource
// reaches it, then plays what it built.
#include <cstddef>
#include <cstdint>

#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvData.h"
#include "qvframework/resources/ElementFactory.h"
#include "tests/fuzz/ElementFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ElementFactory* factory = ElementFactory::create();
  playBuiltTree(factory->createElementFromData(QvData::createWithBytes(data, static_cast<int32_t>(size))));
  QvAutoreleasePool::drainAndRelease();
  return 0;
}
