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
    case Verdict::kOutOfRange:
      return "a replay journal with a position, angle, speed or frame beyond what a level can produce";
  }
  return "unknown";
}

namespace {

// What a level can produce, with room to spare: Box2D moves a body at most 2 m and turns it at
// most a quarter turn a step, a level is a few metres across and objects that leave it are
// taken out long before they get far. Finite values past these bounds (a position of 1e30 m)
// would go into the physics bodies as they are and decide the play.
constexpr float kMaxPosition = 1000.0f;       // metres from the origin
constexpr float kMaxSpeed = 1000.0f;          // metres per second
constexpr float kMaxAngularSpeed = 1000.0f;   // radians per second
constexpr float kMaxAngle = 1.0e6f;           // radians turned: an hour at the fastest turn
constexpr float kMaxScenePixels = kMaxPosition * 200.0f;  // 200 pixels a metre
constexpr int32_t kMaxFrame = 216000;         // an hour at 60 frames a second

// NaN fails every comparison, so it is refused here as well.
bool within(float value, float bound) { return value >= -bound && value <= bound; }

Verdict judge(const RecordLw::PhysicalState& state) {
  for (const float value : {state.x(), state.y(), state.angle(), state.velocityx(), state.velocityy(),
                            state.angularvelocity()}) {
    if (!std::isfinite(value)) return Verdict::kNotFinite;
  }
  const bool possible = within(state.x(), kMaxPosition) && within(state.y(), kMaxPosition) &&
                        within(state.angle(), kMaxAngle) && within(state.velocityx(), kMaxSpeed) &&
                        within(state.velocityy(), kMaxSpeed) && within(state.angularvelocity(), kMaxAngularSpeed);
  return possible ? Verdict::kAccepted : Verdict::kOutOfRange;
}

Verdict judge(const RecordLw::Event& event) {
  if (!std::isfinite(event.x()) || !std::isfinite(event.y()) || !std::isfinite(event.angle())) {
    return Verdict::kNotFinite;
  }
  const bool possible = within(event.x(), kMaxScenePixels) && within(event.y(), kMaxScenePixels) &&
                        within(event.angle(), kMaxAngle) && event.frame() >= 0 && event.frame() <= kMaxFrame;
  return possible ? Verdict::kAccepted : Verdict::kOutOfRange;
}

// Level loading refuses the same values: they would go into the physics bodies as they are.
// The first value refused decides; a NaN anywhere is said as such.
Verdict judge(const RecordLw::Journal& journal) {
  Verdict verdict = Verdict::kAccepted;
  const auto take = [&verdict](Verdict found) {
    if (found == Verdict::kNotFinite || verdict == Verdict::kAccepted) verdict = found;
  };
  for (const RecordLw::Snapshot& snapshot : journal.snapshots()) {
    if (snapshot.frame() < 0 || snapshot.frame() > kMaxFrame) take(Verdict::kOutOfRange);
    for (const RecordLw::ObjectState& object : snapshot.objects()) {
      take(judge(object.state()));
      for (const RecordLw::PhysicalState& extra : object.extrastates()) take(judge(extra));
    }
  }
  for (const RecordLw::Event& event : journal.events()) take(judge(event));
  return verdict;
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
  if (const Verdict values = judge(journal); values != Verdict::kAccepted) return values;
  return journal.status() == kStatusWon ? Verdict::kAccepted : Verdict::kNotWon;
}

}  // namespace ReplayJournal
