#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/level/replay/RecordLw.pb.h"

// Reading replay journals from bytes that may come from anywhere: the bundle, the editor
// server, a damaged file.
namespace ReplayJournal {

// The only status a solution carries.
constexpr int32_t kStatusWon = 2;

enum class Verdict {
  kAccepted,    // a won play of this level
  kMalformed,   // not a journal: garbage, cut short, or a required field missing
  kOtherLevel,  // a journal of another level file (signature differs)
  kNotWon,      // this level, but the play was not won
  kNotFinite,   // this level, but a position, angle or speed is infinite or not a number
  kOutOfRange,  // this level, but a value is finite yet beyond what a level can produce
};

const char* describe(Verdict verdict);

// Parses the bytes into journal (cleared first) and judges it against the level's signature,
// compared byte for byte and in length. The journal keeps whatever parsed.
Verdict read(const void* bytes, std::size_t size, const std::string& levelSignature, RecordLw::Journal& journal);

}  // namespace ReplayJournal
