#pragma once

#include <set>
#include <string>

// Our stand-in for the system's opening of addresses: every address opened is logged on
// standard error; only the window host hands them on to the desktop (xdg-open), so headless
// runs and tests never start another program.
namespace Platform {

// Whether an application of the pretended device takes addresses of this scheme (the text
// before the first ':').
bool canOpenUrl(const std::string& url);
// Logs the address and, with the desktop hand-off on, gives it to xdg-open. False when no
// application takes it.
bool openUrl(const std::string& url);

void setDesktopHandoff(bool enabled);
bool desktopHandoff();

// The schemes with an application on the pretended device: the web, mail and the store
// ("appstore"). Tests add the social networks' own applications.
std::set<std::string> openableSchemes();
void setOpenableSchemes(const std::set<std::string>& schemes);

}  // namespace Platform
