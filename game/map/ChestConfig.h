#pragma once

#include <cstdint>
#include <vector>

#include "game/progress/Rewards.h"

class XMLNode;

// The chests' reward tables, one per size (small, medium, big), from the server configuration's
// "chest_config" when it has one, else from the built-in table.
class ChestConfig {
 public:
  enum Size : int32_t { kSmall = 0, kMedium = 1, kBig = 2 };

  // Made and parsed on first use (there is no server configuration yet: the built-in table).
  static ChestConfig& instance();

  // The first "chest_config" under root (the built-in one when root is null or has none): its
  // "small", "medium" and "large" refill their tables; a table whose element is missing keeps
  // what it had.
  void parse(XMLNode* root);
  // A new server configuration arrived.
  void onServerConfigReceived(XMLNode* root) { parse(root); }

  const std::vector<Rewards::Item>& table(int32_t size) const;

 private:
  std::vector<Rewards::Item> tables_[3];
};
