/*
 * Turns the "store_config" element of the server configuration into a flat list of badges and
 * finds a product's badge in it. The XML names an item by section and position, the game by
 * product identifier, and the fixed table of groups joins the two. readGroup stores the group
 * number apply gives it, and findEntry turns an identifier into the same group and index before it
 * searches.
 */
#include "game/store/RemoteStoreConfig.h"

#include "game/store/ProductIds.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

namespace {

// A product's place in the list, counted from 0, is the index that an item's "num" is compared
// with, so reordering a list moves its badges to other products.
struct Group {
  int32_t number;
  std::vector<const char*> products;
};

// The index is the place in the list, not the digit in the name: "hints3" is group 2, index 2, but
// "hints5" is index 3 because there is no "hints4".
const std::vector<Group>& groups() {
  static const std::vector<Group> all = {
      {0, {"bm1", "bm2", "bm3", "bm5"}},
      {1, {"cr1", "cr2", "cr3", "cr5"}},
      {2, {"hints1", "hints2", "hints3", "hints5"}},
      {3, {"pubundle1", "pubundle2", "pubundle3", "pubundle5"}},
      {4, {"hat1", "hat2", "hat3", "hat4", "hat5"}},
      {5, {"candyskin1", "candyskin2", "candyskin3", "candyskin4", "candyskin5"}},
      {6, {"fingertrace1", "fingertrace2", "fingertrace3", "fingertrace4", "fingertrace5"}},
      {7, {"itemset1", "itemset2", "itemset3", "itemset4", "itemset5"}},
  };
  return all;
}

QvString* text(const char* utf8) { return QvString::createWithUtf8(utf8, -1); }

}  // namespace

RemoteStoreConfig* RemoteStoreConfig::instance() {
  static RemoteStoreConfig* config = [] {
    auto* made = new RemoteStoreConfig();
    made->apply(ServerConfigManager::instance()->getConfig());
    return made;
  }();
  return config;
}

void RemoteStoreConfig::apply(XMLNode* root) {
  if (!root) return;
  // Pointers handed out by findEntry point into this vector, so they must not be kept across a new
  // configuration.
  entries_.clear();
  XMLNode* storeConfig = root->findChild(text("store_config"), true);
  if (!storeConfig) return;
  if (XMLNode* blue = storeConfig->findChild(text("blue"), false)) {
    // The last argument must be the number in groups() of the products the section describes. The
    // layout itself is not stored, which works because the two layouts fill different groups.
    readGroup(blue, "bundle", 3);
    readGroup(blue, "candyrain", 1);
    readGroup(blue, "balloon", 0);
    readGroup(blue, "hint", 2);
  }
  if (XMLNode* green = storeConfig->findChild(text("green"), false)) {
    readGroup(green, "pack", 7);
    readGroup(green, "hat", 4);
    readGroup(green, "candyskin", 5);
    readGroup(green, "fingertrace", 6);
  }
}

void RemoteStoreConfig::readGroup(XMLNode* layout, const char* section, int32_t group) {
  XMLNode* node = layout->findChild(text(section), false);
  if (!node) return;
  for (XMLNode* item : *node->children) {
    if (!item->name || item->name->toStdString() != "item") continue;
    QvString* num = item->getAttribute(text("num"));
    QvString* style = item->getAttribute(text("style"));
    QvString* label = item->getAttribute(text("text"));
    // An item needs all three attributes, else it is skipped and the rest are still read. The
    // range of "num" is not checked: an entry beyond its group's list is stored but never found.
    if (!num || !style || !label) continue;
    entries_.push_back({group, num->intValue(), style->intValue(), label->toStdString()});
  }
}

bool RemoteStoreConfig::productSlot(const QvString* productId, int32_t* group, int32_t* index) {
  if (!productId) return false;
  for (const Group& candidate : groups()) {
    for (std::size_t i = 0; i < candidate.products.size(); ++i) {
      // The table holds short names, so each is made a full identifier before the comparison. When
      // nothing matches, group and index are left untouched.
      if (makeProductId(text(candidate.products[i]))->isEqualToString(productId)) {
        *group = candidate.number;
        *index = static_cast<int32_t>(i);
        return true;
      }
    }
  }
  return false;
}

const RemoteStoreConfig::Entry* RemoteStoreConfig::findEntry(const QvString* productId) const {
  int32_t group = 0, index = 0;
  if (!productSlot(productId, &group, &index)) return nullptr;
  // With two entries for the same slot the first one read wins.
  for (const Entry& entry : entries_) {
    if (entry.group == group && entry.num == index) return &entry;
  }
  return nullptr;
}
