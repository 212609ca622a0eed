/*
 * Logs the two identifiers it is configured with and keeps one atomic flag, which start() sets,
 * isStarted() reads and nothing here clears.
 */
#include "platform/CrashReporter.h"

#include <atomic>

#include "platform/Log.h"

namespace Platform {
namespace CrashReporter {
namespace {

std::atomic<bool> started{false};

}  // namespace

void configure(const std::string& betaIdentifier, const std::string& liveIdentifier) {
  logLine("crash reports: configured for " + betaIdentifier + " (beta) and " + liveIdentifier + " (live)");
}

void start() { started = true; }

bool isStarted() { return started; }

}  // namespace CrashReporter
}  // namespace Platform
