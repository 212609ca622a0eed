// Replay journals from any bytes: the reader's verdict, and for every journal that parses, a
// second round through the writer that must read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/level/replay/ReplayJournal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string signature = "0123456789abcdef0123456789abcdef";
  RecordLw::Journal journal;
  const ReplayJournal::Verdict verdict = ReplayJournal::read(data, size, signature, journal);
  if (verdict == ReplayJournal::Verdict::kMalformed) return 0;
  const std::string written = journal.SerializeAsString();
  RecordLw::Journal again;
  if (ReplayJournal::read(written.data(), written.size(), journal.levelsignature(), again) ==
      ReplayJournal::Verdict::kMalformed) {
    std::abort();
  }
  if (again.SerializeAsString() != written) std::abort();
  return 0;
}
