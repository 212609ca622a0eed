#pragma once

#include <string>
#include <vector>

// The local shopping endpoint: the game's own merchandise (a plush hero, a mug, a cap in eight
// colours), answered in the item-lookup XML the game reads, with three drawn pictures per product.
namespace MerchCatalogue {

// The ids of the fixture products, in catalogue order (23 of them).
std::vector<std::string> productIds();

// The status and body of an item lookup: 200 with an ItemLookupResponse holding the known ids
// (unknown ones listed as errors), or 400 with the reason when the query is not a lookup of 1 to
// 10 ids. base is the server's own address ("http://127.0.0.1:PORT"), which the reply's picture
// and page addresses start with.
struct Lookup {
  int status = 200;
  std::string xml;
};
Lookup itemLookup(const std::string& operation, const std::string& itemIds, const std::string& base);

// A product's title (no markup characters); empty for an unknown id.
std::string title(const std::string& id);

// The PNG of a product's picture of size "S" (75), "M" (160) or "L" (500); empty for an unknown
// product or size.
std::string picturePng(const std::string& id, const std::string& size);

}  // namespace MerchCatalogue
