#pragma once

#include <string>
#include <vector>

// The one recording of the stand-ins for subsystems still to come: each call a stand-in takes is
// kept here (for tests) and traced as "seam NAME CALL". The real subsystems replace the bodies,
// not the callers.
namespace SeamLog {

void record(const std::string& name, const std::string& call);
// "NAME CALL" for each call since the last clear, the latest 512 at most.
const std::vector<std::string>& calls();
void clear();

}  // namespace SeamLog
