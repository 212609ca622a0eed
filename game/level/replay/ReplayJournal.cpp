#include "game/level/replay/ReplayJournal.h"

#include <limits>

namespace ReplayJournal {

const char* describe(Verdict verdict) {
  switch (verdict) {
    case Verdict::kAccepted: return "accepted";
    case Verdict::kMalformed: return "not a replay journal (damaged, cut short or incomplete)";
    case Verdict::kOtherLevel: return "a replay journal of another level";
    case Verdict::kNotWon: return "a replay journal of a play that was not won";
  }
  return "unknown";
}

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
  return journal.status() == kStatusWon ? Verdict::kAccepted : Verdict::kNotWon;
}

}  // namespace ReplayJournal
