#include "game/level/replay/ReplayJournal.h"

#include <cmath>
#include <limits>

namespace ReplayJournal {

const char* describe(Verdict verdict) {
  switch (verdict) {
    case Verdict::kAccepted: return "accepted";
    case Verdict::kMalformed: return "not a replay journal (damaged, cut short or incomplete)";
    case Verdict::kOtherLevel: return "a replay journal of another level";
    case Verdict::kNotWon: return "a replay journal of a play that was not won";
    case Verdict::kNotFinite: return "a replay journal with a position, angle or speed that is not a finite number";
  }
  return "unknown";
}

namespace {

bool finite(const RecordLw::PhysicalState& state) {
  for (const float value : {state.x(), state.y(), state.angle(), state.velocityx(), state.velocityy(),
                            state.angularvelocity()}) {
    if (!std::isfinite(value)) return false;
  }
  return true;
}

// Level loading refuses the same values: they would go into the physics bodies as they are.
bool finite(const RecordLw::Journal& journal) {
  for (const RecordLw::Snapshot& snapshot : journal.snapshots()) {
    for (const RecordLw::ObjectState& object : snapshot.objects()) {
      if (!finite(object.state())) return false;
      for (const RecordLw::PhysicalState& extra : object.extrastates()) {
        if (!finite(extra)) return false;
      }
    }
  }
  for (const RecordLw::Event& event : journal.events()) {
    if (!std::isfinite(event.x()) || !std::isfinite(event.y()) || !std::isfinite(event.angle())) return false;
  }
  return true;
}

}  // namespace

Verdict read(const void* bytes, std::size_t size, const std::string& levelSignature, RecordLw::Journal& journal) {
  journal.Clear();
  // The runtime takes an int length; a larger buffer cannot be one journal anyway.
  if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) return Verdict::kMalformed;
  if (!bytes && size > 0) return Verdict::kMalformed;
  // Parsed partially and then tested, so a journal lacking a required field is judged here
  // rather than logged by the runtime.
  if (!journal.ParsePartialFromArray(bytes, static_cast<int>(size)) || !journal.IsInitialized()) {
    return Verdict::kMalformed;
  }
  if (journal.levelsignature() != levelSignature) return Verdict::kOtherLevel;
  if (!finite(journal)) return Verdict::kNotFinite;
  return journal.status() == kStatusWon ? Verdict::kAccepted : Verdict::kNotWon;
}

}  // namespace ReplayJournal
