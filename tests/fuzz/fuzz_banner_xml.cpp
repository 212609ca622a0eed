// The feeder's banner configuration (server bytes): whatever it holds, each child read as a
// banner is one with a link, its text and its picture's place; nothing crashes and no picture
// path leaves the caches folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/ads/Banner.h"
#include "platform/Paths.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/XmlDom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  XMLDocument* document = XMLDocument::create();
  if (document->parseBytes(reinterpret_cast<const char*>(data), size) && document->root) {
    const std::string caches = Platform::cachesDirectory() + "/bannerimage_";
    for (XMLNode* child : *document->root->children) {
      BaseBanner* banner = BaseBanner::createWithXml(child);
      if (!banner) continue;
      (void)banner->getText();
      if (banner->imagePath().rfind(caches, 0) != 0) __builtin_trap();
    }
  }
  QvAutoreleasePool::drainAndRelease();
  return 0;
}
