#pragma once

#include <string>

// Our stand-in for the crash-reporting client: configured with the beta and live application
// identifiers, then started. Nothing is read back from it.
namespace Platform {
namespace CrashReporter {

void configure(const std::string& betaIdentifier, const std::string& liveIdentifier);
void start();
bool isStarted();

}  // namespace CrashReporter
}  // namespace Platform
