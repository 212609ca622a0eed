#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QvString;
class XMLNode;

// Random rewards: a reward table's entry, a chosen reward, the weighted draw (through the
// engine's random source), the grant, and a chosen reward kept as one string preference.
namespace Rewards {

enum Type : int32_t { kNone = 0, kGold = 1, kBalloons = 2, kTeleport = 3, kBomb = 4, kHint = 5, kInApp = 6 };

struct Item {
  Item() = default;
  // From a table element's attributes: "probab", "min", "max", "multiplicity" (gold), "name"
  // (in-app).
  Item(XMLNode* node, int32_t type);
  int32_t type = kNone;
  int32_t probab = 0;
  int32_t min = 0;
  int32_t max = 0;
  int32_t multiplicity = 0;
  std::string name;
};

struct Result {
  int32_t type = kNone;
  int32_t amount = 0;
  std::string product;
};

// "gold", "balloons", "teleport", "bomb", "hint", "inapp"; anything else is none.
int32_t typeFromName(const std::string& name);
// The name kept in a pending reward; "noproduct" outside 1..6.
const char* typeKey(int32_t type);
// The analytics name: the product key for in-app rewards, empty outside 1..6.
std::string typeName(const Result& result);

// A table element's children, in order, the ones of no known kind skipped.
std::vector<Item> readTable(XMLNode* tableElement);
Result resolveItem(const Item& item);
// Weighted by probab over 0..sum inclusive; up to 10 draws for a grantable reward, then 10
// balloons. Grants nothing.
Result pickRandom(const std::vector<Item>& table);
// Grants the reward, coins as from the given source; false when nothing was granted (none, or
// an in-app item already owned).
bool apply(const Result& result, const char* coinSource = "daily_spin");
// The reward as "%1_%2_%3" (kind, amount, product), committed.
void savePending(const Result& result, QvString* key);
Result loadPending(QvString* key);

}  // namespace Rewards
