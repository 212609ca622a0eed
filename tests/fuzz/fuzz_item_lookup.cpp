// The shopping endpoint's item-lookup replies: any bytes read as a reply keep only whole items,
// each page address carrying the associate tag before its query.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/store/AmazonShopping.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/XmlDom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  XMLDocument* document = XMLDocument::create();
  if (document->parseBytes(reinterpret_cast<const char*>(data), size) && document->root) {
    for (const amazon_shopping::ProductInfo& product :
         amazon_shopping::parseItemLookup(document->root, 160, 240, amazon_shopping::Service::kAssociateTag)) {
      if (product.detailPageUrl.find("/ref=oipa4jey?") == std::string::npos) __builtin_trap();
      if (!product.imageUrl.empty() && (product.imageWidth == 0 || product.imageHeight == 0)) __builtin_trap();
    }
  }
  QvAutoreleasePool::drainAndRelease();
  return 0;
}
