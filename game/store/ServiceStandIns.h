#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The coin and item operations of the rewards and the map: each goes to the signed counters
// (QvCoinsHelper, PurchaseHelper) and writes its call as one line into calls(), so that the
// rewards and the map can be checked.
namespace ServiceStandIns {

// One line per call, in order: "coins +50 map_chest", "coins -30 gates_general",
// "items +3 bombs".
std::vector<std::string>& calls();

void addCoins(int32_t amount, const char* source);
void consumeCoins(int32_t amount, const char* reason);
// A consumable item by its short key ("balloons", "bombs").
void addItems(const char* shortKey, int32_t amount);

}  // namespace ServiceStandIns
