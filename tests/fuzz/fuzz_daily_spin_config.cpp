// The daily spin's server replies: the ticket, the prize groups and the wheel's draws. Whatever
// the reply says, every prize grants at least one and every draw lands on a prize of the reply.
#include <cstddef>
#include <cstdint>

#include "game/progress/DailySpinConfig.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/XmlDom.h"
#include "tests/fuzz/StoreFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  static char folder[] = "/tmp/krel2-fuzz-spin-XXXXXX";
  setUpStoreOnce(folder);
  XMLDocument* document = XMLDocument::create();
  if (document->parseBytes(reinterpret_cast<const char*>(bytes), size) && document->root) {
    DailySpinConfig config;
    config.onServerConfigReceived(document->root);
    for (const DailySpinConfig::Prize& prize : config.prizes) {
      if (prize.count < 1 || !(prize.probab >= 0.0f) || !(prize.weight >= 0.0f)) __builtin_trap();
    }
    if (config.available && config.prizes.empty()) __builtin_trap();
    const auto wheel = config.pickWheelPrizes();
    if (wheel.size() != (config.prizes.empty() ? 0u : 4u)) __builtin_trap();
    for (const DailySpinConfig::Prize& shown : wheel) {
      if (shown.count < 1) __builtin_trap();
    }
  }
  QvAutoreleasePool::drainAndRelease();
  return 0;
}
