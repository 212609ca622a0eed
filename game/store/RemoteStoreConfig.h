#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/social/ServerConfigManager.h"

class QvString;
class XMLNode;

// The badges the server configuration ("store_config") puts on the items of the store overlay's
// two layouts: per item group and index a look and a label.
class RemoteStoreConfig : public ServerConfigManagerDelegate {
 public:
  struct Entry {
    int32_t group = 0;
    int32_t num = 0;
    int32_t style = 0;
    std::string text;
  };

  // Made on first use, filled from the stored server configuration.
  static RemoteStoreConfig* instance();

  void onServerConfigReceived(XMLNode* root) override { apply(root); }
  // A root replaces every entry (none without "store_config"); no root changes nothing.
  void apply(XMLNode* root);
  // The badge of a full product id; null when it has none or the product is in no group.
  const Entry* findEntry(const QvString* productId) const;
  // The group and index of a full product id; false for a product in no group.
  static bool productSlot(const QvString* productId, int32_t* group, int32_t* index);

  const std::vector<Entry>& entries() const { return entries_; }

 private:
  void readGroup(XMLNode* layout, const char* section, int32_t group);

  std::vector<Entry> entries_;
};
