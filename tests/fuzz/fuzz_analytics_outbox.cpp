// The analytics clients' outbox ("analytics.jsonl", a file anyone may have damaged): whatever it
// holds is read into events that are each one the clients could have written, and written back
// it reads the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/ads/AnalyticsClients.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int64_t next = 0;
  std::vector<AnalyticsClients::Pending> events;
  if (!AnalyticsClients::parseOutbox(text, next, events)) return 0;
  if (next <= 0 || events.size() > AnalyticsClients::kMaxPending) __builtin_trap();
  for (const AnalyticsClients::Pending& event : events) {
    if (event.seq <= 0 || event.seq >= next || !event.params.isObject()) __builtin_trap();
    if (event.client != "events" && event.client != "session") __builtin_trap();
  }
  int64_t again = 0;
  std::vector<AnalyticsClients::Pending> reread;
  if (!AnalyticsClients::parseOutbox(AnalyticsClients::writeOutbox(next, events), again, reread)) __builtin_trap();
  if (again != next || reread.size() != events.size()) __builtin_trap();
  return 0;
}
