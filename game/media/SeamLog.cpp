#include "game/media/SeamLog.h"

#include <array>
#include <cstddef>

#include "qvframework/core/RoadTrace.h"

namespace SeamLog {
namespace {

// Some seams take a call each frame (missions' events): only the latest calls are kept.
constexpr std::size_t kKeptCalls = 512;

struct Ring {
  struct Call {
    std::string name;
    std::string call;
  };
  std::array<Call, kKeptCalls> slots;
  std::size_t next = 0;   // the slot the next call goes to
  std::size_t count = 0;  // calls kept, at most kKeptCalls
  uint64_t serial = 1;    // bumped by every call and every clear; 0 is no call's number
};

Ring& ring() {
  static Ring kept;
  return kept;
}

}  // namespace

uint64_t record(const std::string& name, const std::string& call) {
  Ring& kept = ring();
  Ring::Call& slot = kept.slots[kept.next];
  slot.name.assign(name);
  slot.call.assign(call);
  kept.next = (kept.next + 1) % kKeptCalls;
  if (kept.count < kKeptCalls) ++kept.count;
  RoadTrace::seam(name, call);
  return ++kept.serial;
}

uint64_t latest() { return ring().serial; }

std::vector<std::string> calls() {
  const Ring& kept = ring();
  std::vector<std::string> all;
  all.reserve(kept.count);
  const std::size_t oldest = (kept.next + kKeptCalls - kept.count) % kKeptCalls;
  for (std::size_t i = 0; i < kept.count; ++i) {
    const Ring::Call& slot = kept.slots[(oldest + i) % kKeptCalls];
    all.push_back(slot.name + " " + slot.call);
  }
  return all;
}

void clear() {
  Ring& kept = ring();
  kept.next = 0;
  kept.count = 0;
  ++kept.serial;
}

}  // namespace SeamLog
