#pragma once

#include <string>

class BaseElement;

// The banner that slides up over the current screen when a mission is completed: the
// achievements' banner with the missions' header and the mission's text.
namespace MissionNotice {

BaseElement* create(const std::string& description);
// Lets the missions announce completions over the application root's current screen, looked up
// at each announcement (a root kept from the installation could be gone by then).
void install();

}  // namespace MissionNotice
