#pragma once

#include <functional>
#include <string>

namespace Platform {

// One line on standard error, "krel2: " first: what the platform stand-ins did in place of a
// system service (an address opened, an alert answered), and the faults they recovered from.
void logLine(const std::string& text);
// Sends the lines to sink instead (tests read what the stand-ins did); an empty sink restores
// standard error.
void setLogSink(std::function<void(const std::string&)> sink);

}  // namespace Platform
