#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The one recording of the stand-ins for subsystems still to come: each call a stand-in takes is
// kept here (for tests) and traced as "seam NAME CALL". The real subsystems replace the bodies,
// not the callers.
namespace SeamLog {

// Keeps the call in a ring of the latest 512 (a copy into a slot whose storage is reused; the
// trace line is made only while the trace is on). Answers the call's number, which latest()
// answers until another call or a clear.
uint64_t record(const std::string& name, const std::string& call);
uint64_t latest();
// "NAME CALL" for each call since the last clear, the latest 512 at most, oldest first.
std::vector<std::string> calls();
void clear();

}  // namespace SeamLog
